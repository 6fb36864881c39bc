#pragma once
// PNG files for the browser build, which has no compression library: the image rows
// as stored (uncompressed) deflate blocks. The files are larger than libpng's, and
// every PNG reader takes them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ferokin::web {

// One picture of 8-bit samples: palette indices when `palette` is given (up to 256
// RGB triples), else RGB triples.
struct PngPicture {
    int width = 0;
    int height = 0;
    const std::uint8_t* firstRow = nullptr; // top row; each row `stride` bytes after the last
    std::size_t stride = 0;
    std::span<const std::uint8_t> palette; // 3 bytes per colour, or empty for RGB
};

// The whole file's bytes.
std::vector<std::uint8_t> encodeStoredPng(const PngPicture& picture);

// Writes `bytes` to `path`; false with the file and the reason in `error`.
bool writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes,
                    std::string& error);

} // namespace ferokin::web
