#include "control/run_loop.h"

#include <cstring>

#include "control/clock_seeding.h"
#include "control/parameter_keys.h"
#include "control/store_updates.h"
#include "formats/moments_file.h"
#include "formats/parameter_file.h"
#include "formats/trace_file.h"
#include "model/observables.h"
#include "model/update_step.h"
#include "screen/histogram_panel.h"
#include "screen/key_waits.h"
#include "screen/lattice_view.h"
#include "screen/numeric_label.h"
#include "screen/screen_layout.h"

namespace ferokin {

void startRun(ProgramState& state, GraphicsServices services) {
    Model& model = state.model;
    RunCounters& counters = model.counters;
    const std::int32_t n = siteCount(model.lattice);
    // The parameter file refuses run lengths whose attempt count would overflow, and
    // measurement counts that would make the interval 0.
    counters.runAttempts = model.params.runLengthMcs * model.lattice.width * model.lattice.height;
    counters.measurementInterval = n / model.params.measurementsPerMcs;
    seedFromClock(model, services.platform);
    startPacing(state.pace, services.platform);
    if (counters.clearOnRunStart) {
        clearStatistics(state.history, state.histogram, model.statistics, services.canvas);
        counters.clearOnRunStart = false;
    }
    rebuildFlipTable(model.flipTable, model.params);
    counters.attemptCount = 0;
    // A run that reaches no measurement point (a length of 0) covers 0 MCS, not the
    // last run's.
    counters.mcsCount = 0;
    counters.nextMeasurement = counters.measurementInterval;
    counters.equilibrationState = EquilibrationState::NotReached;

    drawRunLayout(services.canvas);
    state.view = ProgramView::Run;
}

namespace {

void drawFieldAndTemperature(Canvas& canvas, const ModelParams& params) {
    drawNumericLabel(canvas, labels::externalField, params.externalField);
    drawNumericLabel(canvas, labels::temperature, params.temperature);
}

void leaveBatchMode(ModelParams& params) {
    std::memcpy(params.modeWord, "MAN", 4);
}

} // namespace

namespace {

// The measurement's status row, its bar and the lattice as it is now.
void showMeasurement(ProgramState& state, Canvas& canvas) {
    syncLatticeView(canvas, state.model.lattice);
    if (state.histogramPanelBehind) {
        drawHistogramPanel(canvas, state.histogram);
        state.histogramPanelBehind = false;
    }
    ShownMeasurement& shown = state.shownMeasurement;
    drawNumericLabel(canvas, labels::mcsCount, shown.mcsCount);
    drawNumericLabel(canvas, labels::measurementCount, shown.measurementCount);
    drawNumericLabel(canvas, labels::magnetization, shown.magnetization);
    drawMagnetizationBar(canvas, shown.magnetization);
    shown.countsDrawn = true;
}

// The temperature and the field given while the run went on, as their keys act; a run
// length or an equilibration length given now is dropped, as their keys are.
bool takePendingParameters(ProgramState& state) {
    bool changed = false;
    for (const ChangedParameter parameter : settableParameters)
        if (const auto value = takeParameter(state.pendingParameters, parameter))
            changed |= setParameter(state.model.params, parameter, *value, KeyContext::Run) !=
                       ChangedParameter::None;
    return changed;
}

} // namespace

MeasurementOutcome measurementStep(ProgramState& state, GraphicsServices services) {
    Model& model = state.model;
    RunCounters& counters = model.counters;
    model.observables.magnetization = measureMagnetization(model.lattice);
    // The count before this measurement's sample is added.
    state.shownMeasurement = {counters.mcsCount, model.statistics.measurementCount,
                              model.observables.magnetization, state.shownMeasurement.countsDrawn};
    // A batch run draws what it measured only for the frames the platform shows: at
    // thousands of measurements a second, the drawing would cost more than the
    // attempts on a small lattice.
    if (!isBatchMode(model.params) || services.platform.frameDue()) {
        showMeasurement(state, services.canvas);
        addToHistogram(state.histogram, model.observables.magnetization, services.canvas);
    } else {
        countInHistogram(state.histogram, model.observables.magnetization);
        state.histogramPanelBehind = true;
    }

    if (counters.equilibrationState == EquilibrationState::ClearPending) {
        clearStatistics(state.history, state.histogram, model.statistics, services.canvas);
        counters.equilibrationState = EquilibrationState::Cleared;
        return MeasurementOutcome::NextAttempt;
    }

    model.observables.energy = measureEnergy(model.lattice, model.params.coupling2);
    addSample(state.history, model.statistics, model.observables.magnetization,
              model.observables.energy);
    // A batch run goes as fast as the machine; a run watched from the menu keeps to
    // one measurement per hundredth of a second.
    if (!isBatchMode(model.params)) paceMeasurement(state.pace, services.platform);
    seedFromClock(model, services.platform);
    // A flush point for the records of the runs before, so that none waits long for
    // the disk; a failed flush ends the run, and its record reports the failure.
    if (!flushRecordFileIfDue(state.traceFile) || !flushRecordFileIfDue(state.momentsFile))
        return MeasurementOutcome::EndOfRun;

    ModelParams& params = model.params;
    if (takePendingParameters(state)) {
        rebuildFlipTable(model.flipTable, params);
        drawFieldAndTemperature(services.canvas, params);
    }
    const int key = pollWholeKey(services.platform);
    if (services.platform.quitRequested()) {
        // A quit request ends the run as "x" does, so that its record is written.
        leaveBatchMode(model.params);
        return MeasurementOutcome::EndOfRun;
    }
    if (key == 0) return MeasurementOutcome::LoopTest;
    switch (key) {
    case 'N':
    case 'n':
        return MeasurementOutcome::EndOfRun;
    case 'X':
    case 'x':
    case 'M':
    case 'm':
        leaveBatchMode(params);
        return MeasurementOutcome::EndOfRun;
    case 'c':
    case 'C':
        clearStatistics(state.history, state.histogram, model.statistics, services.canvas);
        counters.equilibrationState = EquilibrationState::Cleared;
        return MeasurementOutcome::NextAttempt;
    default:
        // Any other key, a parameter key among them, redraws the two values it may
        // have changed with their table.
        applyParameterKey(params, key, KeyContext::Run);
        break;
    }
    rebuildFlipTable(model.flipTable, params);
    drawFieldAndTemperature(services.canvas, params);
    return MeasurementOutcome::LoopTest;
}

namespace {

// Out of line, so that the attempts have the registers to themselves: inlined with
// the measurement step, or into the program, the compiler parks a generator's state
// on the stack. Nothing in it waits, so the browser build leaves it uninstrumented.
[[gnu::noinline]] bool attemptsToMeasurement(Model& model) {
    return updateToMeasurement(model);
}

} // namespace

void runLoop(ProgramState& state, GraphicsServices services) {
    Model& model = state.model;
    while (attemptsToMeasurement(model)) {
        const MeasurementOutcome outcome = measurementStep(state, services);
        if (outcome == MeasurementOutcome::EndOfRun) break;
        if (outcome == MeasurementOutcome::LoopTest &&
            model.counters.attemptCount >= model.counters.runAttempts)
            break;
    }
    // The last measurement and the attempts after it, whatever the platform showed.
    showMeasurement(state, services.canvas);
}

bool recordRun(ProgramState& state, std::string& error) {
    state.summary =
        computeRunSummary(state.model.statistics, state.model.counters, state.model.params);
    // trace.out first: each row of moments.csv stands beside a record there.
    return writeTraceRecord(state.traceFile, state.summary, error) &&
           writeMomentsRow(state.momentsFile, computeRunMoments(state.model, state.chain), error);
}

bool endRun(ProgramState& state, GraphicsServices services, std::string& error) {
    if (!recordRun(state, error)) return false;
    drawErrorBar(services.canvas, state.summary);
    return true;
}

} // namespace ferokin
