#include "control/run_loop.h"

#include <cstring>

#include "control/measurement_stores.h"
#include "control/parameter_file.h"
#include "control/trace_file.h"
#include "display/numeric_label.h"
#include "display/screen_layout.h"
#include "model/clock_seeding.h"
#include "model/observables.h"
#include "model/update_step.h"

namespace ferokin {

void startRun(ProgramState& state, GraphicsServices& services) {
    Model& model = state.model;
    RunCounters& counters = model.counters;
    const std::int32_t n = siteCount(model.lattice);
    // The parameter file refuses run lengths whose attempt count would overflow, and
    // measurement counts that would make the interval 0.
    counters.runAttempts = model.params.runLengthMcs * model.lattice.width * model.lattice.height;
    counters.measurementInterval = n / model.params.measurementsPerMcs;
    seedFromClock(model, services);
    startPacing(state.pace, services);
    if (counters.clearOnRunStart) {
        clearStatistics(state.history, state.histogram, model.statistics, services);
        counters.clearOnRunStart = false;
    }
    rebuildFlipTable(model.flipTable, model.params);
    counters.attemptCount = 0;
    counters.equilibrationState = 0;

    // The run layout: the menu words give way to "Menu" and "Czysc", and the strip
    // of the previous run's error bar is wiped.
    services.setTextColor(9);
    services.setTextPosition(28, 30);
    services.outText("Menu   ");
    services.setTextColor(14);
    services.setTextPosition(28, 30);
    services.outText("M");
    services.setColor(0);
    services.drawRectangle(RectangleMode::Filled, 300, 415, 638, 477);
    services.drawRectangle(RectangleMode::Filled, 137, 49, 145, 371);
}

namespace {

void drawFieldAndTemperature(GraphicsServices& services, const ModelParams& params) {
    drawNumericLabel(services, labels::externalField, params.externalField);
    drawNumericLabel(services, labels::temperature, params.temperature);
}

void leaveBatchMode(ModelParams& params) {
    std::memcpy(params.modeWord, "MAN", 4);
}

} // namespace

MeasurementOutcome measurementStep(ProgramState& state, GraphicsServices& services) {
    Model& model = state.model;
    RunCounters& counters = model.counters;
    drawNumericLabel(services, labels::mcsCount, counters.mcsCount);
    // The count before this measurement's sample is added.
    drawNumericLabel(services, labels::measurementCount, model.statistics.measurementCount);
    model.observables.magnetization = measureMagnetization(model.lattice);
    drawNumericLabel(services, labels::magnetization, model.observables.magnetization);
    drawMagnetizationBar(services, model.observables.magnetization);
    addToHistogram(state.histogram, model.observables.magnetization, services);

    if (counters.equilibrationState == 1) {
        clearStatistics(state.history, state.histogram, model.statistics, services);
        counters.equilibrationState = 2;
        return MeasurementOutcome::NextAttempt;
    }

    model.observables.energy = measureEnergy(model.lattice, model.params.coupling2);
    addSample(state.history, model.statistics, model.observables.magnetization,
              model.observables.energy);
    // A batch run goes as fast as the machine; a run watched from the menu keeps to
    // one measurement per hundredth of a second.
    if (!isBatchMode(model.params)) paceMeasurement(state.pace, services);
    seedFromClock(model, services);

    const int key = services.pollKey();
    if (services.quitRequested()) {
        // A quit request ends the run as "x" does, so that its record is written.
        leaveBatchMode(model.params);
        return MeasurementOutcome::EndOfRun;
    }
    if (key == 0) return MeasurementOutcome::LoopTest;
    ModelParams& params = model.params;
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
        clearStatistics(state.history, state.histogram, model.statistics, services);
        counters.equilibrationState = 2;
        return MeasurementOutcome::NextAttempt;
    case 't':
        params.temperature -= temperatureKeyStep; // no lower limit during a run
        break;
    case 'T':
        params.temperature += temperatureKeyStep;
        break;
    case 'h':
        params.externalField -= fieldKeyStep;
        break;
    case 'H':
        params.externalField += fieldKeyStep;
        break;
    default:
        break;
    }
    rebuildFlipTable(model.flipTable, params);
    drawFieldAndTemperature(services, params);
    return MeasurementOutcome::LoopTest;
}

void runLoop(ProgramState& state, GraphicsServices& services) {
    Model& model = state.model;
    for (;;) {
        if (updateStep(model, services)) {
            const MeasurementOutcome outcome = measurementStep(state, services);
            if (outcome == MeasurementOutcome::NextAttempt) continue;
            if (outcome == MeasurementOutcome::EndOfRun) return;
        }
        if (model.counters.attemptCount >= model.counters.runAttempts) return;
    }
}

bool endRun(ProgramState& state, GraphicsServices& services, std::string& error) {
    state.summary =
        computeRunSummary(state.model.statistics, state.model.counters, state.model.params);
    if (!writeTraceRecord(state.traceFile, state.summary, error)) return false;
    drawErrorBar(services, state.summary);
    return true;
}

void waitForMenuKey(GraphicsServices& services) {
    while (!services.quitRequested()) {
        const int key = services.pollKey();
        if (key == ' ' || key == 'm' || key == 'M') return;
        if (key == 0) services.waitForInput();
    }
}

} // namespace ferokin
