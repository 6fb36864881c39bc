// The report's rows from many blocks at one temperature: its time should grow in
// proportion to the blocks (10 times the blocks within 15 times the time), since a
// long scan may hold 10^5 blocks or more at a temperature.
#include <benchmark/benchmark.h>

#include <vector>

#include "model/random_generator.h"
#include "report/report_rows.h"

namespace ferokin::report {
namespace {

// Rows of moments.csv, which give every figure a point has (U and the connected chi
// besides those of trace.out).
std::vector<Block> blocksAtOneTemperature(int count) {
    RandomGenerator g;
    seedGenerator(g, 2269, 0);
    std::vector<Block> blocks;
    blocks.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        const double m = 0.6 + 0.2 * (nextUniform(g) - 0.5);
        const double varM = 0.0025 + 0.001 * nextUniform(g);
        const double e = -1.43 + 0.01 * (nextUniform(g) - 0.5);
        const double varE = 0.0004 + 0.0002 * nextUniform(g);
        const double m2 = m * m + varM;
        blocks.push_back(Block{{32, 32, 1},
                               2.269,
                               0.0,
                               1000,
                               0,
                               k + 2,
                               k % 4,
                               m,
                               varM,
                               e,
                               varE,
                               Block::Moments{m, m2, m2 * m2 * 1.2}});
    }
    return blocks;
}

void rowsOfOneTemperature(benchmark::State& state) {
    const std::vector<Block> blocks = blocksAtOneTemperature(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const std::vector<ReportRow> rows = buildRows(blocks);
        benchmark::DoNotOptimize(rows.front().specificHeat);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(rowsOfOneTemperature)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
} // namespace ferokin::report
