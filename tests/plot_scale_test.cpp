#include "screen/plot_scale.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "case_names.h"

namespace ferokin {
namespace {

struct RowCase {
    double value;
    double unit;
    int row;
};

std::string nameOf(const RowCase& c) {
    return nameOfNumber(c.value) + "_per_" + nameOfNumber(c.unit);
}
void PrintTo(const RowCase& c, std::ostream* os) {
    *os << nameOf(c);
}

class PlotRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(PlotRow, IsThePanelsScale) {
    const RowCase c = GetParam();
    EXPECT_EQ(plotRow(c.value, c.unit), c.row) << c.value << " / " << c.unit;
}

constexpr double infinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Values, PlotRow,
    ::testing::Values(RowCase{1.0, 1.0, 50}, RowCase{0.0, 1.0, 210}, RowCase{-1.0, 1.0, 370},
                      RowCase{0.25, 0.5, 130}, RowCase{1.5, 1.0, -30},
                      RowCase{std::numeric_limits<double>::quiet_NaN(), 1.0, 210},
                      // Exact halves go away from zero: 160 x 7 / 320 = 3.5.
                      RowCase{7.0, 320.0, 206}, RowCase{-7.0, 320.0, 214},
                      // 160 x 0.005 / 1.6 is 0.5, 160 x (0.005 / 1.6) just below it.
                      RowCase{0.005, 1.6, 209},
                      // Thousands of screens away, a point still has a row the drawing
                      // can clip.
                      RowCase{1.0, 1e-300, -999790}, RowCase{-1.0, 1e-300, 1000210},
                      RowCase{-infinity, 1.0, 1000210}),
    NameOfCase{});

TEST(PlotRowOfSingle, FormsTheProductInSinglePrecision) {
    // 160 x 0.021875f is 3.5 in single precision, 3.49999994 in double.
    EXPECT_EQ(plotRowOfSingle(0.021875f), 206);
    EXPECT_EQ(plotRow(0.021875f), 207);
    EXPECT_EQ(plotRowOfSingle(1.0f), 50);
    EXPECT_EQ(plotRowOfSingle(-1.0f), 370);
    EXPECT_EQ(plotRowOfSingle(std::numeric_limits<float>::max()), -999790);
}

} // namespace
} // namespace ferokin
