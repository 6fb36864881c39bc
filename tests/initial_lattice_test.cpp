#include "model/initial_lattice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace ferokin {
namespace {

// Initial up-probability (1 + m0) / 2 for the file's initial magnetization m0.
double upProbabilityFor(double m0) {
    return (1.0 + m0) * 0.5;
}

int upSpins(const Lattice& lattice) {
    int count = 0;
    for (int i = 1; i <= lattice.width; ++i)
        for (int j = 1; j <= lattice.height; ++j)
            count += spin(lattice, i, j);
    return count;
}

TEST(InitialLatticeTest, ExtremeMagnetizationsGiveUniformLattices) {
    struct Case {
        double m0;
        int expectedUp;
    };
    const Case cases[] = {{1.0, 100 * 100}, {1.5, 100 * 100}, {-1.0, 0}, {-3.0, 0}};
    auto lattice = std::make_unique<Lattice>();
    lattice->width = 100;
    lattice->height = 100;
    for (const auto& c : cases) {
        RandomGenerator generator;
        seedGenerator(generator, 12345, 0);
        fillInitialLattice(*lattice, generator, upProbabilityFor(c.m0));
        EXPECT_EQ(upSpins(*lattice), c.expectedUp) << "m0 = " << c.m0;
    }
}

// The draws go to S(1,1), S(1,2), ..., S(1,M), S(2,1), ...: the second index fastest.
// A 3 x 5 lattice (3 columns, 5 rows) shows a swapped order.
TEST(InitialLatticeTest, EachSiteGetsItsDrawInColumnOrder) {
    auto lattice = std::make_unique<Lattice>();
    lattice->width = 3;
    lattice->height = 5;
    RandomGenerator generator;
    seedGenerator(generator, 4711, 0);
    RandomGenerator replay = generator;
    fillInitialLattice(*lattice, generator, 0.5);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 5; ++j)
            EXPECT_EQ(spin(*lattice, i, j), nextUniform(replay) < 0.5 ? 1 : 0) << i << "," << j;
    EXPECT_EQ(nextUniform(generator), nextUniform(replay)); // one draw per site, no more
    // Nothing outside the used block is touched.
    EXPECT_EQ(lattice->cells[3 * maxLatticeSide], 0);
    EXPECT_EQ(lattice->cells[5], 0);
}

// Spin 1 only for a draw strictly below p.
TEST(InitialLatticeTest, ADrawEqualToTheProbabilityGivesSpinDown) {
    auto lattice = std::make_unique<Lattice>();
    lattice->width = 1;
    lattice->height = 1;
    RandomGenerator start;
    seedGenerator(start, 1, 0);
    RandomGenerator generator = start, replay = start;
    const double u = nextUniform(replay);
    fillInitialLattice(*lattice, generator, u);
    EXPECT_EQ(spin(*lattice, 1, 1), 0);
    generator = start;
    fillInitialLattice(*lattice, generator, std::nextafter(u, 1.0));
    EXPECT_EQ(spin(*lattice, 1, 1), 1);
}

TEST(InitialLatticeTest, HalfUpGivesAboutHalfTheSitesUp) {
    auto lattice = std::make_unique<Lattice>();
    lattice->width = 100;
    lattice->height = 100;
    RandomGenerator generator;
    seedGenerator(generator, 8639999, 7);
    fillInitialLattice(*lattice, generator, upProbabilityFor(0.0));
    EXPECT_NEAR(upSpins(*lattice), 5000, 4 * 50); // four binomial standard deviations
}

} // namespace
} // namespace ferokin
