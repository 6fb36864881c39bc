#include "analysis/time_correlation.h"

#include <algorithm>
#include <cassert>
#include <cfloat>

namespace ferokin {
namespace {

// The partners H(k), as doubles, grouped by k mod lagStep and in order within each
// group: the partners of one origin at consecutive lags then lie side by side, so a
// block of lags is read with plain vector loads and the history is converted to
// double once per redraw instead of once per product.
struct PartnerTable {
    double values[historyCapacity]; // position k (from 0) of group r at runStart[r] + k / lagStep
    std::int32_t runStart[maxLagStep]{}; // where the group of remainder r begins
};

void fillPartnerTable(const MagHistory& history, std::int32_t count, std::int32_t lagStep,
                      PartnerTable& table) {
    std::int32_t next = 0;
    for (std::int32_t r = 0; r < lagStep; ++r) {
        table.runStart[r] = next;
        for (std::int32_t k = r; k < count; k += lagStep)
            table.values[next++] = static_cast<double>(history.values[k]);
    }
}

using DoublePair = double __attribute__((vector_size(16)));
constexpr int blockPairs = 8; // accumulator registers of one block
constexpr int blockLags = 2 * blockPairs;

// sums[j - first] = sum over the origins i = 0..N0-1 of H(i) H(i + j lagStep), for
// the blockLags lags from `first`. Every lag has its own accumulator, which adds the
// products in the order of i, so each sum is the one a plain loop over i forms; the
// products of two single-precision values are exact in double. The lags' sums do
// not wait on each other, where one lag after the other waits on every addition.
// Kept out of line: inlined, the accumulators compete for registers with the caller
// and spill.
[[gnu::noinline]] void lagBlock(const PartnerTable& table, std::int32_t originCount,
                                std::int32_t lagStep, std::int32_t first, double* sums) {
    DoublePair acc[blockPairs] = {};
    std::int32_t remainder = 0, run = 0; // origin i = run x lagStep + remainder
    for (std::int32_t i = 0; i < originCount; ++i) {
        // H(i) itself is the table's entry of lag 0.
        const double* origin = table.values + table.runStart[remainder] + run;
        const DoublePair origins = {origin[0], origin[0]};
        for (int p = 0; p < blockPairs; ++p) {
            DoublePair pair;
            __builtin_memcpy(&pair, origin + first + 2 * p, sizeof pair);
            acc[p] += origins * pair;
        }
        if (++remainder == lagStep) {
            remainder = 0;
            ++run;
        }
    }
    for (int p = 0; p < blockPairs; ++p) {
        sums[2 * p] = acc[p][0];
        sums[2 * p + 1] = acc[p][1];
    }
}

// The same sum for a lag past the last whole block.
double lagSum(const MagHistory& history, const PartnerTable& table, std::int32_t originCount,
              std::int32_t lagStep, std::int32_t lag) {
    double sum = 0.0;
    std::int32_t remainder = 0, run = 0;
    for (std::int32_t i = 0; i < originCount; ++i) {
        sum += static_cast<double>(history.values[i]) *
               table.values[table.runStart[remainder] + run + lag];
        if (++remainder == lagStep) {
            remainder = 0;
            ++run;
        }
    }
    return sum;
}

void lagSums(const MagHistory& history, std::int32_t measurementCount, std::int32_t lagCount,
             std::int32_t originCount, std::int32_t lagStep, double* sums) {
    PartnerTable table; // 400 kB of working storage on the stack, for this call only
    fillPartnerTable(history, measurementCount, lagStep, table);
    std::int32_t j = 0;
    for (; j + blockLags <= lagCount; j += blockLags)
        lagBlock(table, originCount, lagStep, j, sums + j);
    for (; j < lagCount; ++j)
        sums[j] = lagSum(history, table, originCount, lagStep, j);
}

} // namespace

TimeCorrelation computeTimeCorrelation(const MagHistory& history, std::int32_t measurementCount,
                                       std::int32_t lagStep, std::int32_t measurementsPerMcs) {
    assert(lagStep >= 1 && lagStep <= maxLagStep && "lag step out of range");
    assert(measurementCount >= 0 && measurementCount <= historyCapacity &&
           "history count out of range");
    TimeCorrelation result;
    result.lagCount = std::min(measurementCount / 2, maxLagCount);
    result.originCount = measurementCount - lagStep * result.lagCount;
    if (result.lagCount == 0) return result;
    assert(result.originCount >= 1 && "no time origin left at this lag step");

    const std::int32_t n0 = result.originCount;
    double s1 = 0.0, s2 = 0.0;
    for (std::int32_t i = 0; i < n0; ++i) {
        const double h = history.values[i];
        s1 += h;
        s2 += h * h;
    }
    const double meanSquare = s2 / n0;
    result.mean = s1 / n0;
    const double squaredMean = result.mean * result.mean;
    result.variance = meanSquare - squaredMean;
    // Rounding in S1, S2 and the two divisions can leave at most about
    // 3 (N0 + 1) half-ulps of S2 / N0 in the variance of a window without spread
    // (an all-equal window leaves thousands of ulps at N0 = 50000, of either sign);
    // a variance within that bound carries no information, and dividing by it would
    // blow the residue up into a meaningless plot.
    const double residue = 2.0 * (n0 + 1.0) * DBL_EPSILON * meanSquare;
    result.hasSpread = result.variance > residue;

    double sums[maxLagCount];
    lagSums(history, measurementCount, result.lagCount, n0, lagStep, sums);

    double area = 0.0; // A: the sum of C(j) / var up to the first negative C(j)
    bool counting = true;
    for (std::int32_t j = 0; j < result.lagCount; ++j) {
        const double c = sums[j] / n0 - squaredMean;
        result.correlation[j] = c;
        if (!result.hasSpread) continue;
        if (c < 0.0) counting = false;
        if (counting) area += c / result.variance;
    }
    result.relaxationTime = static_cast<double>(lagStep) * area / measurementsPerMcs;
    return result;
}

} // namespace ferokin
