#pragma once
// The one call into a PNG encoder, for the saved screens and the report's raster.
// Each build links one encoder: the desktop's goes through libpng
// (libpng_writer.cpp), the browser's, which has no compression library, stores the
// rows uncompressed (stored_png_writer.cpp).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace ferokin {

// One picture of 8-bit samples: palette indices when `palette` is given (up to 256
// RGB triples), else RGB triples.
struct PngPicture {
    int width = 0;
    int height = 0;
    const std::uint8_t* firstRow = nullptr; // top row; each row `stride` bytes after the last
    std::size_t stride = 0;
    std::span<const std::uint8_t> palette; // 3 bytes per colour, or empty for RGB
};

// False with the file and the reason in `error`.
bool writePngFile(const std::string& path, const PngPicture& picture, std::string& error);

} // namespace ferokin
