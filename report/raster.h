#pragma once
// Drawing a scene into RGB pixels (lines and markers anti-aliased, text in the
// program's glyphs) and writing them as a PNG file.
#include <cstdint>
#include <string>
#include <vector>

#include "report/scene.h"

namespace ferokin::report {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // row-major, three bytes per pixel
};

RgbImage renderScene(const Scene& scene);

// False, with the file and libpng's reason in `error`, when the file cannot be written.
bool writeRgbPng(const std::string& path, const RgbImage& image, std::string& error);

} // namespace ferokin::report
