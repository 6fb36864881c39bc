#include "report/finite_size.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace ferokin::report {
namespace {

TEST(FiniteSize, FitRecoversAKnownSlope) {
    const double ln2 = std::numbers::ln2;
    const struct {
        const char* name;
        std::vector<double> sides;
        std::vector<double> shift; // of ln chi_max from 0.1 L^1.75
        double relativeError;      // of each chi_max
        double slope, slopeError;
    } cases[] = {
        // ln L at -h, 0, +h about their mean, h = ln 2, equal weights 1 / r^2: the slope's
        // error is r / sqrt(2 h^2).
        {"on the power law", {8, 16, 32}, {0, 0, 0}, 0.02, 1.75, 0.02 / (ln2 * std::sqrt(2.0))},
        // The slope of three equally weighed points is (y3 - y1) / 2h.
        {"shifted ends",
         {8, 16, 32},
         {0.01, 0, -0.01},
         0.02,
         1.75 - 0.01 / ln2,
         0.02 / (ln2 * std::sqrt(2.0))},
        // Two points: the line through them, the error of their difference over ln 4.
        {"two sizes",
         {10, 40},
         {0.03, -0.01},
         0.05,
         1.75 - 0.04 / std::log(4.0),
         0.05 * std::sqrt(2.0) / std::log(4.0)},
    };
    for (const auto& c : cases) {
        std::vector<Estimate> peaks;
        for (std::size_t k = 0; k < c.sides.size(); ++k) {
            const double chi = 0.1 * std::pow(c.sides[k], 1.75) * std::exp(c.shift[k]);
            peaks.push_back({chi, c.relativeError * chi});
        }
        const std::optional<PowerLawFit> fit = fitPowerLaw(c.sides, peaks);
        ASSERT_TRUE(fit) << c.name;
        EXPECT_NEAR(fit->slope, c.slope, 1e-12) << c.name;
        EXPECT_NEAR(fit->slopeError, c.slopeError, 1e-12) << c.name;
        EXPECT_EQ(fit->points, static_cast<int>(c.sides.size()));
    }
    // A point without an error has no weight; one size alone gives no slope.
    EXPECT_FALSE(fitPowerLaw({8, 16}, {{1.0, 0.1}, {3.0, std::nullopt}}));
    EXPECT_FALSE(fitPowerLaw({16, 16}, {{1.0, 0.1}, {1.1, 0.1}}));
}

TEST(FiniteSize, GammaOverNuLineGivesTheErrorTwoDigits) {
    const struct {
        double slope, error;
        const char* line;
    } cases[] = {
        {1.76213, 0.01234, "gamma/nu: 1.762 ± 0.012 (exact 1.75)"},
        {1.7, 0.15, "gamma/nu: 1.70 ± 0.15 (exact 1.75)"},
        {1.74991, 0.00095, "gamma/nu: 1.74991 ± 0.00095 (exact 1.75)"},
        {2.3, 1.5, "gamma/nu: 2.3 ± 1.5 (exact 1.75)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gammaOverNuLine(PowerLawFit{c.slope, c.error, 0.0, 3, 0.0}), c.line);
    EXPECT_EQ(gammaOverNuLine(PowerLawFit{1.05, 0.13, 0.0, 3, 0.0}, true),
              "gamma/nu: 1.05 ± 0.13 (exact 1.75); from the block estimate of chi (trace.out "
              "alone), whose peak does not scale as the connected chi's");
}

TEST(FiniteSize, PeakIsTheVertexOfTheParabolaThroughTheTopThreePoints) {
    // y = 2 - 50 (T - 2.31)^2 at T = 2.2, 2.25, 2.3, 2.35, 2.4: the top three give the
    // vertex itself. With errors s at the three, Lagrange's weights at 2.31 (T about 2.3
    // in units of 0.05: x = 0.2) are x (x - 1) / 2, 1 - x^2, x (x + 1) / 2.
    MeasuredCurve curve;
    for (double t : {2.2, 2.25, 2.3, 2.35, 2.4}) {
        curve.temperatures.push_back(t);
        curve.values.push_back({2.0 - 50.0 * (t - 2.31) * (t - 2.31), 0.01});
    }
    const std::optional<MeasuredPeak> peak = measuredPeak(curve);
    ASSERT_TRUE(peak);
    EXPECT_TRUE(peak->fromParabola);
    EXPECT_NEAR(peak->temperature, 2.31, 1e-12);
    EXPECT_NEAR(peak->value.value, 2.0, 1e-12);
    ASSERT_TRUE(peak->value.error);
    const double x = 0.2;
    EXPECT_NEAR(*peak->value.error, 0.01 * std::hypot(x * (x - 1) / 2, 1 - x * x, x * (x + 1) / 2),
                1e-12);

    // Rising to the end of the scan: the last point, which may lie short of the peak.
    const MeasuredCurve rising{{2.0, 2.1, 2.2}, {{1.0, 0.1}, {1.5, 0.1}, {1.7, 0.1}}};
    const std::optional<MeasuredPeak> end = measuredPeak(rising);
    ASSERT_TRUE(end);
    EXPECT_FALSE(end->fromParabola);
    EXPECT_EQ(end->temperature, 2.2);
    EXPECT_EQ(end->value.value, 1.7);
    EXPECT_FALSE(measuredPeak(MeasuredCurve{}));
}

TEST(FiniteSize, BinderCumulantsCrossWhereTheirLinesDo) {
    // U_16 = 0.6 - 0.5 (T - 2.27), U_32 = 0.6 - (T - 2.27), each with errors s = 0.001.
    const auto line = [](const std::vector<double>& ts, double slope) {
        MeasuredCurve c;
        for (double t : ts) {
            c.temperatures.push_back(t);
            c.values.push_back({0.6 - slope * (t - 2.27), 0.001});
        }
        return c;
    };
    // On other temperatures each, interpolated over both.
    const std::optional<BinderCrossing> apart =
        binderCrossing(line({2.1, 2.2, 2.3, 2.4}, 0.5), line({2.15, 2.25, 2.35}, 1.0), 2.269);
    ASSERT_TRUE(apart);
    EXPECT_NEAR(apart->temperature, 2.27, 1e-12);
    // On the same two: d = 0.5 (T - 2.27) is -0.035 and 0.015 with errors sqrt 2 s,
    // and dT = 0.1 / 0.05^2 sqrt(0.015^2 + 0.035^2) sqrt 2 s.
    const std::optional<BinderCrossing> same =
        binderCrossing(line({2.2, 2.3}, 0.5), line({2.2, 2.3}, 1.0), 2.269);
    ASSERT_TRUE(same && same->error);
    EXPECT_NEAR(same->temperature, 2.27, 1e-12);
    EXPECT_NEAR(*same->error, 40.0 * std::hypot(0.015, 0.035) * std::sqrt(2.0) * 0.001, 1e-12);
    // Parallel lines never cross.
    EXPECT_FALSE(binderCrossing(line({2.2, 2.3}, 0.5), line({2.2, 2.3}, 0.5), 2.269));

    const std::optional<Estimate> u = interpolate(line({2.2, 2.3}, 0.5), 2.27);
    ASSERT_TRUE(u && u->error);
    EXPECT_NEAR(u->value, 0.6, 1e-12);
    EXPECT_NEAR(*u->error, 0.001 * std::hypot(0.3, 0.7), 1e-12);
    EXPECT_FALSE(interpolate(line({2.2, 2.3}, 0.5), 2.31));
}

// Rows of square tori of J = 1 whose chi lies on a parabola of height 0.1 L^1.75 and
// c on one of height 0.5 ln L, both peaked at T = 2.28 + 0.4 / L, the middle of five
// temperatures 0.05 apart; chi with a relative error of 2 %. Their U are lines through
// T = 2.27, steeper for the larger sizes.
std::vector<ReportRow> scalingRows(const std::vector<int>& sides) {
    std::vector<ReportRow> rows;
    for (int side : sides) {
        const double peak = 2.28 + 0.4 / side;
        for (int k = -2; k <= 2; ++k) {
            ReportRow r{};
            r.size = {side, side, 1};
            r.temperature = peak + 0.05 * k;
            r.blocks = 10;
            const double chi = 0.1 * std::pow(side, 1.75) * (1.0 - 0.1 * k * k);
            r.susceptibility = Estimate{chi, 0.02 * chi};
            r.specificHeat = Estimate{0.5 * std::log(side) * (1.0 - 0.05 * k * k), 0.01};
            r.binder = Estimate{0.6 - (0.5 + side / 64.0) * (r.temperature - 2.27), 0.002};
            rows.push_back(r);
        }
    }
    return rows;
}

TEST(FiniteSize, SizesGiveTheirPeaksAndTheSlopeOfChiMax) {
    std::vector<std::string> notes;
    const FiniteSizeScaling s = analyseSizes(scalingRows({8, 16, 32}), notes);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(s.coupling, 1);
    ASSERT_EQ(s.sizes.size(), 3u);
    for (const SizeScaling& size : s.sizes) {
        ASSERT_TRUE(size.heatPeak && size.susceptibilityPeak && size.exactHeatPeak);
        EXPECT_NEAR(size.susceptibilityPeak->temperature, 2.28 + 0.4 / size.size.width, 1e-9);
        EXPECT_NEAR(size.heatPeak->value.value, 0.5 * std::log(size.size.width), 1e-9);
        EXPECT_EQ(size.exactHeatPeak->value,
                  torusSpecificHeatPeak(size.size.width, size.size.width, 1)->value);
    }
    ASSERT_TRUE(s.fit);
    EXPECT_NEAR(s.fit->slope, 1.75, 1e-9);
    EXPECT_NEAR(s.fit->slopeError, 0.02 / (std::numbers::ln2 * std::sqrt(2.0)), 1e-9);
    // U of successive sizes: slopes 0.625, 0.75, 1 through (2.27, 0.6).
    ASSERT_EQ(s.crossings.size(), 2u);
    EXPECT_EQ(s.crossings[0].smaller, 8);
    EXPECT_EQ(s.crossings[0].larger, 16);
    EXPECT_NEAR(s.crossings[1].temperature, 2.27, 1e-9);

    EXPECT_EQ(fssCsvHeader(), "L,J,T_cmax,c_max,c_max_error,T_cmax_exact,c_max_exact,T_chimax,"
                              "chi_max,chi_max_error,chi_kind,U_Tc,U_Tc_error\n");
    const std::string row = fssCsvRow(s.sizes[1]);
    EXPECT_EQ(row.rfind("16,1,2.305000,1.386294,0.010000,", 0), 0u) << row;
    EXPECT_NE(row.find(",2.305000,12.800000,0.256000,connected,"), std::string::npos) << row;
}

TEST(FiniteSize, LeavesOutWhatCannotBeScaledAndSaysSo) {
    std::vector<ReportRow> rows = scalingRows({8, 16});
    for (ReportRow r : scalingRows({12})) {
        r.size = {12, 10, 1}; // not square
        rows.push_back(r);
    }
    for (ReportRow r : scalingRows({20})) {
        r.size.coupling = 2; // another coupling, with fewer sizes
        rows.push_back(r);
    }
    std::vector<std::string> notes;
    const FiniteSizeScaling s = analyseSizes(rows, notes);
    EXPECT_EQ(s.sizes.size(), 2u);
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "12 x 10, J = 1: not a square torus; left out of the finite-size scaling",
                         "20 x 20, J = 2: left out of the finite-size scaling, which takes one "
                         "coupling, J = 1"}));
}

} // namespace
} // namespace ferokin::report
