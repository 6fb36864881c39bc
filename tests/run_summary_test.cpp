#include "model/run_summary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "model/measurement_stores.h"

namespace ferokin {
namespace {

struct Samples {
    const char* name;
    std::vector<double> m, e; // added in turn, m[k] with e[k]
    double magnetizationSpread, energySpread;
};

RunSummary summaryOf(const Samples& s) {
    auto history = std::make_unique<MagHistory>();
    RunStatistics statistics;
    for (std::size_t k = 0; k < s.m.size(); ++k)
        addSample(*history, statistics, s.m[k], s.e[k]);
    return computeRunSummary(statistics, RunCounters{}, ModelParams{});
}

// The spreads come out of sums that do not cancel: a lattice that never changed has
// none, however large its energy (the sums of squares of e = -2 J per spin gave 11.3137
// for 1000 samples of a coupling of 357913941), and a spread small against its mean
// is found whole.
TEST(RunSummary, SpreadsOfSamplesFarFromZero) {
    const auto repeated = [](double value, int count) {
        return std::vector<double>(static_cast<std::size_t>(count), value);
    };
    const auto alternating = [](double centre, double half, int count) {
        std::vector<double> values;
        for (int k = 0; k < count; ++k)
            values.push_back(k % 2 == 0 ? centre - half : centre + half);
        return values;
    };
    const Samples cases[] = {
        {"an unchanged lattice of the largest coupling the heat-bath table takes",
         repeated(1.0, 1000), repeated(-715827882.0, 1000), 0.0, 0.0},
        {"an unchanged lattice of J = 49", repeated(1.0, 49), repeated(-98.0, 49), 0.0, 0.0},
        {"an unchanged lattice at an odd magnetization", repeated(0.1, 37), repeated(-1.7, 37), 0.0,
         0.0},
        {"a spread a millionth of the mean", alternating(0.5, 1e-6, 1000),
         alternating(-1e6, 0.5, 1000), 1e-6, 0.5},
    };
    for (const Samples& c : cases) {
        SCOPED_TRACE(c.name);
        const RunSummary summary = summaryOf(c);
        // Exactly 0 where the samples are alike.
        EXPECT_NEAR(summary.magnetizationSpread, c.magnetizationSpread,
                    1e-9 * c.magnetizationSpread);
        EXPECT_NEAR(summary.energySpread, c.energySpread, 1e-9 * c.energySpread);
        EXPECT_NEAR(summary.meanEnergy, c.e.front() + c.energySpread,
                    1e-12 * std::fabs(c.e.front()));
    }
}

} // namespace
} // namespace ferokin
