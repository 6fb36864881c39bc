// ferokin-report on a directory whose trace.out or moments.csv holds 10^5 or 10^6 runs
// at one temperature, from the reading of the files to the last one written: ten times
// the runs should take at most 15 times as long (the report's time grows in proportion
// to the blocks). Run with --benchmark_filter=reportOfFiles.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "formats/trace_record.h"
#include "model/random_generator.h"
#include "report/report.h"
#include "test_support.h"

namespace ferokin::report {
namespace {

// `count` runs of 1000 measurements at T = 2.269 on 32 x 32, their means scattered as
// blocks of a long chain are, in trace.out (with the header ferokin.inp) or moments.csv.
void writeScan(const std::string& directory, int count, bool moments) {
    RandomGenerator g;
    seedGenerator(g, 2269, 0);
    std::ofstream out(directory + (moments ? "/moments.csv" : "/trace.out"));
    if (moments)
        out << "L,M,J,T,H,seed,chain,measurements,m,abs_m,m2,m4,e,e2\n";
    else
        std::ofstream(directory + "/ferokin.inp") << "32 32\n1\n1.0\n2.269 0.0\n1000 0 1\nAUT\n";
    char record[traceRecordLength + 1];
    char row[512];
    for (int k = 0; k < count; ++k) {
        const double m = 0.6 + 0.2 * (nextUniform(g) - 0.5);
        const double varM = 0.0025 + 0.001 * nextUniform(g);
        const double e = -1.43 + 0.01 * (nextUniform(g) - 0.5);
        const double varE = 0.0004 + 0.0002 * nextUniform(g);
        if (moments) {
            const double m2 = m * m + varM;
            std::snprintf(row, sizeof row,
                          "32,32,1,2.2690000000000001,0,7,%d,1000,%.17g,%.17g,%.17g,%.17g,%.17g,"
                          "%.17g\n",
                          k % 8, m, m, m2, m2 * m2 * 1.2, e, e * e + varE);
            out << row;
        } else {
            RunSummary s;
            s.mcsCount = 1000;
            s.measurementCount = 1000;
            s.temperature = 2.269;
            s.meanMagnetization = m;
            s.magnetizationSpread = std::sqrt(varM);
            s.meanEnergy = e;
            s.energySpread = std::sqrt(varE);
            formatTraceRecord(s, record);
            out << record << '\n';
        }
    }
}

void reportOfFiles(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool moments = state.range(1) != 0;
    TemporaryDirectory directory;
    writeScan(directory.path(), count, moments);
    for (auto _ : state) {
        std::ostringstream warnings;
        ReportOutcome outcome;
        std::string error;
        if (!writeReport({directory.path()}, directory.path(), {}, warnings, outcome, error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(outcome.written.size());
    }
    state.SetLabel(moments ? "moments.csv" : "trace.out");
}
BENCHMARK(reportOfFiles)
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({100000, 1})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
} // namespace ferokin::report
