#include "report/block_statistics.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace ferokin::report {
namespace {

TEST(BlockStatistics, PooledVarianceOfManyBlocksDoesNotDependOnWhereTheMeansLie) {
    // Block means that agree in their leading digits, as e does, would lose the
    // variance of their scatter to rounding in sums of the raw means' squares.
    const std::size_t blocks = 2000;
    std::vector<double> scatter(blocks), spreads(blocks);
    for (std::size_t k = 0; k < blocks; ++k) {
        scatter[k] = 0.001 * static_cast<double>(static_cast<int>(k * 7 % 11) - 5);
        spreads[k] = 0.01 + 0.001 * static_cast<double>(k % 3);
    }
    const Estimate centred = pooledVariance(scatter, spreads);
    ASSERT_TRUE(centred.error);
    for (double offset : {-1.7, 1e3, 1e6}) {
        std::vector<double> means = scatter;
        for (double& m : means)
            m += offset;
        const Estimate shifted = pooledVariance(means, spreads);
        EXPECT_NEAR(shifted.value, centred.value, 1e-9 * centred.value) << offset;
        ASSERT_TRUE(shifted.error);
        EXPECT_NEAR(*shifted.error, *centred.error, 1e-4 * *centred.error) << offset;
    }
}

} // namespace
} // namespace ferokin::report
