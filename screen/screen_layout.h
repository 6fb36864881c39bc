#pragma once
// The main screen: the side panel with its boxes, scale, magnetization bar and key
// legend, and the lattice view.
#include "model/model_state.h"
#include "model/run_summary.h"
#include "screen/canvas.h"

namespace ferokin {

// Clears the bar's interior, then the light cyan bar from y 210 to plotRow(m).
void drawMagnetizationBar(Canvas& canvas, double m);

// The side panel and the whole lattice. The bar and its label show the magnetization
// of the lattice as it is now; the stored observable is not changed.
void drawMainScreen(Canvas& canvas, const Model& model);

// The run's mean magnetization and spread as a red error bar between the histogram
// and the magnetization bar, on the panel's scale.
void drawErrorBar(Canvas& canvas, const RunSummary& summary);

// The menu words at the bottom right, each with its hot letter in yellow.
void drawMenuWords(Canvas& canvas);

// The bottom rows during a run: "Menu" and "Czysc" with their keys, the rest of the
// menu words and the error bar's strip wiped.
void drawRunLayout(Canvas& canvas);

} // namespace ferokin
