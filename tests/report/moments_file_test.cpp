/*
 * Checks the parser of moments.csv on text it must accept and text it must refuse. Each test hands
 * parseMomentsText a whole file as one string, built mostly from the shared header and some rows,
 * and looks at the parsed rows or the error message. Numbers are compared exactly, not within a
 * tolerance, and messages by their full wording, so rewording one in the parser means changing it
 * here too.
 */
#include "formats/moments_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ferokin::report {
namespace {

const std::string header = "L,M,J,T,H,seed,chain,measurements,m,abs_m,m2,m4,e,e2\n";

// The second row also sits on two limits that must still pass: m2 = 0.25 is just 0.5^2 and e2 = 4
// just (-2)^2.
TEST(MomentsFile, ReadsEveryFieldOfTheRows) {
    // A seeded run, a clock-seeded one with Windows line ends, a run of no measurement,
    // and no line end after the last row.
    const std::string text =
        header +
        "32,16,-2,2.2690000000000001,0.01,18446744073709551615,18446744073709551615,1000,"
        "0.61234567890123456,0.70000000000000007,0.5,0.25,-1.4299999999999999,2.0449999999999999\n"
        "4,4,1,1e-2,0,,0,7,-0.5,0.5,0.25,0.0625,-2,4\r\n"
        "4,4,1,2.5,0,,1,0,nan,nan,nan,nan,nan,nan";
    std::vector<MomentsRow> rows;
    std::string error;
    ASSERT_TRUE(parseMomentsText(text, rows, error)) << error;
    ASSERT_EQ(rows.size(), 3u);
    const MomentsRow& a = rows[0];
    EXPECT_EQ(a.lineNumber, 2);
    EXPECT_EQ(a.width, 32);
    EXPECT_EQ(a.height, 16);
    EXPECT_EQ(a.coupling, -2);
    EXPECT_EQ(a.temperature, 2.269); // %.17g reads back to the same double
    EXPECT_EQ(a.field, 0.01);
    ASSERT_TRUE(a.seed);
    // This is 2^64 - 1, the largest 64-bit unsigned value; a signed 64-bit type or a double on the
    // way could not hold it.
    EXPECT_EQ(*a.seed, 18446744073709551615ULL);
    EXPECT_EQ(a.chain, 18446744073709551615ULL);
    EXPECT_EQ(a.measurements, 1000);
    EXPECT_EQ(a.m, 0.61234567890123456);
    EXPECT_EQ(a.e2, 2.045);
    const MomentsRow& b = rows[1];
    // An empty field is no seed at all, which differs from a seed of 0.
    EXPECT_FALSE(b.seed);
    EXPECT_EQ(b.temperature, 0.01);
    EXPECT_EQ(b.e, -2.0);
    EXPECT_EQ(rows[2].measurements, 0);
    // nan equals nothing, itself included, so a comparison with EXPECT_EQ would fail here.
    EXPECT_TRUE(std::isnan(rows[2].m4));
    EXPECT_EQ(rows[2].lineNumber, 4);

    // rows still holds three entries from the first parse, so the parser has to clear it. A header
    // alone is a valid file without rows.
    ASSERT_TRUE(parseMomentsText(header, rows, error)) << error;
    EXPECT_TRUE(rows.empty());
}

TEST(MomentsFile, RefusesTheFirstBadLineWithItsPlace) {
    // This row passes every check: 0.05 is no less than 0.2^2 = 0.04, nor 1.01 than (-1)^2 = 1.
    // Most bad rows below differ from it in one field, which ties the message to that field; put
    // before a bad row, it moves the reported line to 3.
    const std::string good = "8,8,1,2.5,0,12,0,100,0.1,0.2,0.05,0.003,-1,1.01\n";
    // A decimal comma, as in 2,5 for T, shows up as 15 fields, and a blank line as one empty
    // field. nan is refused for 100 measurements yet required for 0.
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"", "moments.csv: expected the header L,M,J,T,H,seed,chain,measurements,m,abs_m,m2,m4,e,"
             "e2, found an empty file"},
        {"L,M,J,T,H,seed,chain,measurements,m,abs_m,m2,m4,e\n" + good,
         "moments.csv, line 1: expected the header L,M,J,T,H,seed,chain,measurements,m,abs_m,m2,"
         "m4,e,e2, found \"L,M,J,T,H,seed,chain,measurements,m,abs_m,m2,m4,e\""},
        {header + good + "8,8,1,2.5,0,12,0,100,0.1,0.2,0.05,0.003,-1\n",
         "moments.csv, line 3: expected 14 fields separated by commas (L,M,J,T,H,seed,chain,"
         "measurements,m,abs_m,m2,m4,e,e2), found 13 in \"8,8,1,2.5,0,12,0,100,0.1,0.2,0.05,"
         "0.003,-1\""},
        {header + good + "\n", "moments.csv, line 3: expected 14 fields separated by commas "
                               "(L,M,J,T,H,seed,chain,measurements,m,abs_m,m2,m4,e,e2), found "
                               "1 in \"\""},
        {header + "0,8,1,2.5,0,12,0,100,0.1,0.2,0.05,0.003,-1,1.01\n",
         "moments.csv, line 2: expected a whole number from 1 to 65536: the side L, found \"0\""},
        {header + "8,8,1.5,2.5,0,12,0,100,0.1,0.2,0.05,0.003,-1,1.01\n",
         "moments.csv, line 2: expected the coupling J a whole number within +-357913941, as the "
         "program's is, found \"1.5\""},
        {header + "8,8,1,2,5,0,12,0,100,0.1,0.2,0.05,0.003,-1,1.01\n",
         "moments.csv, line 2: expected 14 fields separated by commas (L,M,J,T,H,seed,chain,"
         "measurements,m,abs_m,m2,m4,e,e2), found 15 in \"8,8,1,2,5,0,12,0,100,0.1,0.2,0.05,"
         "0.003,-1,1.01\""},
        {header + "8,8,1, 2.5,0,12,0,100,0.1,0.2,0.05,0.003,-1,1.01\n",
         "moments.csv, line 2: expected a number: the temperature T, found \" 2.5\""},
        {header + "8,8,1,2.5,0,-12,0,100,0.1,0.2,0.05,0.003,-1,1.01\n",
         "moments.csv, line 2: expected the seed, a whole number from 0 (or nothing, for the "
         "clock), found \"-12\""},
        {header + "8,8,1,2.5,0,12,first,100,0.1,0.2,0.05,0.003,-1,1.01\n",
         "moments.csv, line 2: expected a whole number from 0: the chain, found \"first\""},
        {header + "8,8,1,2.5,0,12,-1,100,0.1,0.2,0.05,0.003,-1,1.01\n",
         "moments.csv, line 2: expected a whole number from 0: the chain, found \"-1\""},
        {header + "8,8,1,2.5,0,12,0,-100,0.1,0.2,0.05,0.003,-1,1.01\n",
         "moments.csv, line 2: expected a whole number from 0: the measurements, found \"-100\""},
        {header + "8,8,1,2.5,0,12,0,100,nan,0.2,0.05,0.003,-1,1.01\n",
         "moments.csv, line 2: expected a number: the mean m over 100 measurements, found "
         "\"nan\""},
        {header + "8,8,1,2.5,0,12,0,100,0.1,0.2,0.03,0.003,-1,1.01\n",
         "moments.csv, line 2: expected m2 no less than abs_m^2, found \"0.03\""},
        {header + "8,8,1,2.5,0,12,0,100,0.1,0.2,0.05,0.003,-1,0.99\n",
         "moments.csv, line 2: expected e2 no less than e^2, found \"0.99\""},
        {header + "8,8,1,2.5,0,12,0,0,nan,nan,nan,nan,nan,?\n",
         "moments.csv, line 2: expected nan (no measurement): e2, found \"?\""},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a message left by an earlier one cannot satisfy the comparison.
        std::vector<MomentsRow> rows;
        std::string error;
        EXPECT_FALSE(parseMomentsText(c.text, rows, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
} // namespace ferokin::report
