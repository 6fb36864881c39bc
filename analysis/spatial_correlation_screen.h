#pragma once
// Menu keys "3" and "4": the spin-spin correlation of the current lattice along the
// diagonals or along the axes, with a correlation length.
#include "display/graphics_services.h"
#include "model/lattice.h"

namespace ferokin {

enum class CorrelationDirection { Diagonal, Axial };

// G(r): the mean of s(i, j) s(partner) in +-1 spins over all sites and both partners
// at offset r.
double spatialCorrelation(const Lattice& lattice, CorrelationDirection direction, int r);

// Returns on SPACE, "m" or "M" (or a quit request), the analysis area blanked.
// `magnetization` is the stored observable, which the correlation length subtracts.
void showSpatialCorrelation(GraphicsServices& services, const Lattice& lattice,
                            double magnetization, CorrelationDirection direction);

} // namespace ferokin
