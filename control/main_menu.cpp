#include "control/main_menu.h"

#include "control/parameter_keys.h"
#include "control/store_updates.h"
#include "formats/parameter_file.h"
#include "screen/histogram_panel.h"
#include "screen/key_waits.h"
#include "screen/numeric_label.h"
#include "screen/screen_layout.h"

namespace ferokin {
namespace {

// A temperature or field key makes the table follow the new value at once, and the
// next run start with empty statistics; every parameter key redraws its label.
void menuParameterKey(ProgramState& state, Canvas& canvas, int key) {
    ModelParams& params = state.model.params;
    switch (applyParameterKey(params, key, KeyContext::Menu)) {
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
        return;
    case ChangedParameter::Equilibration:
        drawNumericLabel(canvas, labels::equilibrationMcs, params.equilibrationMcs);
        return;
    }
    rebuildFlipTable(state.model.flipTable, params);
    state.model.counters.clearOnRunStart = true;
}

} // namespace

MenuChoice enterMenu(ProgramState& state, GraphicsServices services, bool redrawAll) {
    Model& model = state.model;
    ModelParams& params = model.params;
    if (redrawAll) {
        drawMainScreen(services.canvas, model);
        drawHistogramPanel(services.canvas, state.histogram);
    }
    drawMenuWords(services.canvas);
    model.counters.clearOnRunStart = false;
    if (isBatchMode(params)) return MenuChoice::Run;

    for (;;) {
        if (services.platform.quitRequested()) return MenuChoice::Exit;
        const int key = pollWholeKey(services.platform);
        switch (key) {
        case 0:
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
            clearStatistics(state.history, state.histogram, model.statistics, services.canvas);
            break;
        default:
            menuParameterKey(state, services.canvas, key);
            break;
        }
    }
}

} // namespace ferokin
