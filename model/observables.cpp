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
    double sum = 0.0;
    for (int i = 1; i <= width; ++i) {
        const int ip = nextIndex(i, width);
        for (int j = 1; j <= height; ++j) {
            const int jp = nextIndex(j, height);
            // (2S - 1)(S_right + S_down - 1) is s (s_right + s_down) / 2 in +-1 spins.
            const std::int32_t term =
                (2 * spin(lattice, i, j) - 1) * (spin(lattice, ip, j) + spin(lattice, i, jp) - 1);
            sum -= term;
        }
    }
    return (sum / siteCount(lattice)) * coupling2;
}

} // namespace ferokin
