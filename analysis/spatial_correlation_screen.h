#pragma once
// Menu keys "3" and "4": the spin-spin correlation of the current lattice along the
// diagonals or along the axes, with a correlation length.
#include "analysis/spatial_correlation.h"
#include "model/lattice.h"
#include "screen/graphics_services.h"

namespace ferokin {

// Returns on SPACE, "m" or "M" (or a quit request), the analysis area blanked.
// `magnetization` is the stored observable, which the correlation length subtracts.
void showSpatialCorrelation(GraphicsServices services, const Lattice& lattice, double magnetization,
                            CorrelationDirection direction);

} // namespace ferokin
