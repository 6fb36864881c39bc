#pragma once
// All of the program's state, in one record that the program allocates statically.
#include "control/run_pace.h"
#include "formats/moments_file.h"
#include "formats/parameter_file.h"
#include "formats/trace_file.h"
#include "model/measurement_stores.h"
#include "model/model_state.h"

namespace ferokin {

// The status row of the last measurement, kept until it is drawn.
struct ShownMeasurement {
    std::int32_t mcsCount = 0;
    std::int32_t measurementCount = 0; // before that measurement's sample
    double magnetization = 0.0;
};

struct ProgramState {
    Model model;
    MagHistory history;
    MagHistogram histogram;
    RunSummary summary;
    ParameterFile parameterFile;
    TraceFile traceFile;
    MomentsFile momentsFile; // beside trace.out, a row for each of its records
    RunPace pace;
    ShownMeasurement shownMeasurement;
    bool histogramPanelBehind = false; // counts added that the panel does not show yet
    bool runInProgress = false;        // between a run's start and its record
    bool batchOnly = false;            // without a window (--no-window): the menu cannot be used
    std::uint64_t chain = 0;           // --chain N, written with each run's moments
};

} // namespace ferokin
