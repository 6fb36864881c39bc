// The program entry: the command line, the window backend and the one statically
// allocated state.
#include <span>

#include "control/command_line.h"
#include "control/program_state.h"
#include "control/startup.h"
#include "display/sdl_window.h"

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
    ferokin::SdlWindow window(canvas);
    return ferokin::runProgram(programState, {canvas, window});
}
