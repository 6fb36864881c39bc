/*
 * Writes a row-major buffer of RGB bytes to a PNG file through libpng's simplified API and turns a
 * failure into a message.
 */
#include "report/raster_png.h"

#include <png.h>

#include <cstring>

namespace ferokin::report {

bool writeRgbPixelsPng(const std::string& path, int width, int height, const std::uint8_t* pixels,
                       std::string& error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = PNG_FORMAT_RGB;
    // The row stride is width * 3, as the rows follow one another without padding.
    if (!png_image_write_to_file(&png, path.c_str(), 0, pixels, width * 3, nullptr)) {
        error = path + ": " + png.message;
        return false;
    }
    return true;
}

} // namespace ferokin::report
