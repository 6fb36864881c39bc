/*
 * Holds the exact energies, specific heats and magnetization of the Ising model against
 * independent sources: a stored table, sums over all states of small tori, and known behaviour at
 * the critical temperature. For the sums, energyCounts tallies the energy of each state once, and
 * enumerated then weighs that tally at a given temperature into the same Thermal pair that
 * torusThermal returns. Other couplings go through exactValues, whose optionals stay empty where
 * no exact value applies.
 */
#include "report/exact_ising.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>

#include "model/lattice.h"
#include "model/observables.h"

namespace ferokin::report {
namespace {

TEST(ExactIsing, AgreesWithTheReferenceTable) {
    std::ifstream in(std::string(FEROKIN_REFERENCE_DIR) + "/exact-ising.csv");
    ASSERT_TRUE(in) << FEROKIN_REFERENCE_DIR "/exact-ising.csv";
    std::string line;
    std::getline(in, line);
    ASSERT_EQ(line, "L,T,e_L,e_inf,m_Yang,c_L,c_inf");
    int rows = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        double v[7];
        char comma;
        // Only the first field has no comma before it. A failed read leaves the stream failed, so
        // the one check after the loop covers all seven numbers.
        fields >> v[0];
        for (int k = 1; k < 7; ++k)
            fields >> comma >> v[k];
        ASSERT_TRUE(fields) << line;
        const int side = static_cast<int>(v[0]);
        const double t = v[1];
        const ExactValues exact = exactValues(side, side, 1, t, 0.0);
        ASSERT_TRUE(exact.torusEnergy && exact.infiniteEnergy && exact.magnetization &&
                    exact.torusSpecificHeat && exact.infiniteSpecificHeat);
        EXPECT_NEAR(*exact.torusEnergy, v[2], 1e-8) << line;
        EXPECT_NEAR(*exact.infiniteEnergy, v[3], 1e-8) << line;
        EXPECT_NEAR(*exact.magnetization, v[4], 1e-8) << line;
        EXPECT_NEAR(*exact.torusSpecificHeat, v[5], 1e-8) << line;
        EXPECT_NEAR(*exact.infiniteSpecificHeat, v[6], 1e-8) << line;
        ++rows;
    }
    // Without this count a table cut short after its header would pass with nothing compared.
    EXPECT_EQ(rows, 30);
}

// The energies (in units of |J|, times N) of all 2^N states, with their counts,
// measured the way the program measures them.
std::map<long, double> energyCounts(int width, int height, int coupling) {
    static Lattice lattice;
    lattice.width = width;
    lattice.height = height;
    const int sites = width * height;
    std::map<long, double> counts;
    // The work doubles with every site; the largest lattice used here, 4 x 4, has 65536 states.
    for (long state = 0; state < (1L << sites); ++state) {
        // Bit s of the state is the spin of site s, with coordinates counted from 1: at width 3, s
        // = 5 gives (3, 2).
        for (int s = 0; s < sites; ++s)
            setSpin(lattice, s % width + 1, s / width + 1, (state >> s) & 1);
        // measureEnergy gives the energy per site, so the product is the total. Rounding it to a
        // whole number lets states of equal energy share one key.
        counts[std::lround(measureEnergy(lattice, 2 * coupling) * sites)] += 1.0;
    }
    return counts;
}

// Averages per site: e = <E> / N and c = (<E^2> - <E>^2) / (N T^2). The counts must not be empty,
// since the first key is read at once.
Thermal enumerated(const std::map<long, double>& counts, int sites, double temperature) {
    // The map is ordered, so its first key is the ground state. Measured from it no exponent is
    // positive, however small T is, and the common factor cancels when e1 and e2 are divided by z.
    const double lowest = counts.begin()->first;
    long double z = 0, e1 = 0, e2 = 0;
    for (const auto& [energy, count] : counts) {
        const long double w = count * std::exp(-(energy - lowest) / temperature);
        z += w;
        e1 += w * energy;
        e2 += w * energy * energy;
    }
    const long double mean = e1 / z;
    return {static_cast<double>(mean / sites),
            static_cast<double>((e2 / z - mean * mean) / (sites * temperature * temperature))};
}

TEST(ExactIsing, TorusMatchesEnumerationOfAllStates) {
    // Sides of 1 and 2 included: a spin bonded to itself, and each bond twice.
    const int sizes[][2] = {{2, 2}, {3, 3}, {4, 4}, {2, 5}, {5, 2}, {3, 4}, {1, 4}, {2, 3}};
    for (const auto& size : sizes) {
        // The counts do not depend on the temperature, so one enumeration serves all seven.
        const auto counts = energyCounts(size[0], size[1], 1);
        for (double t : {0.3, 1.0, 2.0, 2.269, 3.0, 10.0, 1000.0}) {
            const Thermal expected = enumerated(counts, size[0] * size[1], t);
            const Thermal exact = torusThermal(size[0], size[1], t);
            EXPECT_NEAR(exact.energy, expected.energy, 1e-11)
                << size[0] << " x " << size[1] << " T " << t;
            EXPECT_NEAR(exact.specificHeat, expected.specificHeat, 1e-11)
                << size[0] << " x " << size[1] << " T " << t;
        }
    }
}

TEST(ExactIsing, OtherCouplingsScaleTheTemperature) {
    struct Case {
        int width, height, coupling;
    };
    // J = 2; J = -1 and J = -3 on even sides, where the antiferromagnet maps onto the
    // ferromagnet.
    for (const Case c : {Case{3, 3, 2}, Case{4, 4, -1}, Case{2, 4, -3}}) {
        const auto counts = energyCounts(c.width, c.height, c.coupling);
        for (double t : {0.7, 2.5, 6.0}) {
            const Thermal expected = enumerated(counts, c.width * c.height, t);
            const ExactValues exact = exactValues(c.width, c.height, c.coupling, t, 0.0);
            ASSERT_TRUE(exact.torusEnergy && exact.torusSpecificHeat);
            EXPECT_NEAR(*exact.torusEnergy, expected.energy, 1e-11) << c.coupling << " T " << t;
            EXPECT_NEAR(*exact.torusSpecificHeat, expected.specificHeat, 1e-11)
                << c.coupling << " T " << t;
        }
    }
    // J = 3 at T = 6 is J = 1 at T / |J| = 2.
    EXPECT_DOUBLE_EQ(*exactValues(10, 10, 3, 6.0, 0.0).magnetization,
                     spontaneousMagnetization(2.0));
    EXPECT_DOUBLE_EQ(criticalTemperature(-2), 2.0 * criticalTemperatureJ1);
}

TEST(ExactIsing, SaysWhereNoExactValueApplies) {
    const ExactValues inField = exactValues(10, 10, 1, 2.0, 0.01);
    const ExactValues uncoupled = exactValues(10, 10, 0, 2.0, 0.0);
    const ExactValues cold = exactValues(10, 10, 1, 0.0, 0.0);
    // The or is true if even one optional is set, so a field, no coupling and T = 0 must each
    // leave all five empty.
    for (const ExactValues* v : {&inField, &uncoupled, &cold})
        EXPECT_FALSE(v->torusEnergy || v->infiniteEnergy || v->magnetization ||
                     v->torusSpecificHeat || v->infiniteSpecificHeat);
    // The antiferromagnet on an odd side: the infinite lattice only, and no uniform order.
    const ExactValues odd = exactValues(9, 10, -1, 2.0, 0.0);
    EXPECT_FALSE(odd.torusEnergy || odd.torusSpecificHeat || odd.magnetization);
    ASSERT_TRUE(odd.infiniteEnergy);
    // Without an odd side to frustrate it, J = -1 has the energy of J = 1 at the same T.
    EXPECT_DOUBLE_EQ(*odd.infiniteEnergy, infiniteThermal(2.0).energy);
}

TEST(ExactIsing, LargestTorusStaysFiniteAndSmoothAtEveryTemperature) {
    for (double t = 0.02; t < 1e4; t *= 1.07) {
        const Thermal torus = torusThermal(100, 100, t);
        ASSERT_TRUE(std::isfinite(torus.energy) && std::isfinite(torus.specificHeat)) << t;
        // -2 per site is the ground state. The margins here and on the specific heat, a variance
        // and so never negative, allow for rounding.
        EXPECT_GE(torus.energy, -2.0 - 1e-12) << t;
        EXPECT_LE(torus.energy, 0.0) << t;
        EXPECT_GE(torus.specificHeat, -1e-12) << t;
    }
    // Across T_c one factor of Kaufman's fourth product passes through zero; the values
    // stay continuous there (the slopes are about 2.4 and 14).
    const double tc = criticalTemperatureJ1;
    const Thermal atTc = torusThermal(100, 100, tc);
    // The factors 3 and 20 lie above the slopes 2.4 and 14, so a jump would show: at d = 1e-9 the
    // energy may move by 3e-9 plus 1e-13 for rounding.
    for (double d : {1e-6, 1e-9, 1e-12, -1e-12, -1e-9, -1e-6}) {
        const Thermal near = torusThermal(100, 100, tc + d);
        EXPECT_NEAR(near.energy, atTc.energy, 3.0 * std::abs(d) + 1e-13) << d;
        EXPECT_NEAR(near.specificHeat, atTc.specificHeat, 20.0 * std::abs(d) + 1e-12) << d;
        EXPECT_TRUE(std::isfinite(infiniteThermal(tc + d).specificHeat)) << d;
    }
    EXPECT_NEAR(torusThermal(100, 100, tc).energy, -1.420437750224, 1e-11);
    // On the infinite lattice the specific heat diverges at T_c while the energy stays finite.
    EXPECT_TRUE(std::isinf(infiniteThermal(tc).specificHeat));
    EXPECT_NEAR(infiniteThermal(tc).energy, -std::sqrt(2.0), 1e-14);
}

TEST(ExactIsing, TorusPeakOfTheSpecificHeatGrowsAsTheLogarithmOfTheSide) {
    // The peak is a maximum of the curve, and between L and 2 L it rises by about
    // (8 / pi) K_c^2 ln 2 = 0.3428, closer for larger L.
    const double slope = 8.0 / std::numbers::pi * std::pow(std::log1p(std::sqrt(2.0)) / 2.0, 2);
    EXPECT_NEAR(slope, 0.4945, 1e-4);
    double previous = 0.0;
    for (int side : {8, 16, 32, 64, 128}) {
        const std::optional<Peak> peak = torusSpecificHeatPeak(side, side, 1);
        ASSERT_TRUE(peak) << side;
        for (double d : {1e-4, -1e-4})
            EXPECT_LE(torusThermal(side, side, peak->temperature + d).specificHeat, peak->value)
                << side << " " << d;
        EXPECT_GT(peak->temperature, criticalTemperatureJ1) << side; // the torus peaks above T_c
        // The sides double, so previous is the peak at half the side. At 8 there is none yet, and
        // 16 is not held to a law that is only approached as L grows.
        if (side >= 32) {
            EXPECT_NEAR(peak->value - previous, slope * std::numbers::ln2, 0.01) << side;
        }
        previous = peak->value;
    }
    const std::optional<Peak> j3 = torusSpecificHeatPeak(16, 16, 3);
    ASSERT_TRUE(j3);
    // The place of the peak scales with J, its height does not. The height can be held tighter
    // because near a maximum it changes only with the square of an error in the temperature.
    EXPECT_NEAR(j3->temperature, 3.0 * torusSpecificHeatPeak(16, 16, 1)->temperature, 1e-7);
    EXPECT_NEAR(j3->value, torusSpecificHeatPeak(16, 16, 1)->value, 1e-12);
    EXPECT_FALSE(torusSpecificHeatPeak(9, 10, -1)); // the frustrated antiferromagnet
    EXPECT_FALSE(torusSpecificHeatPeak(10, 10, 0));
}

} // namespace
} // namespace ferokin::report
