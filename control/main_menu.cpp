#include "control/main_menu.h"

#include "control/parameter_file.h"
#include "control/store_updates.h"
#include "display/histogram_panel.h"
#include "display/numeric_label.h"
#include "display/screen_layout.h"

namespace ferokin {
namespace {

inline constexpr double lowestMenuTemperature = static_cast<double>(0.01f);

// A temperature or field key: the table follows the new value at once, and the next
// run starts with empty statistics.
void temperatureOrFieldChanged(ProgramState& state, Canvas& canvas, const NumericLabel& label,
                               double value) {
    rebuildFlipTable(state.model.flipTable, state.model.params);
    drawNumericLabel(canvas, label, value);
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
        const int key = services.platform.pollKey();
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
        case 't':
            // Lowered only while above 0.01, but the rest happens even when it was not.
            if (params.temperature > lowestMenuTemperature)
                params.temperature -= temperatureKeyStep;
            temperatureOrFieldChanged(state, services.canvas, labels::temperature,
                                      params.temperature);
            break;
        case 'T':
            params.temperature += temperatureKeyStep;
            temperatureOrFieldChanged(state, services.canvas, labels::temperature,
                                      params.temperature);
            break;
        case 'h':
            params.externalField -= fieldKeyStep;
            temperatureOrFieldChanged(state, services.canvas, labels::externalField,
                                      params.externalField);
            break;
        case 'H':
            params.externalField += fieldKeyStep;
            temperatureOrFieldChanged(state, services.canvas, labels::externalField,
                                      params.externalField);
            break;
        case 's':
            if (params.runLengthMcs > 100) params.runLengthMcs -= 100;
            drawNumericLabel(services.canvas, labels::runLengthMcs, params.runLengthMcs);
            break;
        case 'S':
            if (params.runLengthMcs < 25000) params.runLengthMcs += 100;
            drawNumericLabel(services.canvas, labels::runLengthMcs, params.runLengthMcs);
            break;
        case 'd':
            if (params.equilibrationMcs > 0) params.equilibrationMcs -= 100;
            drawNumericLabel(services.canvas, labels::equilibrationMcs, params.equilibrationMcs);
            break;
        case 'D':
            params.equilibrationMcs += 100;
            drawNumericLabel(services.canvas, labels::equilibrationMcs, params.equilibrationMcs);
            break;
        case 'c':
        case 'C':
            clearStatistics(state.history, state.histogram, model.statistics, services.canvas);
            break;
        default:
            break;
        }
    }
}

} // namespace ferokin
