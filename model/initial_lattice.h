#pragma once
#include "model/lattice.h"
#include "model/random_generator.h"

namespace ferokin {

// Gives every used cell its start spin: one draw of the generator per site, S(1,1), S(1,2),
// ..., S(1,M), S(2,1), ..., spin 1 when the draw is below upProbability.
void fillInitialLattice(Lattice& lattice, RandomGenerator& generator, double upProbability);

} // namespace ferokin
