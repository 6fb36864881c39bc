// The update step on a 100 x 100 lattice near the transition, against the same
// arithmetic written out as one bare loop over plain arrays: the difference is what
// the engine's records, functions and drawing services cost per attempt.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "model/flip_table.h"
#include "model/initial_lattice.h"
#include "model/model_state.h"
#include "model/update_step.h"
#include "screen/lattice_view.h"

namespace ferokin {
namespace {

constexpr int side = 100;
constexpr int sites = side * side;
constexpr double criticalTemperature = 2.269;

Model engineModel;
Canvas engineCanvas;

void prepare(Model& model) {
    model.lattice.width = side;
    model.lattice.height = side;
    model.params.temperature = criticalTemperature;
    model.params.externalField = 0.0;
    model.params.coupling2 = 2;
    model.params.measurementsPerMcs = 1;
    model.seedingCount = 0;
    seedGenerators(model.generatorA, model.generatorB, 0, 0);
    fillInitialLattice(model.lattice, model.generatorA, 0.5);
    rebuildFlipTable(model.flipTable, model.params);
    model.counters.runAttempts = 2000000000;
    model.counters.measurementInterval = sites / model.params.measurementsPerMcs;
    model.counters.attemptCount = 0;
}

void BM_EngineUpdateStep(benchmark::State& state) {
    prepare(engineModel);
    std::int64_t measurements = 0;
    for (auto _ : state) {
        for (int k = 0; k < sites; ++k) {
            // As the run loop does it: the attempt, then the changed cell drawn.
            measurements += updateStep(engineModel, [](int i, int j) {
                drawCell(engineCanvas, engineModel.lattice, i, j);
            });
        }
        if (engineModel.counters.attemptCount > 1000000000) engineModel.counters.attemptCount = 0;
    }
    benchmark::DoNotOptimize(measurements);
    state.SetItemsProcessed(state.iterations() * sites);
}
BENCHMARK(BM_EngineUpdateStep)->Unit(benchmark::kMicrosecond);

// --- The same attempt without any abstraction ---

std::int32_t bareCells[side][side];
volatile int runtimeSide = side;
std::uint8_t barePixels[480][640];

void BM_BareLoopUpdateStep(benchmark::State& state) {
    // The same start as the engine's: the fill and the table come from one model.
    static Model start;
    prepare(start);
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            bareCells[i][j] = start.lattice.cells[i][j];
    double table[5];
    for (int n = 0; n < 5; ++n)
        table[n] = start.flipTable.upProbability[n];
    pcg64 engineA = start.generatorA.engine, engineB = start.generatorB.engine;
    std::int32_t attempts = 0;
    // The sizes are read at run time, as the program reads them from its file; as
    // constants they would turn the divisions into multiplications.
    const int width = runtimeSide, height = runtimeSide;
    const std::int32_t siteTotal = width * height;
    const std::int32_t interval = siteTotal;
    std::int64_t measurements = 0;

    for (auto _ : state) {
        for (int step = 0; step < siteTotal; ++step) {
            const double u = static_cast<double>(engineA() >> 11) * 0x1.0p-53;
            const std::int32_t k = static_cast<std::int32_t>(u * static_cast<double>(siteTotal));
            const int i = k % width + 1, j = k / width + 1;
            const int ip = i == width ? 1 : i + 1, im = i == 1 ? width : i - 1;
            const int jp = j == height ? 1 : j + 1, jm = j == 1 ? height : j - 1;
            const std::int32_t n = bareCells[ip - 1][j - 1] + bareCells[im - 1][j - 1] +
                                   bareCells[i - 1][jp - 1] + bareCells[i - 1][jm - 1];
            const double v = static_cast<double>(engineB() >> 11) * 0x1.0p-53;
            const std::int32_t s = v > table[n] ? 0 : 1;
            if (s != bareCells[i - 1][j - 1]) {
                bareCells[i - 1][j - 1] = s;
                const std::uint8_t colour = s == 1 ? 12 : 0;
                for (int py = 6 + 4 * j; py <= 8 + 4 * j; ++py)
                    for (int px = 225 + 4 * i; px <= 227 + 4 * i; ++px)
                        barePixels[py][px] = colour;
            }
            ++attempts;
            measurements += attempts % interval == 0;
        }
        if (attempts > 1000000000) attempts = 0;
    }
    benchmark::DoNotOptimize(measurements);
    benchmark::DoNotOptimize(barePixels);
    state.SetItemsProcessed(state.iterations() * sites);
}
BENCHMARK(BM_BareLoopUpdateStep)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace ferokin
