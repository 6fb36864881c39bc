#pragma once
// All of the program's state, in one record that the program allocates statically.
#include "control/parameter_keys.h"
#include "control/run_pace.h"
#include "formats/moments_file.h"
#include "formats/parameter_file.h"
#include "formats/trace_file.h"
#include "model/measurement_stores.h"
#include "model/model_state.h"

namespace ferokin {

// The status row (row 25): the last measurement's, kept until it is drawn, and then
// what the row shows; the magnetization as the menu's screen draws it afresh.
struct ShownMeasurement {
    std::int32_t mcsCount = 0;
    std::int32_t measurementCount = 0; // before that measurement's sample
    double magnetization = 0.0;
    bool countsDrawn = false; // the MCS and measurement labels stand on the screen
};

// Where the program is, and so which keys it reads.
enum class ProgramView {
    Starting, // before the menu's first screen
    Menu,
    Run,
    // The analysis screens, keys "1" to "4".
    MagHistory,
    TimeCorrelation,
    DiagonalCorrelation,
    AxialCorrelation,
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
    ProgramView view = ProgramView::Starting;
    PendingParameters pendingParameters; // values from outside the keys, not yet taken
    bool histogramPanelBehind = false;   // counts added that the panel does not show yet
    bool runInProgress = false;          // between a run's start and its record
    bool batchOnly = false;              // without a window (--no-window): the menu cannot be used
    std::uint64_t chain = 0;             // --chain N, written with each run's moments
};

} // namespace ferokin
