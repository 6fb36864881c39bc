#pragma once
#include <type_traits>

#include "model/model_state.h"

namespace ferokin {

// For updateStep: no call for a changed spin. The new value is stored without a test,
// and whoever shows the lattice compares it with the screen later (the run loop at
// each measurement point): drawing a square at a random place of the screen, with a
// branch the processor cannot predict before it, costs more than the attempt.
struct SpinsOnly {
    void operator()(int, int) const {}
};

// One heat-bath update attempt at a random site, then the measurement-point test;
// true at a measurement point. `spinChanged(i, j)` is called when the spin at (i, j)
// took a new value, unless it is SpinsOnly.
template <class SpinChanged>
bool updateStep(Model& model, SpinChanged&& spinChanged) {
    Lattice& lattice = model.lattice;
    RunCounters& counters = model.counters;
    const auto width = static_cast<std::uint32_t>(lattice.width);
    const auto height = static_cast<std::uint32_t>(lattice.height);

    // The site from one 32-bit draw: i from its low half, j from its high half, each
    // exactly uniform; a draw refused for either is replaced whole.
    std::uint32_t i0 = 0, j0 = 0;
    for (;;) {
        const std::uint32_t bits = nextBits(model.generatorA);
        if (indexFromBits(bits, width, i0) && indexFromBits(bits >> 16, height, j0)) break;
    }
    const int i = static_cast<int>(i0) + 1;
    const int j = static_cast<int>(j0) + 1;

    // On a side of 1 the site is its own neighbour both ways along it; that bond's
    // energy is the constant s s = 1, so it must carry no field: the pair counts as
    // one up and one down neighbour, which cancel.
    const std::int32_t upNeighbours =
        (width == 1 ? 1
                    : spin(lattice, nextIndex(i, lattice.width), j) +
                          spin(lattice, previousIndex(i, lattice.width), j)) +
        (height == 1 ? 1
                     : spin(lattice, i, nextIndex(j, lattice.height)) +
                           spin(lattice, i, previousIndex(j, lattice.height)));

    // Drawn on every attempt, so that the acceptance stream never depends on the sites.
    const std::uint32_t v = nextBits(model.generatorB);
    const std::int32_t newSpin = v < model.flipTable.upThreshold[upNeighbours] ? 1 : 0;
    if constexpr (std::is_same_v<std::remove_cvref_t<SpinChanged>, SpinsOnly>) {
        setSpin(lattice, i, j, newSpin);
    } else if (newSpin != spin(lattice, i, j)) {
        setSpin(lattice, i, j, newSpin);
        spinChanged(i, j);
    }

    ++counters.attemptCount;
    if (counters.attemptCount != counters.nextMeasurement) return false;
    counters.nextMeasurement += counters.measurementInterval;
    counters.mcsCount = counters.attemptCount / siteCount(lattice);
    if (counters.mcsCount == model.params.equilibrationMcs && model.params.equilibrationMcs != 0 &&
        counters.equilibrationState == EquilibrationState::NotReached)
        counters.equilibrationState = EquilibrationState::ClearPending;
    return true;
}

} // namespace ferokin
