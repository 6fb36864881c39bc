#pragma once
// The menu: the program's resting state between runs.
#include "control/program_state.h"
#include "screen/graphics_services.h"

namespace ferokin {

enum class MenuChoice {
    Run,
    MagHistory,          // "1"
    TimeCorrelation,     // "2"
    DiagonalCorrelation, // "3"
    AxialCorrelation,    // "4"
    Exit,                // "x", "X" or a quit request
};

// Draws the menu screen (all of it when redrawAll, otherwise the menu words only)
// and handles keys until one leaves the menu. In batch mode it returns Run at once.
MenuChoice enterMenu(ProgramState& state, GraphicsServices services, bool redrawAll);

} // namespace ferokin
