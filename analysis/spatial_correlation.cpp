#include "analysis/spatial_correlation.h"

#include <cmath>

namespace ferokin {
namespace {

// k (from 1, possibly beyond 1..side) brought back into 1..side.
int wrapped(int k, int side) {
    return ((k - 1) % side + side) % side + 1;
}

} // namespace

std::int32_t maxOffset(const Lattice& lattice, CorrelationDirection direction) {
    return direction == CorrelationDirection::Diagonal ? lattice.height / 2 : lattice.width / 2;
}

double spatialCorrelation(const Lattice& lattice, CorrelationDirection direction, int r) {
    const int width = lattice.width, height = lattice.height;
    if (width < 1 || height < 1) return 0.0;
    // The partner indices of every row and column at this offset, wrapped once here
    // rather than at every site.
    int shiftedI[maxLatticeSide], shiftedJ[maxLatticeSide], backJ[maxLatticeSide];
    for (int i = 1; i <= width; ++i)
        shiftedI[i - 1] = wrapped(i + r, width);
    for (int j = 1; j <= height; ++j) {
        shiftedJ[j - 1] = wrapped(j + r, height);
        backJ[j - 1] = wrapped(j - r, height);
    }
    // Each product (s - 0.5)(t - 0.5) is +-0.25, the product of the +-1 spins over 4,
    // so P is a quarter of a whole-number sum of those spin products, exactly.
    std::int32_t total = 0;
    for (int i = 1; i <= width; ++i) {
        const Spin* row = column(lattice, i);
        const Spin* across = column(lattice, shiftedI[i - 1]);
        for (int j = 1; j <= height; ++j) {
            const std::int32_t s = 2 * row[j - 1] - 1;
            const std::int32_t first = direction == CorrelationDirection::Diagonal
                                           ? across[shiftedJ[j - 1] - 1]
                                           : across[j - 1];
            const std::int32_t second = direction == CorrelationDirection::Diagonal
                                            ? across[backJ[j - 1] - 1]
                                            : row[shiftedJ[j - 1] - 1];
            total += s * (2 * first - 1) + s * (2 * second - 1);
        }
    }
    const double p = 0.25 * total;
    return 2.0 * p / (width * height);
}

SpatialCorrelation computeSpatialCorrelation(const Lattice& lattice, double magnetization,
                                             CorrelationDirection direction) {
    SpatialCorrelation result;
    result.maxOffset = maxOffset(lattice, direction);
    const double squaredMagnetization = magnetization * magnetization;
    double sum = 0.0;
    bool counting = false;
    for (int r = -result.maxOffset; r <= result.maxOffset; ++r) {
        if (r == 0) counting = true;
        const double g = spatialCorrelation(lattice, direction, r);
        result.values[r + result.maxOffset] = g;
        // The stop looks at G itself, not at G - m^2; offsets below 0 are never summed.
        if (g < 0.0) counting = false;
        if (counting) sum += g - squaredMagnetization;
    }
    const double factor = direction == CorrelationDirection::Diagonal ? 2.0 * std::sqrt(2.0) : 2.0;
    result.correlationLength = factor * sum;
    return result;
}

} // namespace ferokin
