// The heat-bath dynamics sample the Boltzmann distribution: long runs of the update
// step against exact averages, from the enumeration of all 2^16 states of a 4 x 4
// torus and from the exact energy and specific heat of a 32 x 32 torus, with the
// program's own random streams.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "control/clock_seeding.h"
#include "model/observables.h"
#include "model_fixture.h"
#include "update_outcome.h"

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

// The specific heat per spin from the energy series, c = N var(e) / T^2, with a
// jackknife error over the batches: the variance pooled over the whole series, which
// (unlike the mean of the batches' own variances) is not biased low by batches that
// are short against the energy's correlation time.
Estimate specificHeat(const std::vector<double>& energy, int sites, double temperature) {
    constexpr int batches = 40;
    const std::size_t length = energy.size() / batches;
    const auto heatWithout = [&](std::size_t left) {
        double sum = 0.0, sumSquares = 0.0, count = 0.0;
        for (std::size_t k = 0; k < batches * length; ++k) {
            if (k / length == left) continue;
            sum += energy[k];
            sumSquares += energy[k] * energy[k];
            count += 1.0;
        }
        const double mean = sum / count;
        return sites * (sumSquares / count - mean * mean) / (temperature * temperature);
    };
    const double all = heatWithout(batches);
    double spread = 0.0, meanOfLeftOut = 0.0;
    std::vector<double> leftOut;
    for (std::size_t b = 0; b < batches; ++b) {
        leftOut.push_back(heatWithout(b));
        meanOfLeftOut += leftOut.back() / batches;
    }
    for (const double c : leftOut)
        spread += (c - meanOfLeftOut) * (c - meanOfLeftOut);
    return {all, std::sqrt(spread * (batches - 1) / batches)};
}

struct Series {
    std::vector<double> energy, magnetization, absMagnetization;
};

class HeatBathDynamicsTest : public ModelFixture {
  protected:
    // One measurement per MCS, starting from the all-up lattice, with the program's
    // own streams: seeded from the clock at the start and after every measurement.
    // The clock stands still, as it nearly does for a fast batch run, so every
    // seeding after the first shares its clock reading with the others.
    Series sample(int side, double temperature, double field, int warmUp, int measurements) {
        setUniformLattice(side, side, 1);
        setPhysics(temperature, field, 1);
        startCounting(1, warmUp + measurements + 1);
        screen.setClock({9, 30, 0, 0});
        seedFromClock(model, screen);
        Series series;
        for (int k = 0; k < warmUp + measurements; ++k) {
            while (!updateStep(model).measurementPoint) {
            }
            if (k >= warmUp) {
                const double m = measureMagnetization(model.lattice);
                series.energy.push_back(measureEnergy(model.lattice, model.params.coupling2));
                series.magnetization.push_back(m);
                series.absMagnetization.push_back(std::fabs(m));
            }
            seedFromClock(model, screen);
        }
        return series;
    }
};

struct ExactAverages {
    double energy, absMagnetization, magnetization; // per spin
    double specificHeat;                            // per spin, N var(e) / T^2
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
    double z = 0.0, e = 0.0, eSquared = 0.0, absM = 0.0, m = 0.0;
    for (int bonds = -32; bonds <= 32; ++bonds)
        for (int spins = -16; spins <= 16; ++spins) {
            const double count =
                states[static_cast<std::size_t>(bonds + 32)][static_cast<std::size_t>(spins + 16)];
            // Energy -bonds - H spins, measured from the ground state to keep the
            // weights finite.
            const double w = count * std::exp((bonds - 32 + field * (spins - 16)) / temperature);
            z += w;
            e += w * (-bonds / 16.0);
            eSquared += w * (bonds / 16.0) * (bonds / 16.0);
            absM += w * std::fabs(spins / 16.0);
            m += w * (spins / 16.0);
        }
    const double heat = 16.0 * (eSquared / z - (e / z) * (e / z)) / (temperature * temperature);
    return {e / z, absM / z, m / z, heat};
}

struct TorusReference {
    double energy, specificHeat; // per spin, exact for the finite torus (Kaufman)
};

TorusReference exactOnTorus(int side, double temperature) {
    std::ifstream file(std::string(FEROKIN_REFERENCE_DIR) + "/exact-ising.csv");
    std::string line;
    std::getline(file, line); // the column names
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        // L, T, e_L, e_inf, m_Yang, c_L, c_inf
        std::vector<std::string> columns;
        for (std::string column; std::getline(fields, column, ',');)
            columns.push_back(column);
        if (std::stoi(columns[0]) == side && std::stod(columns[1]) == temperature)
            return {std::stod(columns[2]), std::stod(columns[5])};
    }
    ADD_FAILURE() << "no exact values for L = " << side << ", T = " << temperature;
    return {0.0, 0.0};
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
    const Estimate heat = specificHeat(series.energy, 16, c.temperature);
    ASSERT_LT(heat.standardError, 0.02 * exact.specificHeat);
    EXPECT_NEAR(heat.mean, exact.specificHeat, 4 * heat.standardError);
    if (c.field != 0.0) {
        const Estimate m = batchMeans(series.magnetization);
        ASSERT_LT(m.standardError, 0.01);
        EXPECT_NEAR(m.mean, exact.magnetization, 4 * m.standardError);
    }
}

TEST_F(HeatBathDynamicsTest, FourByFourMatchesExactEnumeration) {
    for (const auto& c : fourByFourCases) {
        SCOPED_TRACE(testing::Message() << "T = " << c.temperature << ", H = " << c.field);
        expectFourByFourAverages(sample(4, c.temperature, c.field, 1000, 200000), c);
    }
}

// The energy and its fluctuations on a lattice large enough for the generators'
// faults to show: short, regular streams gave the specific heat a quarter too small.
TEST_F(HeatBathDynamicsTest, ThirtyTwoSquareMatchesTheExactEnergyAndSpecificHeat) {
    for (const double temperature : {2.0, 3.0}) {
        SCOPED_TRACE(testing::Message() << "T = " << temperature);
        const TorusReference exact = exactOnTorus(32, temperature);
        const Series series = sample(32, temperature, 0.0, 500, 20000);
        const Estimate e = batchMeans(series.energy);
        ASSERT_LT(e.standardError, 0.002);
        EXPECT_NEAR(e.mean, exact.energy, 4 * e.standardError);
        const Estimate heat = specificHeat(series.energy, 32 * 32, temperature);
        ASSERT_LT(heat.standardError, 0.05 * exact.specificHeat);
        EXPECT_NEAR(heat.mean, exact.specificHeat, 4 * heat.standardError);
    }
}

} // namespace
} // namespace ferokin
