// The browser build's PNG files of the screen (display/png_image.h), without libpng.

#include "display/palette.h"
#include "display/png_image.h"
#include "web/stored_png.h"

namespace ferokin {

bool writePng(const std::string& path, const Framebuffer& screen, std::string& error) {
    return writePngRegion(path, screen, 0, 0, screenWidth, screenHeight, error);
}

bool writePngRegion(const std::string& path, const Framebuffer& screen, int x, int y, int width,
                    int height, std::string& error) {
    if (x < 0 || y < 0 || width < 1 || height < 1 || x + width > screenWidth ||
        y + height > screenHeight) {
        error = path + ": the region lies outside the screen";
        return false;
    }
    std::uint8_t colours[16 * 3];
    for (int i = 0; i < 16; ++i) {
        const Rgb c = paletteRgb(i);
        colours[3 * i] = c.red;
        colours[3 * i + 1] = c.green;
        colours[3 * i + 2] = c.blue;
    }
    const web::PngPicture picture{width, height, screen.pixels.data() + y * screenWidth + x,
                                  screenWidth, colours};
    return web::writeFileBytes(path, web::encodeStoredPng(picture), error);
}

bool readPng(const std::string& path, Framebuffer&, std::string& error) {
    error = path + ": PNG files are not read in the browser";
    return false;
}

} // namespace ferokin
