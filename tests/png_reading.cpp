/*
 * Loads a 640 x 480 PNG through libpng's simplified API and turns each pixel's colour back into
 * its palette index.
 */
#include "png_reading.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "screen/palette.h"

namespace ferokin {

// On failure it returns false with the path and reason in error; a colour outside the palette
// leaves the pixels before it already overwritten in screen.
bool readPng(const std::string& path, Framebuffer& screen, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = path + ": " + image.message;
        return false;
    }
    if (image.width != screenWidth || image.height != screenHeight) {
        // Giving up between begin and finish means freeing the read state here;
        // png_image_finish_read frees it itself, even when it fails.
        png_image_free(&image);
        error = path + ": not a 640 x 480 picture";
        return false;
    }
    // Set before sizing the buffer, since PNG_IMAGE_SIZE depends on the format: 640 x 480 x 3 =
    // 921600 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        error = path + ": " + image.message;
        return false;
    }
    for (std::size_t p = 0; p < screen.pixels.size(); ++p) {
        const png_byte* c = &rgb[3 * p];
        int found = -1;
        // The lowest index wins if two entries share a colour.
        for (int i = 0; i < 16 && found < 0; ++i) {
            const Rgb pc = paletteRgb(i);
            if (pc.red == c[0] && pc.green == c[1] && pc.blue == c[2]) found = i;
        }
        if (found < 0) {
            error = path + ": a pixel whose colour is not in the palette";
            return false;
        }
        screen.pixels[p] = static_cast<std::uint8_t>(found);
    }
    return true;
}

} // namespace ferokin
