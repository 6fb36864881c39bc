#include "model/flip_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace ferokin {
namespace {

FlipTable tableFor(double temperature, double field, int coupling) {
    ModelParams params;
    params.temperature = temperature;
    params.externalField = field;
    params.coupling2 = 2 * coupling;
    FlipTable table;
    rebuildFlipTable(table, params);
    return table;
}

TEST(FlipTableTest, HeatBathProbabilitiesAtTemperatureTwo) {
    const FlipTable table = tableFor(2.0, 0.0, 1);
    const double expected[5] = {0.0179862100, 0.1192029220, 0.5, 0.8807970780, 0.9820137900};
    for (int n = 0; n <= 4; ++n)
        EXPECT_NEAR(table.upProbability[n], expected[n], 5e-11) << n;
    EXPECT_EQ(table.upProbability[2], 0.5);
}

// The general form: 1 / (1 + e^(-2h/T)) with the local field h = J(2n - 4) + H.
TEST(FlipTableTest, EntriesFollowTheLocalField) {
    struct Case {
        double temperature, field;
        int coupling;
    };
    const Case cases[] = {
        {2.269, 0.0, 1},
        {1.5, 0.3, 1},
        {3.7, -0.05, 2},
        {0.8, 0.0, -1},
        {5.0, 1.2, 0},
        // The largest couplings the reader accepts: the integer steps must not overflow.
        {1e9, 0.0, 357913941},
        {1e9, 0.0, -357913941}};
    for (const auto& c : cases) {
        const FlipTable table = tableFor(c.temperature, c.field, c.coupling);
        for (int n = 0; n <= 4; ++n) {
            const double h = c.coupling * (2 * n - 4) + c.field;
            EXPECT_NEAR(table.upProbability[n], 1.0 / (1.0 + std::exp(-2.0 * h / c.temperature)),
                        1e-15)
                << "T = " << c.temperature << ", H = " << c.field << ", n = " << n;
        }
    }
}

TEST(FlipTableTest, WithoutFieldTheTableIsSymmetric) {
    for (const double temperature : {0.3, 1.0, 2.269, 7.5}) {
        for (const int coupling : {1, 3, -2}) {
            const FlipTable table = tableFor(temperature, 0.0, coupling);
            EXPECT_EQ(table.upProbability[2], 0.5);
            for (int n = 0; n <= 4; ++n)
                EXPECT_NEAR(table.upProbability[n] + table.upProbability[4 - n], 1.0, 1e-15);
        }
    }
}

TEST(FlipTableTest, WithoutCouplingAllEntriesAreEqual) {
    const FlipTable table = tableFor(1.7, 0.4, 0);
    for (int n = 0; n <= 4; ++n)
        EXPECT_EQ(table.upProbability[n], table.upProbability[0]);
    EXPECT_NEAR(table.upProbability[0], 1.0 / (1.0 + std::exp(-2.0 * 0.4 / 1.7)), 1e-15);
}

// a = -800 ... 800: the large arguments neither overflow nor become not-a-number.
TEST(FlipTableTest, VeryLowTemperatureSaturatesWithoutOverflow) {
    const FlipTable table = tableFor(0.01, 0.0, 1);
    EXPECT_EQ(table.upProbability[0], 0.0);
    EXPECT_NEAR(table.upProbability[1] / 1.9151695967140057e-174, 1.0, 1e-12);
    EXPECT_EQ(table.upProbability[2], 0.5);
    EXPECT_EQ(table.upProbability[3], 1.0);
    EXPECT_EQ(table.upProbability[4], 1.0);
}

TEST(FlipTableTest, NegativeTemperatureReversesTheTable) {
    const FlipTable positive = tableFor(1.3, 0.2, 1);
    const FlipTable negative = tableFor(-1.3, 0.2, 1);
    for (int n = 0; n <= 4; ++n)
        EXPECT_NEAR(negative.upProbability[n], 1.0 - positive.upProbability[n], 1e-15);
}

// 2 / 0 is infinite; the table takes the zero-temperature limit instead of turning
// into not-a-number: up where the local field is positive, down where it is
// negative, an even chance where it vanishes.
TEST(FlipTableTest, ZeroTemperatureGivesTheGroundStateRule) {
    struct Case {
        double temperature, field;
        int coupling;
        double expected[5];
    };
    const Case cases[] = {
        {0.0, 0.0, 1, {0.0, 0.0, 0.5, 1.0, 1.0}},     {-0.0, 0.0, 1, {0.0, 0.0, 0.5, 1.0, 1.0}},
        {0.0, 0.5, 1, {0.0, 0.0, 1.0, 1.0, 1.0}},     {0.0, -2.0, 1, {0.0, 0.0, 0.0, 0.5, 1.0}},
        {0.0, 0.0, 0, {0.5, 0.5, 0.5, 0.5, 0.5}},     {0.0, -0.1, 0, {0.0, 0.0, 0.0, 0.0, 0.0}},
        {1e-310, 0.0, 1, {0.0, 0.0, 0.5, 1.0, 1.0}}, // 2 / T overflows as well
        {-1e-310, 0.0, 1, {1.0, 1.0, 0.5, 0.0, 0.0}},
    };
    for (const auto& c : cases) {
        const FlipTable table = tableFor(c.temperature, c.field, c.coupling);
        for (int n = 0; n <= 4; ++n)
            EXPECT_EQ(table.upProbability[n], c.expected[n])
                << "H = " << c.field << ", J = " << c.coupling << ", n = " << n;
    }
}

// The thresholds are the probabilities in units of 2^-32, to the nearest: at
// T = 0.01 the chance 1.9e-174 becomes 0 and the certain entries 2^32; at T = 1000,
// where the entries differ from 1/2 by 0.002 or less, they still differ from it by
// the right amounts.
TEST(FlipTableTest, ThresholdsAreTheProbabilitiesInUnitsOfTwoToTheMinus32) {
    struct Case {
        double temperature, field;
        int coupling;
    };
    const Case cases[] = {{0.01, 0.0, 1}, {1000.0, 0.0, 1}, {2.269, 0.0, 1},
                          {1.5, 0.37, 2}, {0.0, 0.5, 1},    {-3.0, 0.1, 1}};
    for (const auto& c : cases) {
        const FlipTable table = tableFor(c.temperature, c.field, c.coupling);
        for (int n = 0; n <= 4; ++n) {
            const double scaled = std::ldexp(table.upProbability[n], 32);
            EXPECT_LE(std::fabs(static_cast<double>(table.upThreshold[n]) - scaled), 0.5 + 1e-6)
                << "T = " << c.temperature << ", n = " << n;
        }
    }
    const FlipTable cold = tableFor(0.01, 0.0, 1);
    const std::uint64_t expectedCold[5] = {0, 0, thresholdScale / 2, thresholdScale,
                                           thresholdScale};
    for (int n = 0; n <= 4; ++n)
        EXPECT_EQ(cold.upThreshold[n], expectedCold[n]) << n;
    const FlipTable hot = tableFor(1000.0, 0.0, 1);
    EXPECT_EQ(hot.upThreshold[0], std::uint64_t{2138893759}); // 2^32 x 0.4980000107
    EXPECT_EQ(hot.upThreshold[1], std::uint64_t{2143188686}); // 2^32 x 0.4990000013
}

// Without a field the thresholds are exactly symmetric, as the up-down symmetry of the
// model is: a rounding that broke it would give the magnetization a bias.
TEST(FlipTableTest, ZeroFieldThresholdsAreExactlySymmetric) {
    for (const double temperature : {0.01, 0.5, 1.0, 2.269, 3.7, 1000.0, -2.0})
        for (const int coupling : {1, 2, -1}) {
            const FlipTable table = tableFor(temperature, 0.0, coupling);
            for (int n = 0; n <= 4; ++n)
                EXPECT_EQ(table.upThreshold[n] + table.upThreshold[4 - n], thresholdScale)
                    << "T = " << temperature << ", J = " << coupling << ", n = " << n;
        }
}

// The exponential the table is built from agrees with the platform's to within a few
// units in the last place over all the arguments a table meets, down to underflow.
TEST(FlipTableTest, PortableExponentialMatchesThePlatformsToTheLastBits) {
    for (double x = -750.0; x <= 0.0; x += 0.0137) {
        const double expected = std::exp(x);
        const double got = portableExp(x);
        if (expected < 1e-300) {
            EXPECT_NEAR(got, expected, 1e-307) << x;
            continue;
        }
        EXPECT_NEAR(got / expected, 1.0, 4e-16) << x;
    }
    EXPECT_EQ(portableExp(0.0), 1.0);
    EXPECT_EQ(portableExp(-std::numeric_limits<double>::infinity()), 0.0);
}

} // namespace
} // namespace ferokin
