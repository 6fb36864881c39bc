// The screen's PNG files as both builds write them; only the encoding itself
// (display/png_writer.h) is each build's own.
#include <sys/stat.h>

#include <cstdio>

#include "display/palette.h"
#include "display/png_image.h"
#include "display/png_writer.h"

namespace ferokin {

bool writePng(const std::string& path, const Framebuffer& screen, std::string& error) {
    return writePngRegion(path, screen, 0, 0, screenWidth, screenHeight, error);
}

bool writePngRegion(const std::string& path, const Framebuffer& screen, int x, int y, int width,
                    int height, std::string& error) {
    // The far edges may touch the screen's but not pass them: on the 640-pixel width, x 600 with
    // width 40 passes and with width 41 fails.
    if (x < 0 || y < 0 || width < 1 || height < 1 || x + width > screenWidth ||
        y + height > screenHeight) {
        error = path + ": the region lies outside the screen";
        return false;
    }
    std::uint8_t colours[16 * 3];
    // Flattens the palette to red, green, blue triples in index order, so colour 5 fills bytes 15
    // to 17.
    for (int i = 0; i < 16; ++i) {
        const Rgb c = paletteRgb(i);
        colours[3 * i] = c.red;
        colours[3 * i + 1] = c.green;
        colours[3 * i + 2] = c.blue;
    }
    // The stride is the full screen width even for a narrow region, so each step lands on the same
    // column one row down.
    return writePalettePng(path, width, height, screen.pixels.data() + y * screenWidth + x,
                           screenWidth, colours, error);
}

// Tries stem-001, stem-002 and so on; after 999 the number simply grows a digit. Nothing is
// created, so the name is only known to be free at the moment of the check.
std::string nextFreePngName(const std::string& directory, const std::string& stem) {
    const std::string prefix = directory.empty() ? std::string() : directory + "/";
    for (int n = 1;; ++n) {
        char number[16];
        std::snprintf(number, sizeof number, "%03d", n);
        const std::string name = prefix + stem + "-" + number + ".png";
        // Any directory entry counts, also one that cannot be read.
        struct stat entry;
        if (::lstat(name.c_str(), &entry) != 0) return name;
    }
}

} // namespace ferokin
