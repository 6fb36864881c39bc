// The heat-bath dynamics sample the Boltzmann distribution: long runs of the update
// step, and of the run loop's attempts, against exact averages, from the enumeration
// of all states of small tori of every shape (sides of 1 and 2 among them) and from
// the exact energy and specific heat of a 32 x 32 torus, with the program's own random
// streams.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "control/clock_seeding.h"
#include "exact_enumeration.h"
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
    // seeding after the first shares its clock reading with the others. The attempts
    // are the update step's, one at a time, or with `runLoopAttempts` the run loop's,
    // which on sides above 1 leave out the tests for a side of 1.
    Series sample(int width, int height, double temperature, double field, int warmUp,
                  int measurements, double coupling = 1.0, bool runLoopAttempts = false) {
        setUniformLattice(width, height, 1);
        model.params.temperature = temperature;
        model.params.externalField = field;
        model.params.coupling2 = static_cast<std::int32_t>(std::lround(2 * coupling));
        rebuildFlipTable(model.flipTable, model.params);
        startCounting(1, warmUp + measurements + 1);
        screen.setClock({9, 30, 0, 0});
        seedFromClock(model, screen);
        Series series;
        for (int k = 0; k < warmUp + measurements; ++k) {
            if (runLoopAttempts)
                EXPECT_TRUE(updateToMeasurement(model));
            else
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

struct SmallTorusCase {
    int width, height;
    double coupling, temperature, field;
};

// Both sides of the transition (about 2.27 for J = 1), with and without a field, on
// squares, on oblong tori both ways round, and on sides of 1 (a site its own
// neighbour) and 2 (two bonds between a pair). Below the transition in a field a
// large lattice would have to turn over against the field to sample <m>; that takes
// far longer than a test, so the 4 x 4 case at T = 1.5 runs without one.
const SmallTorusCase smallTorusCases[] = {
    {4, 4, 1.0, 1.5, 0.0}, {4, 4, 1.0, 2.0, 0.0},  {4, 4, 1.0, 2.0, 0.3}, {4, 4, 1.0, 2.5, 0.0},
    {4, 4, 1.0, 2.5, 0.3}, {4, 4, 1.0, 3.5, 0.0},  {4, 4, 1.0, 3.5, 0.3}, {1, 6, 1.0, 1.5, 0.0},
    {6, 1, 1.0, 1.5, 0.0}, {1, 8, 0.5, 1.0, 0.2},  {8, 1, 2.0, 3.0, 0.5}, {1, 1, 1.0, 2.0, 0.3},
    {2, 6, 1.0, 2.0, 0.2}, {6, 2, 0.5, 1.5, -0.3}, {3, 5, 1.0, 2.5, 0.0}, {5, 3, 2.0, 4.0, 0.5},
};

// `energyScale` widens the bound on the energy's error for a coupling that makes the
// energies larger.
void expectExactAverages(const Series& series, const SmallTorusCase& c, double energyScale = 1.0) {
    const ExactAverages exact =
        exactAverages(c.width, c.height, c.coupling, c.field, c.temperature);
    const Estimate e = batchMeans(series.energy);
    const Estimate absM = batchMeans(series.absMagnetization);
    ASSERT_LT(e.standardError, 0.006 * energyScale);
    ASSERT_LT(absM.standardError, 0.004);
    EXPECT_NEAR(e.mean, exact.energy, 4 * e.standardError + 1e-12);
    EXPECT_NEAR(absM.mean, exact.absMagnetization, 4 * absM.standardError + 1e-12);
    const Estimate heat = specificHeat(series.energy, c.width * c.height, c.temperature);
    ASSERT_LE(heat.standardError, 0.03 * exact.specificHeat);
    EXPECT_NEAR(heat.mean, exact.specificHeat, 4 * heat.standardError + 1e-12);
    if (c.field != 0.0) {
        const Estimate m = batchMeans(series.magnetization);
        ASSERT_LT(m.standardError, 0.02);
        EXPECT_NEAR(m.mean, exact.magnetization, 4 * m.standardError);
    }
}

TEST_F(HeatBathDynamicsTest, SmallToriOfEveryShapeMatchExactEnumeration) {
    for (const auto& c : smallTorusCases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", J = " << c.coupling
                                        << ", T = " << c.temperature << ", H = " << c.field);
        expectExactAverages(
            sample(c.width, c.height, c.temperature, c.field, 1000, 200000, c.coupling), c);
    }
}

// The run loop's attempts on tori with a side of 2 and of 4 against a side of 5, both
// ways round, in a field and with couplings other than 1: a wrapped neighbour that
// mixes up the two sides shows only where they differ.
TEST_F(HeatBathDynamicsTest, NonSquareToriThroughTheRunLoopsAttemptsMatchExactEnumeration) {
    const SmallTorusCase cases[] = {
        {2, 5, 2.0, 4.5, 0.4},
        {5, 2, 0.5, 1.2, -0.2},
        {4, 5, 2.0, 5.5, 0.5},
        {5, 4, 3.0, 8.0, -0.6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", J = " << c.coupling
                                        << ", T = " << c.temperature << ", H = " << c.field);
        expectExactAverages(
            sample(c.width, c.height, c.temperature, c.field, 1000, 200000, c.coupling, true), c,
            std::fabs(c.coupling));
    }
}

// The energy and its fluctuations on a lattice large enough for the generators'
// faults to show: short, regular streams gave the specific heat a quarter too small.
TEST_F(HeatBathDynamicsTest, ThirtyTwoSquareMatchesTheExactEnergyAndSpecificHeat) {
    for (const double temperature : {2.0, 3.0}) {
        SCOPED_TRACE(testing::Message() << "T = " << temperature);
        const TorusReference exact = exactOnTorus(32, temperature);
        const Series series = sample(32, 32, temperature, 0.0, 500, 20000);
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
