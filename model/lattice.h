#pragma once
// The spin configuration on a periodic L x M lattice.
#include <cstdint>

namespace ferokin {

inline constexpr int maxLatticeSide = 100;

using Spin = std::uint8_t;

struct Lattice {
    std::int32_t width = 0;  // L: the first index i runs 1..L, to the right on the screen
    std::int32_t height = 0; // M: the second index j runs 1..M, downward on the screen
    // S(i, j) at cells[(i - 1) x maxLatticeSide + j - 1]: 1 for spin up, 0 for spin
    // down; column i is the maxLatticeSide cells from (i - 1) x maxLatticeSide, of
    // which the first M are used. A byte a spin, so that the whole lattice stays in
    // the nearest cache; one flat array, so that a neighbour is a fixed offset away.
    Spin cells[maxLatticeSide * maxLatticeSide]{};
};

// N = L x M, the number of sites.
inline std::int32_t siteCount(const Lattice& lattice) {
    return lattice.width * lattice.height;
}

// The cells of column i, j = 1..M at [0..M-1].
inline const Spin* column(const Lattice& lattice, int i) {
    return lattice.cells + (i - 1) * maxLatticeSide;
}
inline std::int32_t spin(const Lattice& lattice, int i, int j) {
    return column(lattice, i)[j - 1];
}
inline void setSpin(Lattice& lattice, int i, int j, std::int32_t s) {
    lattice.cells[(i - 1) * maxLatticeSide + j - 1] = static_cast<Spin>(s);
}

// Periodic neighbours: past the last index comes 1, before 1 comes the last. With a
// side of 1 a site is its own neighbour on that axis.
inline int nextIndex(int i, int side) {
    return i == side ? 1 : i + 1;
}
inline int previousIndex(int i, int side) {
    return i == 1 ? side : i - 1;
}

} // namespace ferokin
