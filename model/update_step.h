#pragma once
#include "model/model_state.h"

namespace ferokin {

// One heat-bath update attempt at a random site, then the measurement-point test;
// true at a measurement point. `spinChanged(i, j)` is called when the spin at (i, j)
// took a new value. The run loop draws the cell there: inside the attempt, where
// the compiler still holds the generators' states in registers, not after it.
template <class SpinChanged>
bool updateStep(Model& model, SpinChanged&& spinChanged) {
    Lattice& lattice = model.lattice;
    RunCounters& counters = model.counters;
    const int width = lattice.width, height = lattice.height;
    const std::int32_t sites = width * height;

    // u < 1, so the truncated product is a site number 0..N-1; the first index varies
    // fastest along it.
    const double u = nextUniform(model.generatorA);
    const std::int32_t k = static_cast<std::int32_t>(u * static_cast<double>(sites));
    const int i = k % width + 1;
    const int j = k / width + 1;

    // On a side of 1 the site is its own neighbour both ways along it; that bond's
    // energy is the constant s s = 1, so it must carry no field: the pair counts as
    // one up and one down neighbour, which cancel.
    const std::int32_t upNeighbours =
        (width == 1
             ? 1
             : spin(lattice, nextIndex(i, width), j) + spin(lattice, previousIndex(i, width), j)) +
        (height == 1
             ? 1
             : spin(lattice, i, nextIndex(j, height)) + spin(lattice, i, previousIndex(j, height)));

    // Drawn on every attempt, so that the acceptance stream never depends on the sites.
    const double v = nextUniform(model.generatorB);
    // Written as "not above" so that a tie gives 1.
    const std::int32_t newSpin = v > model.flipTable.upProbability[upNeighbours] ? 0 : 1;
    if (newSpin != spin(lattice, i, j)) {
        setSpin(lattice, i, j, newSpin);
        spinChanged(i, j);
    }

    ++counters.attemptCount;
    if (counters.attemptCount % counters.measurementInterval != 0) return false;
    counters.mcsCount = counters.attemptCount / sites;
    if (counters.mcsCount == model.params.equilibrationMcs && model.params.equilibrationMcs != 0 &&
        counters.equilibrationState == EquilibrationState::NotReached)
        counters.equilibrationState = EquilibrationState::ClearPending;
    return true;
}

} // namespace ferokin
