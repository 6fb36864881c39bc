// The update step on a 100 x 100 lattice near the transition, against the same
// arithmetic and generator written out as one bare loop over plain arrays (the
// difference is what the engine's records and functions cost per attempt), and
// against the reference loop that bench/batch_rate.sh holds the batch program to.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "model/flip_table.h"
#include "model/initial_lattice.h"
#include "model/model_state.h"
#include "model/update_step.h"

namespace ferokin {
namespace {

constexpr int side = 100;
constexpr int sites = side * side;
constexpr double criticalTemperature = 2.269;

Model engineModel;

void prepare(Model& model) {
    model.lattice.width = side;
    model.lattice.height = side;
    model.params.temperature = criticalTemperature;
    model.params.externalField = 0.0;
    model.params.coupling2 = 2;
    model.params.measurementsPerMcs = 1;
    model.seedingCount = 0;
    seedGenerator(model.generator, 0, 0);
    fillInitialLattice(model.lattice, model.generator, 0.5);
    rebuildFlipTable(model.flipTable, model.params);
    model.counters.runAttempts = 2000000000;
    model.counters.measurementInterval = sites / model.params.measurementsPerMcs;
    model.counters.attemptCount = 0;
    model.counters.nextMeasurement = model.counters.measurementInterval;
}

void BM_EngineUpdateStep(benchmark::State& state) {
    prepare(engineModel);
    std::int64_t measurements = 0;
    for (auto _ : state) {
        // One MCS, up to its measurement point, as the run loop makes its attempts:
        // the spins stored, the view left to the measurement points that are shown.
        measurements += updateToMeasurement(engineModel);
        if (engineModel.counters.attemptCount > 1000000000) {
            engineModel.counters.attemptCount = 0;
            engineModel.counters.nextMeasurement = engineModel.counters.measurementInterval;
        }
    }
    benchmark::DoNotOptimize(measurements);
    state.SetItemsProcessed(state.iterations() * sites);
}
BENCHMARK(BM_EngineUpdateStep)->Unit(benchmark::kMicrosecond);

// --- The same attempt without any abstraction ---

Spin bareCells[maxLatticeSide * maxLatticeSide];
volatile int runtimeSide = side;

void BM_BareLoopUpdateStep(benchmark::State& state) {
    // The same start as the engine's: the fill and the table come from one model.
    static Model start;
    prepare(start);
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            bareCells[i * maxLatticeSide + j] =
                static_cast<Spin>(spin(start.lattice, i + 1, j + 1));
    std::uint64_t table[5];
    for (int n = 0; n < 5; ++n)
        table[n] = start.flipTable.upThreshold[n];
    StreamEngine engine = start.generator.engine;
    std::int32_t attempts = 0;
    // The sizes are read at run time, as the program reads them from its file; as
    // constants they would turn the multiplications and tests into constants too.
    const auto width = static_cast<std::uint32_t>(runtimeSide);
    const auto height = static_cast<std::uint32_t>(runtimeSide);
    const std::uint32_t refusedBelowI = 0x10000 % width, refusedBelowJ = 0x10000 % height;
    const std::int32_t interval = static_cast<std::int32_t>(width * height);
    std::int32_t nextMeasurement = interval;
    std::int64_t measurements = 0;

    for (auto _ : state) {
        for (int step = 0; step < sites; ++step) {
            std::uint32_t i, j;
            std::uint64_t word;
            for (;;) {
                word = engine();
                const auto bits = static_cast<std::uint32_t>(word);
                const std::uint32_t pi = (bits & 0xFFFF) * width, pj = (bits >> 16) * height;
                if ((pi & 0xFFFF) >= refusedBelowI && (pj & 0xFFFF) >= refusedBelowJ) {
                    i = pi >> 16;
                    j = pj >> 16;
                    break;
                }
            }
            const int w = static_cast<int>(width), h = static_cast<int>(height);
            Spin* const here =
                bareCells + static_cast<int>(i) * maxLatticeSide + static_cast<int>(j);
            const int lastI = -static_cast<int>(i + 1 == width), firstI = -static_cast<int>(i == 0);
            const int lastJ = -static_cast<int>(j + 1 == height),
                      firstJ = -static_cast<int>(j == 0);
            const int right = maxLatticeSide - (lastI & (w * maxLatticeSide));
            const int left = (firstI & (w * maxLatticeSide)) - maxLatticeSide;
            const int down = 1 - (lastJ & h);
            const int up = (firstJ & h) - 1;
            const std::int32_t n = here[right] + here[left] + here[down] + here[up];
            *here = (word >> 32) < table[n] ? 1 : 0;
            ++attempts;
            if (attempts == nextMeasurement) {
                nextMeasurement += interval;
                ++measurements;
            }
        }
        if (attempts > 1000000000) attempts = 0, nextMeasurement = interval;
    }
    benchmark::DoNotOptimize(measurements);
    benchmark::DoNotOptimize(bareCells);
    state.SetItemsProcessed(state.iterations() * sites);
}
BENCHMARK(BM_BareLoopUpdateStep)->Unit(benchmark::kMicrosecond);

// --- The rule as fast as it goes: the reference for the batch program ---

// One 64-bit draw of a 64-bit generator per attempt (32 bits for the site, 32 for
// the acceptance), the site's two indices by multiply-shift, one byte a spin in a
// flat array, and nothing drawn: what the heat-bath rule costs on this machine.
std::uint8_t flatSpins[sites];

void BM_ReferenceLoop(benchmark::State& state) {
    static Model start;
    prepare(start);
    const auto width = static_cast<std::uint32_t>(runtimeSide);
    const auto height = static_cast<std::uint32_t>(runtimeSide);
    for (std::uint32_t j = 0; j < height; ++j)
        for (std::uint32_t i = 0; i < width; ++i)
            flatSpins[j * width + i] = static_cast<std::uint8_t>(
                spin(start.lattice, static_cast<int>(i) + 1, static_cast<int>(j) + 1));
    std::uint64_t table[5];
    for (int n = 0; n < 5; ++n)
        table[n] = start.flipTable.upThreshold[n];
    pcg64_once_insecure engine(42, 54);
    const std::uint32_t rejectI = 0x10000 % width, rejectJ = 0x10000 % height;
    std::int64_t changes = 0;
    for (auto _ : state) {
        for (int step = 0; step < sites; ++step) {
            std::uint64_t bits;
            std::uint32_t pi, pj;
            do {
                bits = engine();
                pi = static_cast<std::uint32_t>(bits & 0xFFFF) * width;
                pj = static_cast<std::uint32_t>(bits >> 16 & 0xFFFF) * height;
            } while ((pi & 0xFFFF) < rejectI || (pj & 0xFFFF) < rejectJ);
            const std::uint32_t i = pi >> 16, j = pj >> 16;
            const std::uint32_t row = j * width;
            const std::uint32_t up = (j == 0 ? (height - 1) * width : row - width) + i;
            const std::uint32_t down = (j + 1 == height ? 0 : row + width) + i;
            const std::uint32_t left = i == 0 ? row + width - 1 : row + i - 1;
            const std::uint32_t right = i + 1 == width ? row : row + i + 1;
            const std::uint32_t n =
                flatSpins[up] + flatSpins[down] + flatSpins[left] + flatSpins[right];
            const std::uint8_t s = (bits >> 32) < table[n] ? 1 : 0;
            changes += s != flatSpins[row + i];
            flatSpins[row + i] = s;
        }
    }
    benchmark::DoNotOptimize(changes);
    state.SetItemsProcessed(state.iterations() * sites);
}
BENCHMARK(BM_ReferenceLoop)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace ferokin
