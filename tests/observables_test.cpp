#include "model/observables.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ferokin {
namespace {

using Pattern = std::function<int(int i, int j)>;

std::unique_ptr<Lattice> latticeOf(int width, int height, const Pattern& pattern) {
    auto lattice = std::make_unique<Lattice>();
    lattice->width = width;
    lattice->height = height;
    for (int i = 1; i <= width; ++i)
        for (int j = 1; j <= height; ++j)
            setSpin(*lattice, i, j, pattern(i, j));
    return lattice;
}

// -(J / N) sum of s(i,j) (s(i+1,j) + s(i,j+1)) in +-1 spins, with the periodic wrap
// written out independently of the lattice helpers.
double bondEnergy(const Lattice& lattice, int coupling) {
    const int L = lattice.width, M = lattice.height;
    const auto s = [&](int i, int j) {
        return 2 * spin(lattice, (i - 1) % L + 1, (j - 1) % M + 1) - 1;
    };
    long sum = 0;
    for (int i = 1; i <= L; ++i)
        for (int j = 1; j <= M; ++j)
            sum += s(i, j) * (s(i + 1, j) + s(i, j + 1));
    return -static_cast<double>(coupling) * static_cast<double>(sum) / (L * M);
}

const Pattern allUp = [](int, int) { return 1; };
const Pattern allDown = [](int, int) { return 0; };
const Pattern checkerboard = [](int i, int j) { return (i + j) % 2; };

TEST(ObservablesTest, ExactValuesOfSimpleConfigurations) {
    struct Case {
        const char* name;
        int width, height;
        Pattern pattern;
        int coupling;
        double magnetization, energy;
    };
    const Case cases[] = {
        {"all up", 6, 4, allUp, 1, 1.0, -2.0},
        {"all down", 6, 4, allDown, 1, -1.0, -2.0},
        {"all up, J = 3", 5, 7, allUp, 3, 1.0, -6.0},
        {"checkerboard", 6, 4, checkerboard, 1, 0.0, 2.0},
        {"checkerboard 100 x 100", 100, 100, checkerboard, 2, 0.0, 4.0},
        {"checkerboard, J = 0", 6, 4, checkerboard, 0, 0.0, 0.0},
        {"all up 1 x 1", 1, 1, allUp, 1, 1.0, -2.0},
        // Width 1: each site is its own right neighbour (a bond of -J), and the
        // column 1, 0, 1 has the downward bonds -1, -1, +1: e = -(3 + -1) / 3.
        {"column 1 0 1", 1, 3, [](int, int j) { return j != 2; }, 1, 1.0 / 3.0, -2.0 / 3.0},
        {"row 1 0 1", 3, 1, [](int i, int) { return i != 2; }, 1, 1.0 / 3.0, -2.0 / 3.0},
        // Stripes along j: every rightward bond is -J, every downward one +J.
        {"stripes", 4, 4, [](int, int j) { return j % 2; }, 1, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lattice = latticeOf(c.width, c.height, c.pattern);
        EXPECT_DOUBLE_EQ(measureMagnetization(*lattice), c.magnetization);
        EXPECT_DOUBLE_EQ(measureEnergy(*lattice, 2 * c.coupling), c.energy);
    }
}

TEST(ObservablesTest, OddSiteCountNeverGivesZeroMagnetization) {
    const auto lattice = latticeOf(3, 3, [](int i, int j) { return (i + j) % 2; });
    EXPECT_DOUBLE_EQ(measureMagnetization(*lattice), -1.0 / 9.0); // 4 up, 5 down
}

// Random configurations on many shapes, among them the degenerate widths and heights
// of 1 and 2 where a site meets itself or the same neighbour twice.
TEST(ObservablesTest, EnergyMatchesTheBondSumOnRandomLattices) {
    const int shapes[][2] = {{1, 1}, {1, 7}, {7, 1}, {2, 2}, {2, 5}, {5, 3}, {17, 11}, {100, 100}};
    unsigned bits = 12345u;
    const Pattern random = [&](int, int) {
        bits = bits * 1103515245u + 12345u;
        return static_cast<int>((bits >> 16) & 1u);
    };
    for (const auto& shape : shapes) {
        for (int trial = 0; trial < 5; ++trial) {
            const auto lattice = latticeOf(shape[0], shape[1], random);
            EXPECT_DOUBLE_EQ(measureEnergy(*lattice, 2), bondEnergy(*lattice, 1))
                << shape[0] << " x " << shape[1];
            EXPECT_DOUBLE_EQ(measureEnergy(*lattice, -4), bondEnergy(*lattice, -2));
        }
    }
}

} // namespace
} // namespace ferokin
