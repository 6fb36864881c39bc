#pragma once
#include <algorithm>
#include <type_traits>

#include "model/model_state.h"

namespace ferokin {

// For updateStep: no call for a changed spin. The new value is stored without a test,
// and whoever shows the lattice compares it with the screen later (the run loop at
// the measurement points it shows): drawing a square at a random place of the
// screen, after a branch the processor cannot predict, costs more than the attempt.
struct SpinsOnly {
    void operator()(int, int) const {}
};

// The lattice's sides as attemptUpdate draws sites on them: with the bottom halves
// below which indexFromBits refuses a side's 16 bits, 2^16 mod the side, worked out
// once for a loop of attempts. Below the side is the quick test, below the remainder
// the exact one, and the remainder is less than the side: one test each is the same
// as siteFromBits's two, without its division or its second branch, which cost the
// browser build's compiler registers for the attempt's own values.
struct SiteSides {
    std::uint32_t width, height;
    std::uint32_t refusedBelowI, refusedBelowJ;
};
inline SiteSides siteSidesOf(const Lattice& lattice) {
    const auto width = static_cast<std::uint32_t>(lattice.width);
    const auto height = static_cast<std::uint32_t>(lattice.height);
    return {width, height, 0x10000u % width, 0x10000u % height};
}

// One heat-bath update attempt at a random site of a width x height lattice (the
// sides passed in, so that a loop of attempts reads them once: stores into the cells
// could otherwise be the lattice's own sides for all the compiler knows).
// `spinChanged(i, j)` is called when the spin at (i, j) took a new value, unless it
// is SpinsOnly. `sideOfOne` false promises that neither side is 1, and saves the
// two tests for it. Always inlined: called by reference to the generator, the
// generator would stay in memory, and the browser build's compiler, left to itself,
// calls it.
template <bool sideOfOne = true, class SpinChanged>
[[gnu::always_inline]] inline void attemptUpdate(Lattice& lattice, SiteSides sides,
                                                 const FlipTable& table, RandomGenerator& generator,
                                                 SpinChanged&& spinChanged) {
    // The site from the low half of one word: i from its low 16 bits, j from the next
    // 16, each exactly uniform; a word refused for either is replaced whole, so that
    // the acceptance comes from the word that chose the site, whose high half is
    // independent of the low one.
    const std::uint32_t width = sides.width, height = sides.height;
    std::uint64_t word = 0;
    std::uint32_t pi = 0, pj = 0;
    do {
        word = nextWord(generator);
        pi = (static_cast<std::uint32_t>(word) & 0xFFFFu) * width;
        pj = (static_cast<std::uint32_t>(word) >> 16) * height;
    } while (((pi & 0xFFFFu) < sides.refusedBelowI) | ((pj & 0xFFFFu) < sides.refusedBelowJ));
    const std::uint32_t i0 = pi >> 16, j0 = pj >> 16;
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    constexpr int stride = maxLatticeSide;
    Spin* const here = lattice.cells + static_cast<int>(i0) * stride + static_cast<int>(j0);
    // The periodic neighbours as offsets from the site, across the wrap where it lies
    // on an edge. Masks, not conditions: on a small lattice a quarter of the sites lie
    // on an edge, and a compiler that turned the conditions into branches would have
    // the processor mispredict them more often than an attempt takes.
    const int lastI = -static_cast<int>(i0 + 1 == width), firstI = -static_cast<int>(i0 == 0);
    const int lastJ = -static_cast<int>(j0 + 1 == height), firstJ = -static_cast<int>(j0 == 0);
    const int right = stride - (lastI & (w * stride));
    const int left = (firstI & (w * stride)) - stride;
    const int down = 1 - (lastJ & h);
    const int up = (firstJ & h) - 1;

    // On a side of 1 the site is its own neighbour both ways along it; that bond's
    // energy is the constant s s = 1, so it must carry no field: the pair counts as
    // one up and one down neighbour, which cancel.
    const std::int32_t upNeighbours = (sideOfOne && w == 1 ? 1 : here[right] + here[left]) +
                                      (sideOfOne && h == 1 ? 1 : here[down] + here[up]);

    const auto v = static_cast<std::uint32_t>(word >> 32);
    const std::int32_t newSpin = v < table.upThreshold[upNeighbours] ? 1 : 0;
    if constexpr (std::is_same_v<std::remove_cvref_t<SpinChanged>, SpinsOnly>) {
        *here = static_cast<Spin>(newSpin);
    } else if (newSpin != *here) {
        *here = static_cast<Spin>(newSpin);
        spinChanged(static_cast<int>(i0) + 1, static_cast<int>(j0) + 1);
    }
}

// At a measurement point: the next one's attempt count, mcsCount, and the
// equilibration point flagged where it is reached.
inline void reachMeasurementPoint(Model& model) {
    RunCounters& counters = model.counters;
    counters.nextMeasurement += counters.measurementInterval;
    counters.mcsCount = counters.attemptCount / siteCount(model.lattice);
    if (counters.mcsCount == model.params.equilibrationMcs && model.params.equilibrationMcs != 0 &&
        counters.equilibrationState == EquilibrationState::NotReached)
        counters.equilibrationState = EquilibrationState::ClearPending;
}

// One update attempt, then the measurement-point test; true at a measurement point.
template <class SpinChanged>
bool updateStep(Model& model, SpinChanged&& spinChanged) {
    attemptUpdate(model.lattice, siteSidesOf(model.lattice), model.flipTable, model.generator,
                  spinChanged);
    ++model.counters.attemptCount;
    if (model.counters.attemptCount != model.counters.nextMeasurement) return false;
    reachMeasurementPoint(model);
    return true;
}

// The run loop's attempts: updateStep with SpinsOnly up to the next measurement
// point (true) or the end of the run (false), at least one attempt. The generator is
// kept in a local for the while: in the model, every store into a cell could be its
// state for all the compiler knows, and it would reload it.
template <bool sideOfOne>
bool updateToMeasurementOn(Model& model) {
    RandomGenerator generator = model.generator;
    const SiteSides sides = siteSidesOf(model.lattice);
    // As many attempts as lead to the measurement point or the end, whichever comes
    // first, and one at least: a count down is one register less than two limits.
    const std::int64_t next = model.counters.nextMeasurement;
    const std::int64_t start = model.counters.attemptCount;
    const std::int64_t stop =
        std::min(next, std::max<std::int64_t>(model.counters.runAttempts, start + 1));
    for (std::int64_t n = stop - start; n != 0; --n)
        attemptUpdate<sideOfOne>(model.lattice, sides, model.flipTable, generator, SpinsOnly{});
    const bool measurement = stop == next;
    model.generator = generator;
    model.counters.attemptCount = static_cast<std::int32_t>(stop);
    if (measurement) reachMeasurementPoint(model);
    return measurement;
}

inline bool updateToMeasurement(Model& model) {
    return model.lattice.width == 1 || model.lattice.height == 1
               ? updateToMeasurementOn<true>(model)
               : updateToMeasurementOn<false>(model);
}

} // namespace ferokin
