#include "model/observables.h"

namespace ferokin {

double measureMagnetization(const Lattice& lattice) {
    std::int32_t count = 0;
    for (int i = 1; i <= lattice.width; ++i)
        for (int j = 1; j <= lattice.height; ++j)
            count += spin(lattice, i, j);
    const double half = siteCount(lattice) * 0.5;
    return (count - half) / half;
}

double measureEnergy(const Lattice& lattice, std::int32_t coupling2) {
    const int width = lattice.width, height = lattice.height;
    // Each term is -1, 0 or +1 and there are at most 10000 of them, so summing them as
    // integers gives exactly the sum in doubles, and lets the inner loop run without
    // a wrap test: the bond downward from the last row is added after it.
    std::int32_t sum = 0;
    for (int i = 1; i <= width; ++i) {
        const Spin* here = column(lattice, i);
        const Spin* right = column(lattice, nextIndex(i, width));
        // (2S - 1)(S_right + S_down - 1) is s (s_right + s_down) / 2 in +-1 spins.
        for (int j = 0; j < height - 1; ++j)
            sum -= (2 * here[j] - 1) * (right[j] + here[j + 1] - 1);
        sum -= (2 * here[height - 1] - 1) * (right[height - 1] + here[0] - 1);
    }
    return (static_cast<double>(sum) / siteCount(lattice)) * coupling2;
}

} // namespace ferokin
