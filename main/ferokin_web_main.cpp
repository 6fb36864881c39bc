// The program entry of the browser build: the web platform, the one statically
// allocated state, and the few calls the page makes into the program. The page
// (web/page/ferokin-page.js) writes ferokin.inp into the working directory, gives the
// seed of its seed field, if any, starts main and reads trace.out, moments.csv and the
// saved screens from there.
#include <emscripten.h>

#include <cstdio>

#include "control/clock_seeding.h"
#include "control/command_line.h"
#include "control/program_state.h"
#include "control/startup.h"
#include "platform/web/web_platform.h"

namespace {
ferokin::ProgramState programState;
ferokin::Canvas canvas;
ferokin::WebPlatform platform(canvas);
EM_JS(void, programEnded, (int status), { Module.page.programEnded(status); });

} // namespace

extern "C" {

// The page's seed field, before main: the seed for every seeding instead of the clock,
// read as the desktop reads --seed, so that one seed and one ferokin.inp give the same
// trace.out in both. Non-zero when taken; else the problem goes to stderr, where the
// page shows the program's messages, and the page does not start main.
EMSCRIPTEN_KEEPALIVE int ferokinSetSeed(const char* text) {
    const ferokin::CommandLine seeded = ferokin::readSeedOption(text);
    if (seeded.action == ferokin::CommandAction::Refuse) {
        std::fprintf(stderr, "ferokin: %s\n", seeded.problem.c_str());
        return 0;
    }
    programState.model.fixedSeed = seeded.seed;
    return 1;
}

// A key-down event; non-zero when the program takes the key (the page then keeps it
// from the browser). `modifiers`: 1 Ctrl, 2 Alt, 4 Meta.
EMSCRIPTEN_KEEPALIVE int ferokinKeyDown(const char* key, const char* code, int repeat,
                                        int modifiers) {
    return platform.keyDown(key, code, repeat != 0,
                            {(modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0})
               ? 1
               : 0;
}

// The screen as 640 x 480 RGBA pixels when it changed since the last frame, else 0.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* ferokinFrame() {
    return platform.frame();
}

// The page's Save button: as F12.
EMSCRIPTEN_KEEPALIVE void ferokinSaveScreen() {
    platform.saveScreen();
}

// The page's Stop button: an orderly end, the current run's record written.
EMSCRIPTEN_KEEPALIVE void ferokinRequestQuit() {
    platform.requestQuit();
}

} // extern "C"

int main() {
    programState.model.entropy = ferokin::drawEntropy();
    const int status = ferokin::runProgram(programState, {canvas, platform});
    programEnded(status);
    return status;
}
