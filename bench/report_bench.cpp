// The report's rows from many blocks at one temperature: its time should grow in
// proportion to the records (10 times the records within 15 times the time), since a
// long scan may hold 10^5 blocks or more at a temperature.
#include <benchmark/benchmark.h>

#include <vector>

#include "model/random_generator.h"
#include "report/report_rows.h"

namespace ferokin::report {
namespace {

std::vector<TraceRecord> blocksAtOneTemperature(int count) {
    RandomGenerator g;
    seedGenerator(g, 2269, 0);
    std::vector<TraceRecord> records;
    records.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        RunSummary s;
        s.mcsCount = 1000;
        s.measurementCount = 1000;
        s.temperature = 2.269;
        s.meanMagnetization = 0.6 + 0.2 * (nextUniform(g) - 0.5);
        s.magnetizationSpread = 0.05 + 0.01 * nextUniform(g);
        s.meanEnergy = -1.43 + 0.01 * (nextUniform(g) - 0.5);
        s.energySpread = 0.02 + 0.005 * nextUniform(g);
        records.push_back({k + 1, s});
    }
    return records;
}

void rowsOfOneTemperature(benchmark::State& state) {
    const std::vector<TraceRecord> records =
        blocksAtOneTemperature(static_cast<int>(state.range(0)));
    const ScanSetup setup{32, 32, 1};
    for (auto _ : state) {
        const std::vector<ReportRow> rows = buildRows(setup, records);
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
