#pragma once
// What the three analysis screens share: the area right of the side panel, the plot
// frame in it, and the hint of the key that leads back.
#include "screen/canvas.h"

namespace ferokin {

// Blanks the area from x = left to the right edge of the screen, every row. The
// screens blank from x 210 on entry; on leaving, some of them from x 208.
inline void blankAnalysisArea(Canvas& canvas, int left) {
    canvas.setColor(Colour::Black);
    canvas.drawRectangle(RectangleMode::Filled, left, 1, 639, 479);
}

// The blank area with the light green plot frame (220, 49)-(621, 371); its inside
// (221, 50)-(620, 370) is the plot, on the panel's scale: +1 at y 50, 0 at 210, -1 at 370.
inline void drawAnalysisFrame(Canvas& canvas) {
    blankAnalysisArea(canvas, 210);
    canvas.setColor(Colour::LightGreen);
    canvas.drawRectangle(RectangleMode::Border, 220, 49, 621, 371);
}

// Blanks the inside of the plot frame before a plot is drawn (anew).
inline void clearPlot(Canvas& canvas) {
    canvas.setColor(Colour::Black);
    canvas.drawRectangle(RectangleMode::Filled, 221, 50, 620, 370);
}

inline void drawReturnHint(Canvas& canvas) {
    canvas.setTextColor(Colour::White);
    canvas.setTextPosition(28, 40);
    canvas.outText("SPACE = powrot do MENU");
}

} // namespace ferokin
