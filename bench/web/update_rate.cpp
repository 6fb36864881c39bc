// Update attempts per second of the engine, as the run loop makes them (the spins
// stored, the view brought up to date only at the measurements shown), on a 100 x 100 lattice at T
// = 2.269: the same source built natively and for WebAssembly (node), so that scripts/web-perf.sh
// can set the two side by side in one run. Prints millions of attempts per second.
//   update_rate [seconds]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "model/flip_table.h"
#include "model/initial_lattice.h"
#include "model/model_state.h"
#include "model/update_step.h"

namespace {

constexpr int side = 100;
constexpr int sites = side * side;

ferokin::Model model;

void prepare() {
    model.lattice.width = side;
    model.lattice.height = side;
    model.params.temperature = 2.269;
    model.params.externalField = 0.0;
    model.params.coupling2 = 2;
    model.params.measurementsPerMcs = 1;
    ferokin::seedGenerator(model.generator, 0, 0);
    ferokin::fillInitialLattice(model.lattice, model.generator, 0.5);
    ferokin::rebuildFlipTable(model.flipTable, model.params);
    model.counters.runAttempts = 2000000000;
    model.counters.measurementInterval = sites;
    model.counters.attemptCount = 0;
    model.counters.nextMeasurement = sites;
}

// Out of line, as the run loop calls it.
[[gnu::noinline]] bool attemptsToMeasurement() {
    return ferokin::updateToMeasurement(model);
}

// Called through a pointer the optimizer cannot see through: Binaryen ignores
// noinline and would inline the attempts into main, and V8 replaces a function's
// baseline code with its optimized code only at the next call, which main never
// has, so the figure would be the baseline compiler's, not the page's.
bool (*volatile attemptsThrough)() = attemptsToMeasurement;

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    prepare();
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    long long attempts = 0, measurements = 0;
    double elapsed = 0;
    do {
        // One MCS up to its measurement point, as the run loop makes its attempts.
        measurements += attemptsThrough();
        attempts += sites;
        if (model.counters.attemptCount > 1000000000) {
            model.counters.attemptCount = 0;
            model.counters.nextMeasurement = sites;
        }
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < seconds);
    std::printf("%.2f\n", static_cast<double>(attempts) / elapsed / 1e6);
    return measurements < 0; // keeps the measurements from being optimised away
}
