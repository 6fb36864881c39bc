#pragma once
// All of the program's state, in one record that the program allocates statically.
#include "control/run_pace.h"
#include "formats/parameter_file.h"
#include "formats/trace_file.h"
#include "model/measurement_stores.h"
#include "model/model_state.h"

namespace ferokin {

struct ProgramState {
    Model model;
    MagHistory history;
    MagHistogram histogram;
    RunSummary summary;
    ParameterFile parameterFile;
    TraceFile traceFile;
    RunPace pace;
    bool runInProgress = false; // between a run's start and its record
};

} // namespace ferokin
