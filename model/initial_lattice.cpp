#include "model/initial_lattice.h"

namespace ferokin {

void fillInitialLattice(Lattice& lattice, RandomGenerator& generator, double upProbability) {
    // The second index varies fastest: that order fixes which draw each site gets.
    for (int i = 1; i <= lattice.width; ++i)
        for (int j = 1; j <= lattice.height; ++j)
            setSpin(lattice, i, j, nextUniform(generator) < upProbability ? 1 : 0);
}

} // namespace ferokin
