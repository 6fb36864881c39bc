#include "control/startup.h"

#include <cstdio>
#include <string>

#include "analysis/mag_history_screen.h"
#include "analysis/spatial_correlation_screen.h"
#include "analysis/time_correlation_screen.h"
#include "control/clock_seeding.h"
#include "control/main_menu.h"
#include "control/run_loop.h"
#include "formats/moments_file.h"
#include "formats/parameter_file.h"
#include "formats/trace_file.h"
#include "model/initial_lattice.h"
#include "screen/numeric_label.h"

namespace ferokin {
namespace {

// False, with the reason, when the last records of trace.out or moments.csv could not
// be flushed; both are closed either way.
bool closeFiles(ProgramState& state, std::string& error) {
    bool flushed = closeRecordFile(state.traceFile, error);
    std::string momentsError;
    if (!closeRecordFile(state.momentsFile, momentsError)) {
        error = flushed ? momentsError : error + "; " + momentsError;
        flushed = false;
    }
    closeParameterFile(state.parameterFile);
    return flushed;
}

// An error ends the program with one message, after the screen has been given back
// so that the message can be read; records already written stay in trace.out and
// moments.csv.
int stopWithError(ProgramState& state, GraphicsServices services, const std::string& message) {
    std::string closeError;
    const bool closed = closeFiles(state, closeError);
    services.platform.restoreVideoMode();
    std::fprintf(stderr, "ferokin: %s\n", message.c_str());
    if (!closed) std::fprintf(stderr, "ferokin: %s\n", closeError.c_str());
    return 1;
}

// The orderly end: files closed, the screen given back, no message unless the last
// records could not be flushed. Ended by a signal, the status is 128 + its number, as
// a shell reports a program the signal killed: a script (and ferokin-scan) then knows
// that the batch was cut short, although its records are whole.
int shutdown(ProgramState& state, GraphicsServices services) {
    std::string error;
    if (!closeFiles(state, error)) return stopWithError(state, services, error);
    services.platform.restoreVideoMode();
    const int signal = services.platform.quitSignal();
    return signal != 0 ? 128 + signal : 0;
}

// The display went away: the platform ends the program as soon as this returns, so
// the current run's record is written now, from the samples it has.
void keepTheRunOnLostDisplay(ProgramState& state) {
    std::string error;
    if (state.runInProgress) {
        if (recordRun(state, error))
            std::fputs("ferokin: the display went away; the current run's record is in "
                       "trace.out and moments.csv\n",
                       stderr);
        else
            std::fprintf(stderr, "ferokin: the display went away; %s\n", error.c_str());
    } else {
        std::fputs("ferokin: the display went away\n", stderr);
    }
    if (!closeFiles(state, error)) std::fprintf(stderr, "ferokin: %s\n", error.c_str());
}

enum class AfterRuns { Menu, Shutdown, Error };

// One run, or in batch mode one run per batch line until the end marker. A loop, so
// that however many runs follow the stack does not grow.
AfterRuns runAndContinue(ProgramState& state, GraphicsServices services, std::string& error) {
    ModelParams& params = state.model.params;
    for (;;) {
        startRun(state, services);
        state.runInProgress = true;
        runLoop(state, services);
        state.runInProgress = false;
        if (!endRun(state, services, error)) return AfterRuns::Error;
        if (services.platform.quitRequested()) return AfterRuns::Shutdown;
        // The menu waits for a person, and passes no flush point: the run's record and
        // row go to the disk before it.
        if (!isBatchMode(params)) {
            const bool flushed = flushRecordFile(state.traceFile, error) &&
                                 flushRecordFile(state.momentsFile, error);
            return flushed ? AfterRuns::Menu : AfterRuns::Error;
        }
        switch (readBatchLine(state.parameterFile, state.model, error)) {
        case BatchLine::Failed:
            return AfterRuns::Error;
        case BatchLine::EndMarker:
            return AfterRuns::Shutdown;
        case BatchLine::Parameters:
            break;
        }
        drawNumericLabel(services.canvas, labels::externalField, params.externalField);
        drawNumericLabel(services.canvas, labels::temperature, params.temperature);
        drawNumericLabel(services.canvas, labels::runLengthMcs, params.runLengthMcs);
        drawNumericLabel(services.canvas, labels::equilibrationMcs, params.equilibrationMcs);
        state.model.counters.clearOnRunStart = true;
    }
}

} // namespace

int runProgram(ProgramState& state, GraphicsServices services) {
    if (!services.platform.setVideoMode()) {
        std::puts("No graphics adapter present");
        return 1;
    }
    services.platform.onDisplayLost = [&state] { keepTheRunOnLostDisplay(state); };
    std::string error;
    if (!openParameterFile(state.parameterFile, "ferokin.inp", error) ||
        !readHeader(state.parameterFile, state.model, error))
        return stopWithError(state, services, error);
    // Without a window nobody can use the menu: a menu file would wait for ever.
    if (state.batchOnly && !isBatchMode(state.model.params))
        return stopWithError(
            state, services,
            "ferokin.inp, line 6: without a window only batch files run: expected AUT "
            "(batch mode) in the first three characters, found '" +
                std::string(state.model.params.modeWord, 3) + "'");
    if (!openTraceFile(state.traceFile, "trace.out", error) ||
        !openMomentsFile(state.momentsFile, "moments.csv", error))
        return stopWithError(state, services, error);
    seedFromClock(state.model, services.platform);
    fillInitialLattice(state.model.lattice, state.model.generator,
                       state.model.initialUpProbability);

    bool redrawAll = true;
    for (;;) {
        const MenuChoice choice = enterMenu(state, services, redrawAll);
        redrawAll = true;
        switch (choice) {
        case MenuChoice::Exit:
            return shutdown(state, services);
        case MenuChoice::Run:
            switch (runAndContinue(state, services, error)) {
            case AfterRuns::Menu:
                redrawAll = false;
                break;
            case AfterRuns::Shutdown:
                return shutdown(state, services);
            case AfterRuns::Error:
                return stopWithError(state, services, error);
            }
            break;
        case MenuChoice::MagHistory:
            state.view = ProgramView::MagHistory;
            showMagHistory(services, state.history, state.model.statistics.measurementCount,
                           state.model.params.measurementsPerMcs, state.summary);
            break;
        case MenuChoice::TimeCorrelation:
            state.view = ProgramView::TimeCorrelation;
            showTimeCorrelation(services, state.history, state.model.statistics.measurementCount,
                                state.model.params.measurementsPerMcs);
            break;
        case MenuChoice::DiagonalCorrelation:
        case MenuChoice::AxialCorrelation:
            state.view = choice == MenuChoice::DiagonalCorrelation
                             ? ProgramView::DiagonalCorrelation
                             : ProgramView::AxialCorrelation;
            showSpatialCorrelation(
                services, state.model.lattice, state.model.observables.magnetization,
                choice == MenuChoice::DiagonalCorrelation ? CorrelationDirection::Diagonal
                                                          : CorrelationDirection::Axial);
            break;
        }
        if (services.platform.quitRequested()) return shutdown(state, services);
    }
}

} // namespace ferokin
