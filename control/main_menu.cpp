/*
 * Shows the menu and turns input into a MenuChoice for the caller or a change made in place. Each
 * turn of enterMenu's loop tests for a quit request, takes the values waiting in
 * pendingParameters, then reads one key, and waits for input when there is none. Keys and waiting
 * values meet in menuParameterChanged, so both redraw, rebuild the flip table and raise
 * clearOnRunStart alike.
 */
#include "control/main_menu.h"

#include "control/parameter_keys.h"
#include "control/store_updates.h"
#include "formats/parameter_file.h"
#include "model/observables.h"
#include "screen/histogram_panel.h"
#include "screen/key_waits.h"
#include "screen/numeric_label.h"
#include "screen/screen_layout.h"

namespace ferokin {
namespace {

// A changed temperature or field makes the table follow the new value at once, and
// the next run start with empty statistics; every changed parameter redraws its label.
// A key and a value given whole (a pending parameter) alike.
void menuParameterChanged(ProgramState& state, Canvas& canvas, ChangedParameter changed) {
    const ModelParams& params = state.model.params;
    switch (changed) {
    case ChangedParameter::None:
        return;
    case ChangedParameter::Temperature:
        drawNumericLabel(canvas, labels::temperature, params.temperature);
        break;
    case ChangedParameter::Field:
        drawNumericLabel(canvas, labels::externalField, params.externalField);
        break;
    case ChangedParameter::RunLength:
        drawNumericLabel(canvas, labels::runLengthMcs, params.runLengthMcs);
        // Returns rather than breaks: a changed length skips the rebuild and the clear request
        // below, so the collected statistics stay.
        return;
    case ChangedParameter::Equilibration:
        drawNumericLabel(canvas, labels::equilibrationMcs, params.equilibrationMcs);
        return;
    }
    rebuildFlipTable(state.model.flipTable, params);
    state.model.counters.clearOnRunStart = true;
}

void menuParameterKey(ProgramState& state, Canvas& canvas, int key) {
    menuParameterChanged(state, canvas,
                         applyParameterKey(state.model.params, key, KeyContext::Menu));
}

// The values given while the menu waited, each as its parameter's key would act.
void takePendingParameters(ProgramState& state, Canvas& canvas) {
    // takeParameter empties the slot, so a value acts once even though this runs on every turn of
    // the menu loop.
    for (const ChangedParameter parameter : settableParameters)
        if (const auto value = takeParameter(state.pendingParameters, parameter))
            menuParameterChanged(
                state, canvas,
                setParameter(state.model.params, parameter, *value, KeyContext::Menu));
}

} // namespace

MenuChoice enterMenu(ProgramState& state, GraphicsServices services, bool redrawAll) {
    Model& model = state.model;
    ModelParams& params = model.params;
    if (redrawAll) {
        drawMainScreen(services.canvas, model);
        drawHistogramPanel(services.canvas, state.histogram);
        // As drawMainScreen shows it: measured afresh.
        state.shownMeasurement.magnetization = measureMagnetization(model.lattice);
    }
    drawMenuWords(services.canvas);
    // While the flag stays down, startRun keeps the statistics and the next run's samples add to
    // those already held.
    model.counters.clearOnRunStart = false;
    // Tested after the drawing, so batch mode still gets its screen, but before the loop, so no
    // key is read and state.view keeps its value.
    if (isBatchMode(params)) return MenuChoice::Run;

    state.view = ProgramView::Menu;
    for (;;) {
        if (services.platform.quitRequested()) return MenuChoice::Exit;
        takePendingParameters(state, services.canvas);
        const int key = pollWholeKey(services.platform);
        switch (key) {
        case 0:
            // The end of the wait need not mean a key: the loop goes round and tests the quit
            // request and the waiting values first.
            services.platform.waitForInput();
            break;
        case 'x':
        case 'X':
            return MenuChoice::Exit;
        case 'r':
        case 'R':
            return MenuChoice::Run;
        case '1':
            return MenuChoice::MagHistory;
        case '2':
            return MenuChoice::TimeCorrelation;
        case '3':
            return MenuChoice::DiagonalCorrelation;
        case '4':
            return MenuChoice::AxialCorrelation;
        case 'c':
        case 'C':
            // Clears at once, where a changed temperature or field leaves the clearing to
            // startRun.
            clearStatistics(state.history, state.histogram, model.statistics, services.canvas);
            break;
        default:
            menuParameterKey(state, services.canvas, key);
            break;
        }
    }
}

} // namespace ferokin
