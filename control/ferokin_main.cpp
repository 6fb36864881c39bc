// The program entry: the window backend and the one statically allocated state.
#include "control/program_state.h"
#include "control/startup.h"
#include "display/sdl_window.h"

namespace {
ferokin::ProgramState programState;
}

int main() {
    ferokin::SdlWindow window;
    return ferokin::runProgram(programState, window);
}
