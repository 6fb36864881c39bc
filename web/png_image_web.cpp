// The browser build's PNG encoding of the screen (display/png_writer.h) and its
// reading, without libpng.
#include "display/png_image.h"
#include "display/png_writer.h"
#include "web/stored_png.h"

namespace ferokin {

bool writePalettePng(const std::string& path, int width, int height, const std::uint8_t* firstRow,
                     std::size_t stride, const std::uint8_t (&colours)[16 * 3],
                     std::string& error) {
    const web::PngPicture picture{width, height, firstRow, stride, colours};
    return web::writeFileBytes(path, web::encodeStoredPng(picture), error);
}

bool readPng(const std::string& path, Framebuffer&, std::string& error) {
    error = path + ": PNG files are not read in the browser";
    return false;
}

} // namespace ferokin
