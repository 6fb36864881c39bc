#include "report/block_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

#include "report/report_rows.h"

namespace ferokin::report {
namespace {

TEST(BlockStatistics, PooledVarianceOfManyBlocksDoesNotDependOnWhereTheMeansLie) {
    // Block means that agree in their leading digits, as e does, would lose the
    // variance of their scatter to rounding in sums of the raw means' squares.
    const std::size_t blocks = 2000;
    std::vector<double> scatter(blocks), variances(blocks), weights(blocks);
    for (std::size_t k = 0; k < blocks; ++k) {
        scatter[k] = 0.001 * static_cast<double>(static_cast<int>(k * 7 % 11) - 5);
        const double spread = 0.01 + 0.001 * static_cast<double>(k % 3);
        variances[k] = spread * spread;
        weights[k] = 400.0 + static_cast<double>(k % 5) * 100.0;
    }
    const Estimate centred = pooledVariance(weights, scatter, variances);
    ASSERT_TRUE(centred.error);
    for (double offset : {-1.7, 1e3, 1e6}) {
        std::vector<double> means = scatter;
        for (double& m : means)
            m += offset;
        const Estimate shifted = pooledVariance(weights, means, variances);
        EXPECT_NEAR(shifted.value, centred.value, 1e-9 * centred.value) << offset;
        ASSERT_TRUE(shifted.error);
        EXPECT_NEAR(*shifted.error, *centred.error, 1e-4 * *centred.error) << offset;
        const Estimate mean = blockMean(weights, means);
        EXPECT_NEAR(mean.value - offset, blockMean(weights, scatter).value, 1e-9) << offset;
    }
}

// The figures of blocks given sample by sample, against the same figures computed
// over all their samples at once.
TEST(BlockStatistics, BlocksOfUnequalLengthGiveTheFiguresOfAllTheirSamples) {
    const std::vector<std::vector<double>> cases[] = {
        {{1.0, 2.0, 3.0}, {4.0}, {0.5, 0.5, 1.5, 2.5, -1.0}},
        {{-1.7, -1.71}, {-1.69, -1.72, -1.7, -1.68}},
        {{0.3}, {0.9, 0.7}, {0.2, 0.4, 0.6, 0.8, 1.0, 1.2}, {0.5, 0.5, 0.5}},
    };
    for (const auto& samples : cases) {
        std::vector<double> weights, means, variances, all;
        for (const std::vector<double>& block : samples) {
            const double n = static_cast<double>(block.size());
            const double mean = std::accumulate(block.begin(), block.end(), 0.0) / n;
            double square = 0.0;
            for (double x : block)
                square += (x - mean) * (x - mean);
            weights.push_back(n);
            means.push_back(mean);
            variances.push_back(square / n);
            all.insert(all.end(), block.begin(), block.end());
        }
        const double n = static_cast<double>(all.size());
        const double mean = std::accumulate(all.begin(), all.end(), 0.0) / n;
        double square = 0.0;
        for (double x : all)
            square += (x - mean) * (x - mean);
        EXPECT_NEAR(blockMean(weights, means).value, mean, 1e-12);
        EXPECT_NEAR(pooledVariance(weights, means, variances).value, square / n, 1e-12);
    }
}

TEST(BlockStatistics, ErrorOfEqualBlocksIsTheStandardErrorOfTheirMeans) {
    // Means 1, 2, 6: standard deviation sqrt(7), over sqrt(3).
    const Estimate e = blockMean({10.0, 10.0, 10.0}, {1.0, 2.0, 6.0});
    EXPECT_DOUBLE_EQ(e.value, 3.0);
    ASSERT_TRUE(e.error);
    EXPECT_NEAR(*e.error, std::sqrt(7.0 / 3.0), 1e-12);
    EXPECT_FALSE(blockMean({10.0}, {1.0}).error); // a single block has no scatter
}

TEST(BlockStatistics, BinderCumulantOfKnownDistributions) {
    // Each block's <m^2> and <m^4> from the distribution of m in it, m of scale 0.7
    // (U does not depend on the scale), in blocks of different lengths.
    const struct {
        const char* name;
        double m2, m4; // for m of scale 1
        double u;
    } cases[] = {
        {"two sharp peaks at +-m (the ordered state)", 1.0, 1.0, 2.0 / 3.0},
        {"a Gaussian (the disordered state)", 1.0, 3.0, 0.0},
        {"uniform on [-1, 1]", 1.0 / 3.0, 1.0 / 5.0, 0.4},
    };
    for (const auto& c : cases) {
        const double scale = 0.7;
        const std::vector<double> weights{100.0, 250.0, 400.0};
        const std::vector<double> m2(3, c.m2 * scale * scale), m4(3, c.m4 * std::pow(scale, 4));
        const Estimate u = binderCumulant(weights, m2, m4);
        EXPECT_NEAR(u.value, c.u, 1e-12) << c.name;
        ASSERT_TRUE(u.error) << c.name;
        EXPECT_NEAR(*u.error, 0.0, 1e-12) << c.name; // blocks that agree
    }
}

// An autoregressive series x_(t+1) = rho x_t + sqrt(1 - rho^2) g_t of unit variance,
// with integrated autocorrelation time (1 + rho) / (2 (1 - rho)), its Gaussian steps
// from a generator of our own so that the series is the same on every machine.
std::vector<double> correlatedSeries(double rho, std::size_t length, std::uint64_t seed) {
    std::uint64_t state = seed;
    const auto uniform = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (static_cast<double>(state >> 11) + 0.5) / 9007199254740992.0;
    };
    std::vector<double> x(length);
    double value = 0.0;
    for (std::size_t t = 0; t < length + 1000; ++t) { // the first 1000 settle
        const double g =
            std::sqrt(-2.0 * std::log(uniform())) * std::cos(6.283185307179586 * uniform());
        value = rho * value + std::sqrt(1.0 - rho * rho) * g;
        if (t >= 1000) x[t - 1000] = value;
    }
    return x;
}

// Blocks of one chain cut from the series, as moments.csv rows would give them: m the
// series scaled into [-1, 1] about 0.5, e another series about -1.5.
std::vector<Block> blocksOf(double rho, std::size_t length, int count) {
    const std::vector<double> m = correlatedSeries(rho, length * count, 7);
    const std::vector<double> e = correlatedSeries(rho, length * count, 11);
    std::vector<Block> blocks;
    for (int k = 0; k < count; ++k) {
        double sm = 0, sa = 0, s2 = 0, s4 = 0, se = 0, se2 = 0;
        for (std::size_t t = k * length; t < (k + 1) * length; ++t) {
            const double x = 0.5 + 0.1 * m[t], y = -1.5 + 0.05 * e[t];
            sm += x, sa += std::abs(x), s2 += x * x, s4 += x * x * x * x, se += y, se2 += y * y;
        }
        const double n = static_cast<double>(length);
        blocks.push_back(Block{{16, 16, 1},
                               2.5,
                               0.0,
                               static_cast<std::int64_t>(length),
                               0,
                               k + 2,
                               0,
                               sm / n,
                               s2 / n - sm / n * sm / n,
                               se / n,
                               se2 / n - se / n * se / n,
                               Block::Moments{sa / n, s2 / n, s4 / n}});
    }
    return blocks;
}

TEST(BlockStatistics, ShortBlocksAreFlaggedOnCorrelatedSamplesAndNotOnIndependentOnes) {
    const struct {
        const char* name;
        double rho;
        std::size_t length;
        bool shortBlocks;
    } cases[] = {
        // tau = 49.5 measurements: blocks of 4 tau and of 1 tau
        {"blocks of 200 measurements, tau 49.5", 0.98, 200, true},
        {"blocks of 50 measurements, tau 49.5", 0.98, 50, true},
        // tau = 9.5: blocks of 105 tau, and of 15 tau, where the scatter of 20 blocks
        // makes tau_eff come out just above tau: within chance, not flagged
        {"blocks of 1000 measurements, tau 9.5", 0.9, 1000, false},
        {"blocks of 143 measurements, tau 9.5", 0.9, 143, false},
        {"blocks of 200 independent measurements", 0.0, 200, false},
    };
    for (const auto& c : cases) {
        const std::vector<ReportRow> rows = buildRows(blocksOf(c.rho, c.length, 20));
        ASSERT_EQ(rows.size(), 1u) << c.name;
        const ReportRow& r = rows.front();
        ASSERT_TRUE(r.tauEnergy && r.tauMagnetization) << c.name;
        EXPECT_EQ(r.shortBlocks, c.shortBlocks)
            << c.name << ": tau_e " << *r.tauEnergy << ", tau_m " << *r.tauMagnetization;
        // Where the blocks are long, tau_eff is the integrated autocorrelation time
        // within the scatter of 20 blocks (a relative error of about 1 / sqrt(10)).
        const double tau = (1.0 + c.rho) / (2.0 * (1.0 - c.rho));
        if (!c.shortBlocks) {
            EXPECT_NEAR(*r.tauEnergy, tau, 0.6 * tau) << c.name;
            EXPECT_NEAR(*r.tauMagnetization, tau, 0.6 * tau) << c.name;
        }
    }
}

} // namespace
} // namespace ferokin::report
