// The program entry of the browser build: the web platform, the one statically
// allocated state, and the few calls the page makes into the program. The page
// (web/page/ferokin-page.js) writes ferokin.inp into the working directory, gives the
// seed of its seed field, if any, starts main and reads trace.out, moments.csv and the
// saved screens from there.
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "control/clock_seeding.h"
#include "control/command_line.h"
#include "control/parameter_keys.h"
#include "control/program_state.h"
#include "control/startup.h"
#include "formats/parameter_file.h"
#include "platform/web/web_platform.h"

namespace {
ferokin::ProgramState programState;
ferokin::Canvas canvas;
ferokin::WebPlatform platform(canvas);
EM_JS(void, programEnded, (int status), { Module.page.programEnded(status); });

// The page's numbers of the four parameters (0 temperature, 1 field, 2 run length,
// 3 equilibration length), as ferokin.inp's header reads them.
constexpr ferokin::HeaderValue headerValues[] = {
    ferokin::HeaderValue::Temperature, ferokin::HeaderValue::Field, ferokin::HeaderValue::RunLength,
    ferokin::HeaderValue::Equilibration};

// Whose parameter keys the program reads now: the menu's, a run's, or none.
std::optional<ferokin::KeyContext> parameterContext() {
    switch (programState.view) {
    case ferokin::ProgramView::Menu:
        return ferokin::KeyContext::Menu;
    case ferokin::ProgramView::Run:
        return ferokin::KeyContext::Run;
    case ferokin::ProgramView::Starting:
    case ferokin::ProgramView::MagHistory:
    case ferokin::ProgramView::TimeCorrelation:
    case ferokin::ProgramView::DiagonalCorrelation:
    case ferokin::ProgramView::AxialCorrelation:
        break;
    }
    return std::nullopt;
}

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

// Where the program is, for the page's key pad, legend and fields: 0 starting, 1 the
// menu, 2 a run, 11 to 14 the analysis screens of the keys 1 to 4. Read at the page's
// frames: every change of it draws on the screen.
EMSCRIPTEN_KEEPALIVE int ferokinState() {
    switch (programState.view) {
    case ferokin::ProgramView::Starting:
        break;
    case ferokin::ProgramView::Menu:
        return 1;
    case ferokin::ProgramView::Run:
        return 2;
    case ferokin::ProgramView::MagHistory:
        return 11;
    case ferokin::ProgramView::TimeCorrelation:
        return 12;
    case ferokin::ProgramView::DiagonalCorrelation:
        return 13;
    case ferokin::ProgramView::AxialCorrelation:
        return 14;
    }
    return 0;
}

// The parameter numbered `which` (as for ferokinSetParameter) as the program has it now.
EMSCRIPTEN_KEEPALIVE double ferokinParameter(int which) {
    const ferokin::ModelParams& params = programState.model.params;
    switch (which) {
    case 0:
        return params.temperature;
    case 1:
        return params.externalField;
    case 2:
        return params.runLengthMcs;
    case 3:
        return params.equilibrationMcs;
    default:
        return std::nan("");
    }
}

// Row 25 as the screen shows it: 0 the MCS count, 1 the measurements collected (before
// the last one's sample), 2 the magnetization per spin; not-a-number for a label not
// drawn yet (the two counts before the first run).
EMSCRIPTEN_KEEPALIVE double ferokinStatusRow(int which) {
    const ferokin::ShownMeasurement& shown = programState.shownMeasurement;
    switch (which) {
    case 0:
        return shown.countsDrawn ? shown.mcsCount : std::nan("");
    case 1:
        return shown.countsDrawn ? shown.measurementCount : std::nan("");
    case 2:
        return programState.view == ferokin::ProgramView::Starting ? std::nan("")
                                                                   : shown.magnetization;
    default:
        return std::nan("");
    }
}

// A value of the page's fields for the parameter numbered `which` (0 temperature, 1
// field, 2 run length, 3 equilibration length), as text, read and checked as
// ferokin.inp's header reads it, so that a typed value is the very number the file
// would give. It waits for the menu or the run to take it where they read their keys
// (and wakes the program for it), then acts as that parameter's key does there. 1 when
// taken; 0 when refused, the file's message on stderr, where the page shows the
// program's messages; -1 when the program reads no key of that parameter now (an
// analysis screen; the run and equilibration lengths during a run).
EMSCRIPTEN_KEEPALIVE int ferokinSetParameter(int which, const char* text) {
    if (which < 0 || which > 3) return -1;
    const ferokin::ChangedParameter parameter =
        ferokin::settableParameters[static_cast<std::size_t>(which)];
    const std::optional<ferokin::KeyContext> context = parameterContext();
    if (!context || !ferokin::takesParameter(*context, parameter)) return -1;
    double value = 0.0;
    std::string error;
    if (!ferokin::readHeaderValue(text, headerValues[which], programState.model.lattice, value,
                                  error)) {
        std::fprintf(stderr, "ferokin: %s\n", error.c_str());
        return 0;
    }
    ferokin::offerParameter(programState.pendingParameters, parameter, value);
    platform.wake();
    return 1;
}

} // extern "C"

int main() {
    programState.model.entropy = ferokin::drawEntropy();
    const int status = ferokin::runProgram(programState, {canvas, platform});
    programEnded(status);
    return status;
}
