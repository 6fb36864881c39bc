#pragma once
// The spin configuration on a periodic L x M lattice.
#include <cstdint>

namespace ferokin {

inline constexpr int maxLatticeSide = 100;

struct Lattice {
    std::int32_t width = 0;  // L: the first index i runs 1..L, to the right on the screen
    std::int32_t height = 0; // M: the second index j runs 1..M, downward on the screen
    // S(i, j) at cells[i - 1][j - 1]: 1 for spin up, 0 for spin down. Only the block
    // 1..L x 1..M is used.
    std::int32_t cells[maxLatticeSide][maxLatticeSide]{};
};

// N = L x M, the number of sites.
inline std::int32_t siteCount(const Lattice& lattice) {
    return lattice.width * lattice.height;
}

inline std::int32_t spin(const Lattice& lattice, int i, int j) {
    return lattice.cells[i - 1][j - 1];
}
inline void setSpin(Lattice& lattice, int i, int j, std::int32_t s) {
    lattice.cells[i - 1][j - 1] = s;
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
