/*
 * Draws the side panel, the menu words and the run's error bar, and hands the lattice itself to
 * drawLattice. Values become rows through plotRow, so the magnetization bar and the error bar can
 * be read against the same +1, 0 and -1 marks. Shapes are placed in pixels, texts in character
 * cells of 8 x 16 pixels counted from 1. Nothing is kept here between calls: colours and positions
 * live in the canvas, so each public function sets its colours before it draws. drawRunLayout
 * builds on the words that drawMenuWords left on the screen.
 */
#include "screen/screen_layout.h"

#include "model/observables.h"
#include "screen/lattice_view.h"
#include "screen/numeric_label.h"
#include "screen/plot_scale.h"

namespace ferokin {

void drawMagnetizationBar(Canvas& canvas, double m) {
    canvas.setColor(Colour::Black);
    // The fill stays one pixel inside the frame that drawMainScreen puts at 175, 49, 185, 371, so
    // the frame survives each update. Without it a shorter bar would leave the end of a longer one
    // standing.
    canvas.drawRectangle(RectangleMode::Filled, 176, 50, 184, 370);
    canvas.setColor(Colour::LightCyan);
    // The bar grows from the zero line either way: m = 0.5 fills up to row 210 - 80 = 130, m =
    // -0.25 down to row 250.
    canvas.drawRectangle(RectangleMode::Filled, 176, 210, 184, plotRow(m));
}

namespace {

// Uses the text colour that is current, so the caller sets it first.
void drawText(Canvas& canvas, int row, int column, const char* text) {
    canvas.setTextPosition(row, column);
    canvas.outText(text);
}

} // namespace

void drawMainScreen(Canvas& canvas, const Model& model) {
    const ModelParams& params = model.params;

    canvas.setColor(Colour::White);
    canvas.drawRectangle(RectangleMode::Border, 1, 6, 206, 413);
    canvas.drawRectangle(RectangleMode::Border, 1, 418, 206, 475);
    canvas.setColor(Colour::LightGreen);
    canvas.drawRectangle(RectangleMode::Border, 28, 49, 131, 371);

    canvas.setTextColor(Colour::LightRed);
    drawText(canvas, 2, 8, "Magnetyzacja");
    canvas.setTextColor(Colour::LightBlue);
    drawText(canvas, 4, 20, "+1");
    drawText(canvas, 14, 20, "0");
    drawText(canvas, 23, 20, "-1");

    // The key legend: each value between the key that lowers it (light green) and
    // the key that raises it (light red).
    canvas.setTextColor(Colour::LightGreen);
    drawText(canvas, 28, 14, "h");
    drawText(canvas, 29, 14, "t");
    drawNumericLabel(canvas, labels::externalField, params.externalField);
    canvas.setTextColor(Colour::LightRed);
    drawText(canvas, 28, 24, "H");
    drawText(canvas, 29, 24, "T");
    drawNumericLabel(canvas, labels::temperature, params.temperature);
    canvas.setTextColor(Colour::LightGreen);
    drawText(canvas, 28, 2, "s");
    drawText(canvas, 29, 2, "d");
    drawNumericLabel(canvas, labels::runLengthMcs, params.runLengthMcs);
    canvas.setTextColor(Colour::LightRed);
    drawText(canvas, 28, 10, "S");
    drawText(canvas, 29, 10, "D");
    drawNumericLabel(canvas, labels::equilibrationMcs, params.equilibrationMcs);

    canvas.setColor(Colour::White);
    // The divider at x 90 passes between the key letters in column 10, which end at x 79, and
    // those in column 14, which start at x 104.
    canvas.moveTo(90, 418);
    canvas.lineTo(90, 475);
    canvas.setColor(Colour::LightGreen);
    canvas.drawRectangle(RectangleMode::Border, 175, 49, 185, 371);

    // Measured afresh, so that the bar shows the lattice on the screen even before
    // the first run, when the stored magnetization is still the file's initial value.
    const double m = measureMagnetization(model.lattice);
    drawMagnetizationBar(canvas, m);
    drawNumericLabel(canvas, labels::magnetization, m);

    drawLattice(canvas, model.lattice);
}

void drawErrorBar(Canvas& canvas, const RunSummary& summary) {
    const double m = summary.meanMagnetization, s = summary.magnetizationSpread;
    // Rows grow downwards, so low is the larger y: mean 0.5 with spread 0.1 gives low 146, high
    // 114 and mean 130. With no spread all three fall on one row.
    const int low = plotRow(m - s), high = plotRow(m + s);
    const int mean = plotRow(m);
    canvas.setColor(Colour::LightRed);
    canvas.moveTo(140, low);
    canvas.lineTo(140, high);
    canvas.moveTo(142, low);
    canvas.lineTo(142, high);
    for (const int y : {low, high, mean}) {
        canvas.moveTo(138, y);
        canvas.lineTo(144, y);
    }
}

namespace {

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

} // namespace

void drawMenuWords(Canvas& canvas) {
    canvas.setColor(Colour::Black);
    // Starts to the right of the side panel's boxes, which end at x 206, and also removes the
    // "Menu" of a run.
    canvas.drawRectangle(RectangleMode::Filled, 210, 415, 638, 477);
    canvas.setTextColor(Colour::LightBlue);
    for (const MenuEntry& entry : menuEntries) {
        canvas.setTextPosition(entry.row, entry.column);
        canvas.outText(entry.text);
    }
    canvas.setTextColor(Colour::Yellow);
    // A second pass over the same cells: the yellow letter must come after the blue word, which
    // would otherwise cover it.
    for (const MenuEntry& entry : menuEntries) {
        const char hotLetter[2] = {entry.text[0], '\0'};
        canvas.setTextPosition(entry.row, entry.column);
        canvas.outText(hotLetter);
    }
}

void drawRunLayout(Canvas& canvas) {
    canvas.setTextColor(Colour::LightBlue);
    canvas.setTextPosition(28, 30);
    // The trailing blanks overwrite the rest of "Ruszaj", which starts in the same cell; the wipe
    // below begins only at x 300 and would not reach it.
    canvas.outText("Menu   ");
    canvas.setTextColor(Colour::Yellow);
    canvas.setTextPosition(28, 30);
    canvas.outText("M");
    canvas.setColor(Colour::Black);
    // Wipes the menu words to the right of "Czysc", which stays standing.
    canvas.drawRectangle(RectangleMode::Filled, 300, 415, 638, 477);
    // Wipes the strip of the previous run's error bar.
    canvas.drawRectangle(RectangleMode::Filled, 137, 49, 145, 371);
}

} // namespace ferokin
