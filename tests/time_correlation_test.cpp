#include "analysis/time_correlation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "analysis_screen_support.h"
#include "case_names.h"

namespace ferokin {
namespace {

// The sums as written: one lag after the other, each over the origins in order.
struct Reference {
    int lagCount = 0;
    int originCount = 0;
    double mean = 0.0;
    double variance = 0.0;
    double correlation[maxLagCount] = {};
    double relaxationTime = 0.0;
};

Reference reference(const MagHistory& h, int n, int lagStep, int measurementsPerMcs) {
    Reference r;
    r.lagCount = std::min(n / 2, 400);
    r.originCount = n - lagStep * r.lagCount;
    if (r.lagCount == 0) return r;
    const int n0 = r.originCount;
    double s1 = 0.0, s2 = 0.0;
    for (int i = 1; i <= n0; ++i) {
        s1 += h.values[i - 1];
        s2 += static_cast<double>(h.values[i - 1]) * h.values[i - 1];
    }
    r.mean = s1 / n0;
    r.variance = s2 / n0 - r.mean * r.mean;
    double a = 0.0;
    bool counting = true;
    for (int j = 0; j < r.lagCount; ++j) {
        double c = 0.0;
        for (int i = 1; i <= n0; ++i)
            c += static_cast<double>(h.values[i - 1]) * h.values[i + j * lagStep - 1];
        r.correlation[j] = c / n0 - r.mean * r.mean;
        if (r.variance <= 0) continue; // compared only where there is a spread
        if (r.correlation[j] < 0) counting = false;
        if (counting) a += r.correlation[j] / r.variance;
    }
    r.relaxationTime = lagStep * a / measurementsPerMcs;
    return r;
}

struct SumCase {
    int n;
    int lagStep;
};

std::string nameOf(const SumCase& c) {
    return std::to_string(c.n) + "Samples_LagStep" + std::to_string(c.lagStep);
}
void PrintTo(const SumCase& c, std::ostream* os) {
    *os << nameOf(c);
}

class TimeCorrelationSums : public ::testing::TestWithParam<SumCase> {};

TEST_P(TimeCorrelationSums, AreTheInOrderSumsToTheLastBit) {
    const auto [n, lagStep] = GetParam();
    for (const double level : {0.2, -0.7}) {
        const auto history = noisyHistory(n, level);
        const TimeCorrelation result = computeTimeCorrelation(*history, n, lagStep, 3);
        const Reference expected = reference(*history, n, lagStep, 3);
        ASSERT_EQ(result.lagCount, expected.lagCount);
        ASSERT_EQ(result.originCount, expected.originCount);
        EXPECT_EQ(result.mean, expected.mean);
        EXPECT_EQ(result.variance, expected.variance);
        for (int j = 0; j < expected.lagCount; ++j)
            ASSERT_EQ(result.correlation[j], expected.correlation[j]) << "lag index " << j;
        if (expected.originCount == 1) {
            // A single origin has no spread: its variance is exactly 0.
            EXPECT_EQ(result.variance, 0.0);
            EXPECT_FALSE(result.hasSpread);
            EXPECT_EQ(result.relaxationTime, 0.0);
            continue;
        }
        ASSERT_TRUE(result.hasSpread);
        EXPECT_EQ(result.relaxationTime, expected.relaxationTime);
        EXPECT_EQ(result.correlation[0], result.variance); // the plot's first point is +1
    }
}

// The longest history at the finest, the coarsest and an odd lag step; 400 lags of
// a single origin (lag step 2) and of 600; 399, 16 and 18 lags; one lag of one origin.
INSTANTIATE_TEST_SUITE_P(Lags, TimeCorrelationSums,
                         ::testing::Values(SumCase{50000, 1}, SumCase{50000, 64}, SumCase{50000, 3},
                                           SumCase{801, 2}, SumCase{1000, 1}, SumCase{799, 1},
                                           SumCase{33, 1}, SumCase{37, 1}, SumCase{2, 1}),
                         NameOfCase{});

TEST(TimeCorrelation, TooShortAHistoryHasNoLag) {
    for (const int n : {0, 1}) {
        const auto history = noisyHistory(n);
        const TimeCorrelation result = computeTimeCorrelation(*history, n, 1, 1);
        EXPECT_EQ(result.lagCount, 0) << "n = " << n;
        EXPECT_EQ(result.relaxationTime, 0.0) << "n = " << n;
    }
}

TEST(TimeCorrelation, RelaxationSumStopsBeforeTheFirstNegativeLagAndNotAtZero) {
    // Period 12 with C = 1, 0, 1/3, -1/3, ... (times the variance 1): the zero is
    // summed, the third term too, and nothing from the first negative one on, though
    // later lags are positive again.
    const int pattern[12] = {1, 1, 1, 1, -1, 1, -1, 1, -1, -1, -1, -1};
    auto history = std::make_unique<MagHistory>();
    const int n = 1600; // N0 = 1200, a whole number of periods: mean 0
    for (int k = 0; k < n; ++k)
        history->values[k] = static_cast<float>(pattern[k % 12]);
    const TimeCorrelation result = computeTimeCorrelation(*history, n, 1, 1);
    EXPECT_EQ(result.variance, 1.0);
    EXPECT_EQ(result.correlation[0], 1.0);
    EXPECT_EQ(result.correlation[1], 0.0);
    EXPECT_DOUBLE_EQ(result.correlation[2], 1.0 / 3);
    EXPECT_DOUBLE_EQ(result.correlation[3], -1.0 / 3);
    EXPECT_DOUBLE_EQ(result.correlation[10], 1.0 / 3);
    EXPECT_DOUBLE_EQ(result.relaxationTime, 4.0 / 3.0);
    EXPECT_EQ(computeTimeCorrelation(*history, n, 1, 4).relaxationTime, result.relaxationTime / 4);
}

struct FlatCase {
    float value;
    int n;
};

std::string nameOf(const FlatCase& c) {
    return std::to_string(c.n) + "SamplesAt" + nameOfNumber(c.value);
}
void PrintTo(const FlatCase& c, std::ostream* os) {
    *os << nameOf(c);
}

class TimeCorrelationWithoutSpread : public ::testing::TestWithParam<FlatCase> {};

TEST_P(TimeCorrelationWithoutSpread, HasARelaxationTimeOfZero) {
    const auto [value, n] = GetParam();
    auto history = std::make_unique<MagHistory>();
    std::fill(history->values, history->values + n, value);
    const TimeCorrelation result = computeTimeCorrelation(*history, n, 1, 1);
    EXPECT_FALSE(result.hasSpread) << "variance " << result.variance;
    EXPECT_EQ(result.relaxationTime, 0.0);
}

// All equal: exactly no variance (1, -1, 0) or a rounding residue of either sign.
INSTANTIATE_TEST_SUITE_P(Flat, TimeCorrelationWithoutSpread,
                         ::testing::Values(FlatCase{1.0f, 50000}, FlatCase{-1.0f, 50000},
                                           FlatCase{0.0f, 50000}, FlatCase{0.592f, 50000},
                                           FlatCase{0.383754f, 50000}, FlatCase{-0.8444f, 26540},
                                           FlatCase{0.2f, 3}),
                         NameOfCase{});

TEST(TimeCorrelation, FlatCasesIncludeRoundingResiduesOfBothSigns) {
    // Guards the table above: without these the threshold would go untested.
    auto history = std::make_unique<MagHistory>();
    std::fill(history->values, history->values + 50000, 0.592f);
    EXPECT_LT(computeTimeCorrelation(*history, 50000, 1, 1).variance, 0.0);
    std::fill(history->values, history->values + 26540, -0.8444f);
    EXPECT_GT(computeTimeCorrelation(*history, 26540, 1, 1).variance, 0.0);
}

} // namespace
} // namespace ferokin
