#include "control/main_menu.h"

#include "control/measurement_stores.h"
#include "control/parameter_file.h"
#include "display/histogram_panel.h"
#include "display/numeric_label.h"
#include "display/screen_layout.h"

namespace ferokin {
namespace {

inline constexpr double lowestMenuTemperature = static_cast<double>(0.01f);

struct MenuEntry {
    const char* text;
    int row;
    int column;
};

// Each entry's hot letter is its first character.
inline constexpr MenuEntry menuEntries[] = {
    {"Ruszaj", 28, 30},      {"Czysc ", 29, 30},      {"X-koniec", 29, 72},
    {"1 - M(t-to)", 28, 40}, {"2 - C(t-to)", 29, 40}, {"3 - C(r-ro)", 28, 55},
    {"4 - C(x-xo)", 29, 55},
};

void drawMenuWords(GraphicsServices& services) {
    services.setColor(0);
    services.drawRectangle(RectangleMode::Filled, 210, 415, 638, 477);
    services.setTextColor(9);
    for (const MenuEntry& entry : menuEntries) {
        services.setTextPosition(entry.row, entry.column);
        services.outText(entry.text);
    }
    services.setTextColor(14);
    for (const MenuEntry& entry : menuEntries) {
        const char hotLetter[2] = {entry.text[0], '\0'};
        services.setTextPosition(entry.row, entry.column);
        services.outText(hotLetter);
    }
}

// A temperature or field key: the table follows the new value at once, and the next
// run starts with empty statistics.
void temperatureOrFieldChanged(ProgramState& state, GraphicsServices& services,
                               const NumericLabel& label, double value) {
    rebuildFlipTable(state.model.flipTable, state.model.params);
    drawNumericLabel(services, label, value);
    state.model.counters.clearOnRunStart = true;
}

} // namespace

MenuChoice enterMenu(ProgramState& state, GraphicsServices& services, bool redrawAll) {
    Model& model = state.model;
    ModelParams& params = model.params;
    if (redrawAll) {
        drawMainScreen(services, model);
        drawHistogramPanel(services, state.histogram, false);
    }
    drawMenuWords(services);
    model.counters.clearOnRunStart = false;
    if (isBatchMode(params)) return MenuChoice::Run;

    for (;;) {
        if (services.quitRequested()) return MenuChoice::Exit;
        const int key = services.pollKey();
        switch (key) {
        case 0:
            services.waitForInput();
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
            temperatureOrFieldChanged(state, services, labels::temperature, params.temperature);
            break;
        case 'T':
            params.temperature += temperatureKeyStep;
            temperatureOrFieldChanged(state, services, labels::temperature, params.temperature);
            break;
        case 'h':
            params.externalField -= fieldKeyStep;
            temperatureOrFieldChanged(state, services, labels::externalField, params.externalField);
            break;
        case 'H':
            params.externalField += fieldKeyStep;
            temperatureOrFieldChanged(state, services, labels::externalField, params.externalField);
            break;
        case 's':
            if (params.runLengthMcs > 100) params.runLengthMcs -= 100;
            drawNumericLabel(services, labels::runLengthMcs, params.runLengthMcs);
            break;
        case 'S':
            if (params.runLengthMcs < 25000) params.runLengthMcs += 100;
            drawNumericLabel(services, labels::runLengthMcs, params.runLengthMcs);
            break;
        case 'd':
            if (params.equilibrationMcs > 0) params.equilibrationMcs -= 100;
            drawNumericLabel(services, labels::equilibrationMcs, params.equilibrationMcs);
            break;
        case 'D':
            params.equilibrationMcs += 100;
            drawNumericLabel(services, labels::equilibrationMcs, params.equilibrationMcs);
            break;
        case 'c':
        case 'C':
            clearStatistics(state.history, state.histogram, model.statistics, services);
            break;
        default:
            break;
        }
    }
}

} // namespace ferokin
