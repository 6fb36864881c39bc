/*
 * Converts between the framebuffer's colour indices and PNG files through libpng's simplified API.
 * Writing passes the indices on unchanged, with the 16 palette colours as the file's colour map.
 * Reading takes the opposite path through full RGB: libpng expands the picture, and each pixel is
 * then matched against the same palette to find its index. Failures return false with the path and
 * the reason in the error string.
 */
#include "display/png_image.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "display/palette.h"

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
    png_image image;
    // libpng expects the structure zeroed and its version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 16;
    png_byte colormap[16 * 3];
    for (int i = 0; i < 16; ++i) {
        const Rgb c = paletteRgb(i);
        colormap[3 * i] = c.red;
        colormap[3 * i + 1] = c.green;
        colormap[3 * i + 2] = c.blue;
    }
    // The region's top-left pixel: x 10, y 2 gives offset 2 * 640 + 10 = 1290. The row stride
    // stays screenWidth, whatever the region's width.
    const std::uint8_t* first = screen.pixels.data() + y * screenWidth + x;
    if (!png_image_write_to_file(&image, path.c_str(), 0, first, screenWidth, colormap)) {
        error = path + ": " + image.message;
        return false;
    }
    return true;
}

bool readPng(const std::string& path, Framebuffer& screen, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = path + ": " + image.message;
        return false;
    }
    if (image.width != screenWidth || image.height != screenHeight) {
        // A read that was begun but will not be finished must be released here;
        // png_image_finish_read does that itself.
        png_image_free(&image);
        error = path + ": not a 640 x 480 picture";
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    // The size follows from the format, so the format has to be set first: three bytes per pixel
    // here.
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        error = path + ": " + image.message;
        return false;
    }
    for (std::size_t p = 0; p < screen.pixels.size(); ++p) {
        const png_byte* c = &rgb[3 * p];
        int found = -1;
        // Only an exact match counts, and the lowest index wins if two palette entries share a
        // colour.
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
