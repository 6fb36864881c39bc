// The analysis screens' computations and a full redraw, against the budget of one
// display frame (16 ms) per redraw.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "analysis/spatial_correlation_screen.h"
#include "analysis/time_correlation.h"
#include "analysis/time_correlation_screen.h"
#include "model/random_generator.h"
#include "platform/memory/memory_screen.h"

namespace ferokin {
namespace {

// A full history of a fluctuating magnetization.
std::unique_ptr<MagHistory> fullHistory() {
    auto history = std::make_unique<MagHistory>();
    RandomGenerator g;
    seedGenerator(g, 4711, 0);
    double m = 0.5;
    for (float& value : history->values) {
        m = std::clamp(m + 0.05 * (0.2 - m) + 0.1 * (nextUniform(g) - 0.5), -1.0, 1.0);
        value = static_cast<float>(m);
    }
    return history;
}

std::unique_ptr<Lattice> randomLattice(int side) {
    auto lattice = std::make_unique<Lattice>();
    lattice->width = lattice->height = side;
    RandomGenerator g;
    seedGenerator(g, 99, 0);
    for (int i = 1; i <= side; ++i)
        for (int j = 1; j <= side; ++j)
            setSpin(*lattice, i, j, nextUniform(g) < 0.5 ? 1 : 0);
    return lattice;
}

// The sums of one redraw: 400 lags over up to 49600 origins.
void timeCorrelationSums(benchmark::State& state) {
    const auto history = fullHistory();
    const int lagStep = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const TimeCorrelation result =
            computeTimeCorrelation(*history, historyCapacity, lagStep, 10);
        benchmark::DoNotOptimize(result.relaxationTime);
    }
}
BENCHMARK(timeCorrelationSums)->Arg(1)->Arg(2)->Arg(64)->Unit(benchmark::kMillisecond);

// A whole visit with one redraw, drawing included, on the in-memory screen.
void timeCorrelationVisit(benchmark::State& state) {
    const auto history = fullHistory();
    auto screen = std::make_unique<MemoryScreen>();
    screen->setVideoMode();
    const int pluses = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int k = 0; k < pluses; ++k)
            screen->typeKeys("+");
        screen->typeKeys(" ");
        showTimeCorrelation(screen->services(), *history, historyCapacity, 10);
    }
}
BENCHMARK(timeCorrelationVisit)->Arg(0)->Unit(benchmark::kMillisecond);

// A visit on the largest lattice: 101 offsets x 2 x 10^4 products, then the bars.
void spatialCorrelationVisit(benchmark::State& state) {
    const auto lattice = randomLattice(100);
    const auto direction =
        state.range(0) == 0 ? CorrelationDirection::Diagonal : CorrelationDirection::Axial;
    auto screen = std::make_unique<MemoryScreen>();
    screen->setVideoMode();
    for (auto _ : state) {
        screen->typeKeys(" ");
        showSpatialCorrelation(screen->services(), *lattice, 0.0, direction);
    }
    state.SetLabel(state.range(0) == 0 ? "diagonal" : "axial");
}
BENCHMARK(spatialCorrelationVisit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ferokin
