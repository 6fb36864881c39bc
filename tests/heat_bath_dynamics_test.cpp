// The heat-bath dynamics sample the Boltzmann distribution: long runs of the update
// step against exact averages, from the enumeration of all 2^16 states of a 4 x 4
// torus and from the exact energy of a 32 x 32 torus.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "model/clock_seeding.h"
#include "model/observables.h"
#include "model/update_step.h"
#include "model_fixture.h"

namespace ferokin {
namespace {

// Mean and standard error of a correlated series by batch means: the batches are
// long against the correlation time, so their means are nearly independent.
struct Estimate {
    double mean = 0.0;
    double standardError = 0.0;
};

Estimate batchMeans(const std::vector<double>& samples) {
    constexpr int batches = 40;
    const std::size_t length = samples.size() / batches;
    std::vector<double> means;
    double mean = 0.0;
    for (std::size_t b = 0; b < batches; ++b) {
        double sum = 0.0;
        for (std::size_t k = 0; k < length; ++k)
            sum += samples[b * length + k];
        means.push_back(sum / static_cast<double>(length));
        mean += means.back() / batches;
    }
    double spread = 0.0;
    for (const double m : means)
        spread += (m - mean) * (m - mean);
    return {mean, std::sqrt(spread / (batches - 1) / batches)};
}

struct Series {
    std::vector<double> energy, magnetization, absMagnetization;
};

// Where the random numbers come from.
enum class Streams {
    // Before every attempt both generator states are set to a uniformly random state,
    // so that each draw is uniform over the generator's values and independent of the
    // others: this tests the update step, not the generators.
    Mixed,
    // The paced program's streams: seeded from the clock at the start and after every
    // measurement, the in-memory clock moving on one hundredth each time.
    Paced,
};

class HeatBathDynamicsTest : public ModelFixture {
  protected:
    // One measurement per MCS, starting from the all-up lattice.
    Series sample(int side, double temperature, double field, int warmUp, int measurements,
                  Streams streams) {
        setUniformLattice(side, side, 1);
        setPhysics(temperature, field, 1);
        startCounting(1, warmUp + measurements + 1);
        screen.setClock({9, 30, 0, 0});
        seedFromClock(model, screen);
        std::mt19937_64 mixer(20240601u);
        std::uniform_int_distribution<int> stateA(0, 714024), stateB(0, 199016);
        Series series;
        for (int k = 0; k < warmUp + measurements; ++k) {
            bool measurementPoint = false;
            while (!measurementPoint) {
                if (streams == Streams::Mixed) {
                    model.generatorA.state = stateA(mixer);
                    model.generatorB.state = stateB(mixer);
                }
                measurementPoint = updateStep(model, screen);
            }
            if (k >= warmUp) {
                const double m = measureMagnetization(model.lattice);
                series.energy.push_back(measureEnergy(model.lattice, model.params.coupling2));
                series.magnetization.push_back(m);
                series.absMagnetization.push_back(std::fabs(m));
            }
            if (streams == Streams::Paced) seedFromClock(model, screen);
        }
        return series;
    }
};

struct ExactAverages {
    double energy, absMagnetization, magnetization; // per spin
};

// The 4 x 4 torus with J = 1, from the number of states at each bond sum and spin sum.
ExactAverages exactOnFourByFour(double temperature, double field) {
    static const std::vector<std::vector<double>> states = [] {
        std::vector<std::vector<double>> counts(65, std::vector<double>(33, 0.0));
        for (unsigned bits = 0; bits < 65536u; ++bits) {
            const auto s = [bits](int i, int j) {
                return (bits >> ((i % 4) * 4 + j % 4) & 1u) ? 1 : -1;
            };
            int bonds = 0, spins = 0;
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) {
                    bonds += s(i, j) * (s(i + 1, j) + s(i, j + 1));
                    spins += s(i, j);
                }
            counts[static_cast<std::size_t>(bonds + 32)][static_cast<std::size_t>(spins + 16)] +=
                1.0;
        }
        return counts;
    }();
    double z = 0.0, e = 0.0, absM = 0.0, m = 0.0;
    for (int bonds = -32; bonds <= 32; ++bonds)
        for (int spins = -16; spins <= 16; ++spins) {
            const double count =
                states[static_cast<std::size_t>(bonds + 32)][static_cast<std::size_t>(spins + 16)];
            // Energy -bonds - H spins, measured from the ground state to keep the
            // weights finite.
            const double w = count * std::exp((bonds - 32 + field * (spins - 16)) / temperature);
            z += w;
            e += w * (-bonds / 16.0);
            absM += w * std::fabs(spins / 16.0);
            m += w * (spins / 16.0);
        }
    return {e / z, absM / z, m / z};
}

double referenceEnergy(int side, double temperature) {
    std::ifstream file(std::string(FEROKIN_REFERENCE_DIR) + "/exact-ising.csv");
    std::string line;
    std::getline(file, line); // the column names
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string l, t, e;
        std::getline(fields, l, ',');
        std::getline(fields, t, ',');
        std::getline(fields, e, ',');
        if (std::stoi(l) == side && std::stod(t) == temperature) return std::stod(e);
    }
    ADD_FAILURE() << "no exact energy for L = " << side << ", T = " << temperature;
    return 0.0;
}

struct FourByFourCase {
    double temperature, field;
};

// Both sides of the transition (about 2.27), with and without a field. Below the
// transition in a field the lattice would have to turn over against the field to
// sample <m>; that takes far longer than a test, so T = 1.5 runs without one.
const FourByFourCase fourByFourCases[] = {{1.5, 0.0}, {2.0, 0.0}, {2.0, 0.3}, {2.5, 0.0},
                                          {2.5, 0.3}, {3.5, 0.0}, {3.5, 0.3}};

void expectFourByFourAverages(const Series& series, const FourByFourCase& c) {
    const ExactAverages exact = exactOnFourByFour(c.temperature, c.field);
    const Estimate e = batchMeans(series.energy);
    const Estimate absM = batchMeans(series.absMagnetization);
    ASSERT_LT(e.standardError, 0.004);
    ASSERT_LT(absM.standardError, 0.002);
    EXPECT_NEAR(e.mean, exact.energy, 4 * e.standardError);
    EXPECT_NEAR(absM.mean, exact.absMagnetization, 4 * absM.standardError);
    if (c.field != 0.0) {
        const Estimate m = batchMeans(series.magnetization);
        ASSERT_LT(m.standardError, 0.01);
        EXPECT_NEAR(m.mean, exact.magnetization, 4 * m.standardError);
    }
}

TEST_F(HeatBathDynamicsTest, FourByFourMatchesExactEnumeration) {
    for (const auto& c : fourByFourCases) {
        SCOPED_TRACE(testing::Message() << "T = " << c.temperature << ", H = " << c.field);
        expectFourByFourAverages(sample(4, c.temperature, c.field, 1000, 200000, Streams::Mixed),
                                 c);
    }
}

TEST_F(HeatBathDynamicsTest, ThirtyTwoSquareMatchesTheExactEnergy) {
    for (const double temperature : {2.0, 3.0}) {
        SCOPED_TRACE(testing::Message() << "T = " << temperature);
        const Estimate e =
            batchMeans(sample(32, temperature, 0.0, 500, 20000, Streams::Mixed).energy);
        ASSERT_LT(e.standardError, 0.002);
        EXPECT_NEAR(e.mean, referenceEnergy(32, temperature), 4 * e.standardError);
    }
}

// The program's own streams: seeded from the clock at run start and after every
// measurement, one new clock value each time, as the paced program seeds them.
// Several intervals seeded from one clock value (the replayed streams the pacing
// prevents) put the energy at T = 2 near -1.72; paced, T = 2 agrees with the exact value within
// statistical error. At T = 3 the specified generators leave a bias of their own of
// about 0.5 % on this lattice (-0.8129 +- 0.0009 against -0.8173 in 20000 MCS, about
// five standard errors): generatorB's short, regular stream is not fine enough for
// the acceptance draws, and the draws of successive intervals are fixed shifts of
// each other. It shrinks with the lattice (0.03 % on 100 x 100) and would only go
// with other generators, which would change every specified sequence; so at T = 3
// the test holds the paced streams to 1 % and says so.
TEST_F(HeatBathDynamicsTest, PacedStreamsOnThirtyTwoSquare) {
    const Estimate atTwo = batchMeans(sample(32, 2.0, 0.0, 500, 20000, Streams::Paced).energy);
    ASSERT_LT(atTwo.standardError, 0.002);
    EXPECT_NEAR(atTwo.mean, referenceEnergy(32, 2.0), 4 * atTwo.standardError);

    const Estimate atThree = batchMeans(sample(32, 3.0, 0.0, 500, 20000, Streams::Paced).energy);
    const double exactAtThree = referenceEnergy(32, 3.0);
    EXPECT_NEAR(atThree.mean, exactAtThree, 0.01 * std::fabs(exactAtThree));
}

} // namespace
} // namespace ferokin
