#pragma once
// Magnetization and energy per spin, each a full pass over the lattice.
#include <cstdint>

#include "model/lattice.h"

namespace ferokin {

// (up spins - down spins) / N.
double measureMagnetization(const Lattice& lattice);

// The coupling energy per spin, each nearest-neighbour bond counted once (to the
// right and downward, periodic); the field term is not part of it.
double measureEnergy(const Lattice& lattice, std::int32_t coupling2);

} // namespace ferokin
