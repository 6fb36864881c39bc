// The program entry: the command line, the window backend (or none, with
// --no-window) and the one statically allocated state.
#include <csignal>
#include <span>

#include "control/clock_seeding.h"
#include "control/command_line.h"
#include "control/program_state.h"
#include "control/startup.h"
#include "platform/headless/headless_platform.h"
#include "platform/sdl/sdl_window.h"

namespace {
ferokin::ProgramState programState;
ferokin::Canvas canvas;
} // namespace

int main(int argc, char* argv[]) {
    const ferokin::CommandLine command =
        ferokin::readCommandLine(std::span<const char* const>(argv + 1, argv + argc));
    // Help, version and a refused command line are answered before any window opens,
    // and the directory is entered before the window so that a wrong one opens none.
    if (const auto status = ferokin::settleCommandLine(command, stdout, stderr)) return *status;
    programState.model.fixedSeed = command.seed;
    programState.model.entropy = ferokin::drawEntropy();
    programState.chain = command.chain;
    // A write beyond a file-size limit then fails with EFBIG, and the trace file cuts
    // it back, instead of the signal killing the program in the middle of a record.
    std::signal(SIGXFSZ, SIG_IGN);
    // A trace.out that is a pipe whose reader has gone then fails its write with EPIPE,
    // which stops the program with a message, instead of the signal killing it unheard.
    std::signal(SIGPIPE, SIG_IGN);
    if (command.noWindow) {
        programState.batchOnly = true;
        ferokin::HeadlessPlatform headless;
        return ferokin::runProgram(programState, {canvas, headless});
    }
    ferokin::SdlWindow window(canvas);
    return ferokin::runProgram(programState, {canvas, window});
}
