/*
 * Checks the tally of how many scan points lie within two and three standard errors of the exact
 * curves, and the sentence that reports it. The Student's t probability is tested first, because
 * the expected counts rest on it. The later tests build rows at chosen distances from the exact
 * values, pass them through compareWithExact and check both the counts and the text of
 * agreementLine.
 */
#include "report/agreement.h"

#include <gtest/gtest.h>

namespace ferokin::report {
namespace {

TEST(Agreement, StudentsTMeetsItsTable) {
    // The two-sided 95 % points of the tables.
    const struct {
        int dof;
        double x;
    } cases[] = {{1, 12.706}, {2, 4.303}, {3, 3.182}, {4, 2.776},
                 {7, 2.365},  {9, 2.262}, {30, 2.042}};
    // The table's points are rounded to three decimals, which shifts the probability by less than
    // 1e-4, so 2e-4 leaves room for it.
    for (const auto& c : cases)
        EXPECT_NEAR(studentWithin(c.x, c.dof), 0.95, 2e-4) << c.dof;
    EXPECT_NEAR(studentWithin(3.0, 1000), 0.9973, 1e-4); // the normal distribution's
    EXPECT_DOUBLE_EQ(studentWithin(0.0, 5), 0.0);
}

// A point at T with `blocks` blocks whose e, |m| and c lie `distance` of their
// errors from the exact values.
ReportRow point(const LatticeSize& size, double temperature, int blocks, double distance,
                bool shortBlocks = false) {
    const ExactValues exact = exactValues(size.width, size.height, size.coupling, temperature, 0.0);
    const auto near = [&](double value) {
        // With an error of 0.01, a distance of -2.5 puts the value 0.025 below the exact one. A
        // single block gets no error, so its distance cannot be counted.
        return Estimate{value + distance * 0.01, blocks > 1 ? std::optional(0.01) : std::nullopt};
    };
    ReportRow r{};
    r.size = size;
    r.temperature = temperature;
    r.blocks = blocks;
    r.measurements = 500L * blocks;
    // The exact values are dereferenced unchecked, so exactValues must supply all three at every
    // temperature used here, those above Tc included.
    r.magnetization = near(*exact.magnetization);
    r.energy = near(*exact.torusEnergy);
    r.specificHeat = near(*exact.torusSpecificHeat);
    r.susceptibility = Estimate{1.0, 0.1};
    r.shortBlocks = shortBlocks;
    r.exact = exact;
    return r;
}

TEST(Agreement, CountsThePointsWithinTwoAndThreeErrors) {
    const LatticeSize setup{100, 100, 1};
    // Yang's m0 is held against |m| up to 0.97 Tc = 2.201 only.
    const std::vector<ReportRow> rows{point(setup, 1.8, 5, 1.5), point(setup, 2.0, 5, -2.5),
                                      point(setup, 2.2, 5, 3.5), point(setup, 2.25, 5, 9.0),
                                      point(setup, 2.5, 1, 9.0)};
    const Agreement a = compareWithExact(rows);
    EXPECT_EQ(a.energy.compared, 4); // not the single block
    EXPECT_EQ(a.energy.within2, 1);
    // The points at 1.5 and -2.5 errors count, so the sign does not matter; those at 3.5 and 9 do
    // not.
    EXPECT_EQ(a.energy.within3, 2);
    EXPECT_EQ(a.magnetization.compared, 3); // not at 2.25, near Tc
    EXPECT_EQ(a.magnetization.within3, 2);
    EXPECT_EQ(a.specificHeat.within2, 1);
    // Five blocks leave four degrees of freedom, and each of the four compared points adds the
    // same probability.
    EXPECT_NEAR(a.energy.expected2, 4 * studentWithin(2.0, 4), 1e-12);
    EXPECT_EQ(agreementLine(a),
              "within 2 and 3 standard errors of the exact curves: e 1 and 2 of 4, |m| 1 and 2 of "
              "3, c 1 and 2 of 4; in all 3 and 6 of 11 (a sound scan: about 9.7 and 10.6, from "
              "Student's t for its numbers of blocks)");

    EXPECT_FALSE(yangApplies({100, 100, -1}, 1.0)); // the antiferromagnet's order is staggered
    EXPECT_EQ(agreementLine(compareWithExact({point(setup, 2.0, 1, 0.0)})),
              "no point with an error bar (two blocks or more) has an exact value to compare with");
}

TEST(Agreement, CountsThePointsOfShortBlocksApart) {
    const LatticeSize setup{100, 100, 1};
    // Each point's three figures (e, |m| at 1.8 and 2.0, c) at 1.5, 4 and 9 errors.
    const Agreement a =
        compareWithExact({point(setup, 1.8, 5, 1.5), point(setup, 2.0, 5, 4.0, true),
                          point(setup, 2.5, 5, 9.0, true), point(setup, 2.6, 5, 1.0, true)});
    EXPECT_EQ(a.energy.compared, 1); // the trusted point alone
    EXPECT_EQ(a.shortPoints, 3);
    // The point at 2.0 gives e, |m| and c; those at 2.5 and 2.6 lie above Tc and give only e and
    // c.
    EXPECT_EQ(a.shortFigures.compared, 3 + 2 + 2);
    // Only e and c of the point at 2.6 are within; the other five figures lie at 4 or 9 errors.
    EXPECT_EQ(a.shortFigures.within3, 2);
    EXPECT_EQ(agreementLine(a),
              "within 2 and 3 standard errors of the exact curves: e 1 and 1 of 1, |m| 1 and 1 of "
              "1, c 1 and 1 of 1; in all 3 and 3 of 3 (a sound scan: about 2.7 and 2.9, from "
              "Student's t for its numbers of blocks); 3 points with blocks too short to trust, "
              "apart: 5 of their 7 figures beyond 3 standard errors");
    // The only point has an error bar but short blocks, so the main tally stays empty and the
    // message names both conditions.
    EXPECT_EQ(agreementLine(compareWithExact({point(setup, 2.0, 5, 1.0, true)})),
              "no point with an error bar (two blocks or more) and blocks long enough has an exact "
              "value to compare with; 1 point with blocks too short to trust, apart: 0 of its 3 "
              "figures beyond 3 standard errors");
}

} // namespace
} // namespace ferokin::report
