// What the browser tests compare the page with, drawn in-process: the start-up screen
// of the ferokin.inp in the working directory, as a binary PPM through the palette,
// and the glyphs, so that the tests can read text off the page's screen.
//
//   ferokin_web_reference <startup.ppm> <glyphs.json>
#include <cstdio>

#include "control/program_state.h"
#include "control/startup.h"
#include "platform/memory/memory_screen.h"
#include "screen/glyphs.h"
#include "screen/palette.h"

namespace {

ferokin::ProgramState state;
ferokin::MemoryScreen screen;

bool writeScreen(const char* path) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", ferokin::screenWidth, ferokin::screenHeight);
    for (const std::uint8_t index : screen.screen().pixels) {
        const ferokin::Rgb c = ferokin::paletteRgb(index);
        const unsigned char rgb[3] = {c.red, c.green, c.blue};
        std::fwrite(rgb, 1, 3, f);
    }
    return std::fclose(f) == 0;
}

// {"32": [16 row bytes], ...} for printable ASCII.
bool writeGlyphs(const char* path) {
    std::FILE* f = std::fopen(path, "w");
    if (!f) return false;
    std::fputs("{", f);
    for (int c = 32; c < 127; ++c) {
        const std::uint8_t* rows = ferokin::glyphRows(static_cast<char>(c));
        std::fprintf(f, "%s\"%d\": [", c == 32 ? "" : ",\n", c);
        for (int r = 0; r < 16; ++r)
            std::fprintf(f, "%s%d", r == 0 ? "" : ", ", rows[r]);
        std::fputs("]", f);
    }
    std::fputs("}\n", f);
    return std::fclose(f) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: ferokin_web_reference <startup.ppm> <glyphs.json>\n", stderr);
        return 2;
    }
    // The empty key script ends the program in the menu, with the start-up screen.
    if (ferokin::runProgram(state, screen.services()) != 0) return 1;
    if (!writeScreen(argv[1]) || !writeGlyphs(argv[2])) {
        std::fprintf(stderr, "ferokin_web_reference: cannot write %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    return 0;
}
