#include "screen/lattice_view.h"

namespace ferokin {

void drawLattice(Canvas& canvas, const Lattice& lattice) {
    // Every cell is painted, gaps and margin stay as the black background left them.
    for (int i = 1; i <= lattice.width; ++i)
        for (int j = 1; j <= lattice.height; ++j)
            drawCell(canvas, lattice, i, j);
    canvas.setColor(Colour::White);
    canvas.drawRectangle(RectangleMode::Border, 225, 6, 4 * lattice.width + 231,
                         4 * lattice.height + 12);
}

void syncLatticeView(Canvas& canvas, const Lattice& lattice) {
    // Row by row of the screen, where the pixels read lie close together.
    for (int j = 1; j <= lattice.height; ++j)
        for (int i = 1; i <= lattice.width; ++i) {
            const auto shown = static_cast<Colour>(canvas.pixel(225 + 4 * i, 6 + 4 * j));
            if (shown != (spin(lattice, i, j) == 1 ? Colour::LightRed : Colour::Black))
                drawCell(canvas, lattice, i, j);
        }
}

} // namespace ferokin
