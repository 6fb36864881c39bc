// The row of moments.csv: its columns and their text, every real read back as the
// double the program had, and the means of a run's sums.
#include "formats/moments_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace ferokin {
namespace {

// Formats into a buffer of the declared capacity and checks that the returned length is the
// distance to the terminating null, so the length leaves the null out and no null lies inside the
// row.
std::string rowOf(const RunMoments& moments) {
    char row[momentsRowCapacity];
    const std::size_t length = formatMomentsRow(moments, row);
    EXPECT_EQ(length, std::string(row).size());
    return std::string(row, length);
}

// Splits at the commas after dropping the last character, the newline. Two commas in a row give an
// empty column, so an absent seed still keeps the later columns at their index.
std::vector<std::string> columnsOf(const std::string& row) {
    std::vector<std::string> columns(1);
    for (const char c : row.substr(0, row.size() - 1)) {
        if (c == ',')
            columns.emplace_back();
        else
            columns.back() += c;
    }
    return columns;
}

TEST(MomentsRecord, TheHeaderNamesTheFourteenColumns) {
    EXPECT_EQ(momentsHeader, "L,M,J,T,H,seed,chain,measurements,m,abs_m,m2,m4,e,e2\n");
}

TEST(MomentsRecord, RowsInTheirColumns) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        RunMoments moments;
        const char* row;
    };
    // The moments are filled by position, so a change in the field order of RunMoments needs these
    // rows changed too. Reals carry up to 17 significant digits without trailing zeros: 0.1
    // becomes 0.10000000000000001 while 0.5 stays short. A seed of 0 is written as 0, unlike a
    // missing one, and a NaN loses its sign.
    const Case cases[] = {
        {"seeded, with whole-number means",
         {100, 20, 1, 2.25, 0.0, 7, 0, 4, -0.5, 0.75, 0.5, 0.375, -1.5, 2.5},
         "100,20,1,2.25,0,7,0,4,-0.5,0.75,0.5,0.375,-1.5,2.5\n"},
        {"seeded by the clock: the seed column is empty",
         {8, 8, -3, 1.995, -0.001, std::nullopt, 12, 1, 0.125, 0.125, 0.015625, 0.000244140625,
          -2.0, 4.0},
         "8,8,-3,1.9950000000000001,-0.001,,12,1,0.125,0.125,0.015625,0.000244140625,-2,4\n"},
        // A run that ended right after a clear has nothing to average.
        {"no samples",
         {1, 6, 1, 1.5, 0.0, 0, 3, 0, nan, nan, nan, nan, nan, -nan},
         "1,6,1,1.5,0,0,3,0,nan,nan,nan,nan,nan,nan\n"},
        {"the largest seed and chain",
         {100, 100, -357913941, 1000.0, -0.25, UINT64_MAX, UINT64_MAX, 50000, 1.0 / 3.0, 1.0 / 3.0,
          0.1, 1e-300, -2.0 / 3.0, 4.0 / 9.0},
         "100,100,-357913941,1000,-0.25,18446744073709551615,18446744073709551615,50000,"
         "0.33333333333333331,0.33333333333333331,0.10000000000000001,1e-300,"
         "-0.66666666666666663,0.44444444444444442\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string row = rowOf(c.moments);
        EXPECT_EQ(row, c.row);
        // Each real reads back as the very double written.
        const std::vector<std::string> columns = columnsOf(row);
        // Fatal, because the loop below indexes columns up to 13.
        ASSERT_EQ(columns.size(), 14u);
        const double reals[] = {c.moments.temperature,
                                c.moments.field,
                                c.moments.meanMagnetization,
                                c.moments.meanAbsMagnetization,
                                c.moments.meanMagnetizationSquared,
                                c.moments.meanMagnetizationFourth,
                                c.moments.meanEnergy,
                                c.moments.meanEnergySquared};
        // Entry k is the zero-based column of reals[k], so both arrays must keep the same order.
        // Columns 5 to 7 are the seed, the chain and the count, which are whole numbers.
        const int realColumns[] = {3, 4, 8, 9, 10, 11, 12, 13};
        for (int k = 0; k < 8; ++k) {
            const double read = std::strtod(columns[realColumns[k]].c_str(), nullptr);
            // NaN is unequal even to itself, so EXPECT_EQ would fail on a correct row.
            if (std::isnan(reals[k]))
                EXPECT_TRUE(std::isnan(read)) << columns[realColumns[k]];
            else
                EXPECT_EQ(read, reals[k]) << columns[realColumns[k]];
        }
    }
}

// Doubles whose shortest text is 17 digits, or which are near the ends of the range.
TEST(MomentsRecord, EveryRealReadsBackAsTheSameDouble) {
    // The first prints as 0.30000000000000004; with fewer digits it would read back as 0.3, a
    // different double. The neighbours of 1 and -1 differ from them only in the last bit.
    const double values[] = {0.1 + 0.2,
                             -1.0 / 7.0,
                             std::nextafter(1.0, 2.0),
                             std::nextafter(-1.0, 0.0),
                             std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::denorm_min(),
                             -0.0};
    for (const double value : values) {
        RunMoments moments;
        moments.measurementCount = 1;
        moments.meanMagnetizationFourth = value;
        const std::vector<std::string> columns = columnsOf(rowOf(moments));
        // Column 11 is m4, the field set above.
        const double read = std::strtod(columns[11].c_str(), nullptr);
        EXPECT_EQ(read, value) << columns[11];
        // -0.0 == 0.0 holds, so only the sign bit shows a lost minus.
        EXPECT_EQ(std::signbit(read), std::signbit(value)) << columns[11];
    }
}

TEST(MomentsRecord, TheMeansAreTheSumsOverTheCount) {
    const auto model = std::make_unique<Model>();
    model->lattice.width = 12;
    model->lattice.height = 5;
    // The third value is twice the coupling, so -4 must come out as -2.
    model->params = {2.5, 0.125, -4, 0, 0, 1, {}};
    model->fixedSeed = 99;
    // The count comes first, then the sums of e, e2, m, m2, abs_m and m4, an order that differs
    // from the columns of the row. The six sums are all different, so a mix-up shows, and dividing
    // by 4 is exact in binary, so the means can be compared with EXPECT_EQ: -6.0 / 4 = -1.5.
    model->statistics = {4, -6.0, 10.0, -1.0, 2.0, 3.0, 1.5};
    RunMoments m = computeRunMoments(*model, 17);
    EXPECT_EQ(m.width, 12);
    EXPECT_EQ(m.height, 5);
    EXPECT_EQ(m.coupling, -2);
    EXPECT_EQ(m.temperature, 2.5);
    EXPECT_EQ(m.field, 0.125);
    EXPECT_EQ(m.seed, std::optional<std::uint64_t>(99));
    EXPECT_EQ(m.chain, 17u);
    EXPECT_EQ(m.measurementCount, 4);
    EXPECT_EQ(m.meanEnergy, -1.5);
    EXPECT_EQ(m.meanEnergySquared, 2.5);
    EXPECT_EQ(m.meanMagnetization, -0.25);
    EXPECT_EQ(m.meanMagnetizationSquared, 0.5);
    EXPECT_EQ(m.meanAbsMagnetization, 0.75);
    EXPECT_EQ(m.meanMagnetizationFourth, 0.375);
    // A division, not a multiplication by the reciprocal: 0.9 / 9 is the double
    // nearest 0.1, where 0.9 * (1 / 9.0) is not.
    model->statistics = {9, 0.0, 0.0, 0.9, 0.0, 0.0, 0.0};
    EXPECT_EQ(computeRunMoments(*model, 0).meanMagnetization, 0.1);

    // With a count of 0 the means must be NaN, not 0, which would look like a measured value.
    model->statistics = {};
    // Without a fixed seed the record has none either, which gives the empty seed column.
    model->fixedSeed.reset();
    m = computeRunMoments(*model, 0);
    EXPECT_FALSE(m.seed.has_value());
    for (const double mean :
         {m.meanMagnetization, m.meanAbsMagnetization, m.meanMagnetizationSquared,
          m.meanMagnetizationFourth, m.meanEnergy, m.meanEnergySquared})
        EXPECT_TRUE(std::isnan(mean));
}

} // namespace
} // namespace ferokin
