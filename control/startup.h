#pragma once
// Start-up, the top-level flow between menu, runs, analysis screens and batch mode,
// and shutdown.
#include "control/program_state.h"
#include "screen/graphics_services.h"

namespace ferokin {

// Runs the whole program in the working directory and returns its exit status: 0
// for an orderly end, 128 + N for one that signal N asked for, 1 after an error report
// on standard error (or the message of a missing graphics mode on standard output).
int runProgram(ProgramState& state, GraphicsServices services);

} // namespace ferokin
