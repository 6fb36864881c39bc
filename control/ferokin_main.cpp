// The program entry: the window backend and the one statically allocated state.
#include "control/program_state.h"
#include "control/startup.h"
#include "display/sdl_window.h"

namespace {
ferokin::ProgramState programState;
ferokin::Canvas canvas;
} // namespace

int main() {
    ferokin::SdlWindow window(canvas);
    return ferokin::runProgram(programState, {canvas, window});
}
