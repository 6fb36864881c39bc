#pragma once
// The lattice as 3 x 3-pixel squares on a 4-pixel pitch, top right of the screen.
#include "model/lattice.h"
#include "screen/canvas.h"

namespace ferokin {

// Colour 12 for spin 1, 0 for spin 0, the square (225 + 4i, 6 + 4j)-(227 + 4i, 8 + 4j).
inline void drawCell(Canvas& canvas, const Lattice& lattice, int i, int j) {
    canvas.setColor(spin(lattice, i, j) == 1 ? Colour::LightRed : Colour::Black);
    canvas.drawRectangle(RectangleMode::Filled, 225 + 4 * i, 6 + 4 * j, 227 + 4 * i, 8 + 4 * j);
}

// Every cell, then the white frame (225, 6)-(4L + 231, 4M + 12).
void drawLattice(Canvas& canvas, const Lattice& lattice);

// Draws the cells whose square does not show their spin: the screen is its own record
// of what it shows, so whatever happened to the lattice (or the screen) since, one
// pass over the cells brings the view up to date. The run loop calls it at every
// measurement point and at the end of a run, in place of a drawing per changed spin.
void syncLatticeView(Canvas& canvas, const Lattice& lattice);

} // namespace ferokin
