#pragma once
// The spin-spin correlation of a lattice along the diagonals or along the axes, and
// the correlation length it gives.
#include <cstdint>

#include "model/lattice.h"

namespace ferokin {

enum class CorrelationDirection { Diagonal, Axial };

inline constexpr int maxCorrelationOffset = maxLatticeSide / 2;

// What one visit plots and prints.
struct SpatialCorrelation {
    std::int32_t maxOffset = 0; // R: M div 2 along the diagonals, L div 2 along the axes
    double values[2 * maxCorrelationOffset + 1] = {}; // G(r) at values[r + R], r = -R..R
    // F x the sum of G(r) - m^2 over r = 0, 1, ... up to the first r with G(r) < 0,
    // F = 2 sqrt(2) along the diagonals and 2 along the axes.
    double correlationLength = 0.0;
};

// R of the variant.
std::int32_t maxOffset(const Lattice& lattice, CorrelationDirection direction);

// G(r): the mean of s(i, j) s(partner) in +-1 spins over all sites and both partners
// at offset r. Partner positions are taken modulo the lattice sides, as on a torus.
double spatialCorrelation(const Lattice& lattice, CorrelationDirection direction, int r);

// G(-R..R) and the correlation length; `magnetization` is the stored observable m.
SpatialCorrelation computeSpatialCorrelation(const Lattice& lattice, double magnetization,
                                             CorrelationDirection direction);

} // namespace ferokin
