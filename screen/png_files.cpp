// The screen's PNG files as both builds write them; only the encoder behind
// png/png_writer.h is each build's own.
#include <sys/stat.h>

#include <array>
#include <cstdio>

#include "png/png_writer.h"
#include "screen/palette.h"
#include "screen/png_files.h"

namespace ferokin {

bool writePng(const std::string& path, const Framebuffer& screen, std::string& error) {
    return writePngRegion(path, screen, 0, 0, screenWidth, screenHeight, error);
}

bool writePngRegion(const std::string& path, const Framebuffer& screen, int x, int y, int width,
                    int height, std::string& error) {
    // A region that ends exactly at the edge passes: on the 640-wide screen, x 600 with width 40
    // reaches 640, which is not beyond it.
    if (x < 0 || y < 0 || width < 1 || height < 1 || x + width > screenWidth ||
        y + height > screenHeight) {
        error = path + ": the region lies outside the screen";
        return false;
    }
    using Triple = std::array<std::uint8_t, 3>;
    // Static, because the picture below holds only a pointer to these bytes. A component of 21
    // becomes (21 x 255 + 31) / 63 = 85.
    static constexpr auto colours = mapPalette<Triple>([](Rgb c) {
        return Triple{c.red, c.green, c.blue};
    });
    static_assert(sizeof colours == 16 * 3, "the triples lie back to back");
    // No pixels are copied: the picture starts at the region's first pixel and keeps the full
    // screen width as its row step. For x 10, y 2 that is pixel 2 x 640 + 10 = 1290.
    const PngPicture picture{width,
                             height,
                             screen.pixels.data() + y * screenWidth + x,
                             screenWidth,
                             {reinterpret_cast<const std::uint8_t*>(colours.data()), 16 * 3}};
    return writePngFile(path, picture, error);
}

std::string nextFreePngName(const std::string& directory, const std::string& stem) {
    const std::string prefix = directory.empty() ? std::string() : directory + "/";
    for (int n = 1;; ++n) {
        // Three digits are a minimum: 7 gives 007, 1000 gives 1000.
        char number[16];
        std::snprintf(number, sizeof number, "%03d", n);
        const std::string name = prefix + stem + "-" + number + ".png";
        // Any directory entry counts, also one that cannot be read.
        struct stat entry;
        // lstat does not follow links, so a link to nowhere also counts as taken.
        if (::lstat(name.c_str(), &entry) != 0) return name;
    }
}

std::string saveScreen(const Framebuffer& screen) {
    const std::string name = nextFreePngName("", "ferokin");
    std::string error;
    if (!writePng(name, screen, error)) {
        std::fprintf(stderr, "ferokin: the screen was not saved: %s\n", error.c_str());
        return {};
    }
    std::printf("saved %s\n", name.c_str());
    // Output to a pipe or file is buffered; the flush makes the message appear at once.
    std::fflush(stdout);
    return name;
}

} // namespace ferokin
