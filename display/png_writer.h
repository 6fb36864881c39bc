#pragma once
// The one call into a PNG encoder, which each build makes its own way: the desktop's
// through libpng (png_image.cpp), the browser's with its own writer
// (web/png_image_web.cpp). Everything around it is shared (png_files.cpp).
#include <cstddef>
#include <cstdint>
#include <string>

namespace ferokin {

// Writes width x height colour indices, the top row at `firstRow` and each row
// `stride` bytes after the one above, as a PNG with `colours` (16 RGB triples) as its
// palette. False with the file and the reason in `error`.
bool writePalettePng(const std::string& path, int width, int height, const std::uint8_t* firstRow,
                     std::size_t stride, const std::uint8_t (&colours)[16 * 3], std::string& error);

} // namespace ferokin
