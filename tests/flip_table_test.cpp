#include "model/flip_table.h"

#include <gtest/gtest.h>

#include <cmath>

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
        EXPECT_EQ(table.upProbability[n], 1.0 / (1.0 + std::exp(-2.0 * 0.4 / 1.7)));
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

} // namespace
} // namespace ferokin
