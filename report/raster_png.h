#pragma once
// The report's raster as a PNG file: the one call into a PNG library, apart so that
// a build without libpng (the browser's) can put its own writer in its place.
#include <cstdint>
#include <string>

namespace ferokin::report {

// Writes width x height RGB pixels (row-major, three bytes per pixel); false with the
// file and the reason in `error`.
bool writeRgbPixelsPng(const std::string& path, int width, int height, const std::uint8_t* pixels,
                       std::string& error);

} // namespace ferokin::report
