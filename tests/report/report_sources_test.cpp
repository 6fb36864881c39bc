// The report from moments.csv, from several directories and from several lattice sizes,
// on the hand-made scans of tests/report/data.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "report/report.h"
#include "test_support.h"

namespace ferokin::report {
namespace {

// Runs writeReport on small moments.csv and trace.out scans and compares the outcome with figures
// worked out by hand or taken from exactValues. Each test passes its input directories through
// reportOf, which keeps the result, warnings, error and outcome of one call, then looks for exact
// row starts in report.csv and counts label texts in the SVG. Reports go to temporary directories,
// so the fixtures under the source tree are only read. The tests share no state, and success is
// asserted before output files are opened.
std::string fixture(const std::string& name) {
    return std::string(FEROKIN_SOURCE_DIR) + "/tests/report/data/" + name;
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa". An absent part gives 0, which the tests use to show that a label was not drawn.
int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1))
        ++n;
    return n;
}

// Twelve decimals match the exact-value columns of report.csv, so a value computed here can be
// compared with the file as text.
std::string exactText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.12f", value);
    return text;
}

struct Written {
    bool ok;
    std::string warnings, error;
    ReportOutcome outcome;
};

// The braces start ok at false and the strings empty. The warnings are gathered in one string, so
// a test can compare their full wording and their order, not just their presence.
Written reportOf(const std::vector<std::string>& directories, const TemporaryDirectory& output,
                 bool leaveOutFirst = false) {
    Written w{};
    std::ostringstream warnings;
    w.ok = writeReport(directories, output.path(), ReportOptions{leaveOutFirst}, warnings,
                       w.outcome, w.error);
    w.warnings = warnings.str();
    return w;
}

// tests/report/data/connected: 4 x 4 at T = 2 (N / T = 8, N / T^2 = 4), a block of 100
// measurements (|m| 0.8, m^2 0.68, m^4 0.5, e -1.5, e^2 2.31) and one of 300 (0.7, 0.52,
// 0.3, -1.3, 1.74), of two chains; and a run of no measurement at T = 2.5. Over the 400:
//   <|m|> = (80 + 210) / 400 = 0.725, <m^2> = (68 + 156) / 400 = 0.56,
//   chi = 8 (0.56 - 0.725^2) = 0.275; each block alone 8 (0.52 - 0.49) = 0.24 and
//   8 (0.68 - 0.64) = 0.32, a jackknife error of 0.04;
//   <e> = -1.35, <e^2> = 1.8825, c = 4 (1.8825 - 1.8225) = 0.24; alone 0.2 and 0.24,
//   an error of 0.02;
//   U = 1 - 0.35 / (3 0.56^2) = 0.627976; alone 0.630178 and 0.639562, an error of
//   0.004692;
//   tau_e = (100 0.15^2 + 300 0.05^2) / (2 (6 + 15) / 400) = 28.57 measurements,
//   tau_m = (100 0.075^2 + 300 0.025^2) / (2 (4 + 9) / 400) = 11.54, and blocks of 200
//   measurements are shorter than 15 tau_e.
TEST(ReportSources, MomentsGiveTheConnectedSusceptibilityAndTheBinderCumulant) {
    TemporaryDirectory out;
    const Written w = reportOf({fixture("connected")}, out);
    ASSERT_TRUE(w.ok) << w.error;
    EXPECT_EQ(w.warnings, "moments.csv line 4: a run of no measurement; left out\n");
    const std::vector<std::string> csv = linesOf(readFile(out.file("report.csv")));
    ASSERT_EQ(csv.size(), 2u);
    const std::string exact = exactText(*exactValues(4, 4, 1, 2.0, 0.0).torusSpecificHeat);
    EXPECT_EQ(csv[1].rfind("4,4,1,2.0000,0.0000,2,2,400,moments.csv,2,0.725000,0.050000,-1."
                           "350000,0.100000,0.240000,0.020000,0.275000,0.040000,connected,0."
                           "627976,0.004692,200.0,28.57,11.54,0,",
                           0),
              0u)
        << csv[1];
    // The commas on both sides make the number match a whole column rather than part of a longer
    // one.
    EXPECT_NE(csv[1].find("," + exact + ","), std::string::npos) << csv[1];

    const std::string svg = readFile(out.file("report.svg"));
    // The file has three rows, but the run of no measurement is not counted among the rows behind
    // the point.
    EXPECT_EQ(count(svg, "4 x 4 torus, J = 1, 1 point from 2 rows of moments.csv"), 1);
    EXPECT_EQ(count(svg, "chi: connected susceptibility per spin, N (&lt;m^2&gt; - "
                         "&lt;|m|&gt;^2) / T"),
              1);
    EXPECT_EQ(count(svg, "U: Binder cumulant, 1 - &lt;m^4&gt; / (3 &lt;m^2&gt;^2)"), 1);
    // One mark per panel: U, which needs m^4, adds a fifth to the m, e, c and chi panels that a
    // trace.out report has.
    EXPECT_EQ(count(svg, "Tc = 2.2692, infinite lattice"), 5);
    EXPECT_EQ(count(svg, "mean over all samples"), 1);
    EXPECT_EQ(count(svg, "block estimate"), 0);
}

TEST(ReportSources, LeavesOutTheFirstRowAndNotesATraceOutOfOtherRuns) {
    TemporaryDirectory scan, out;
    writeFile(scan.file("moments.csv"), readFile(fixture("connected/moments.csv")));
    // The cut leaves two lines of trace.out against three rows in moments.csv. The differing
    // counts are what sets off the first warning below.
    writeFile(scan.file("trace.out"), readFile(fixture("trace-8/trace.out")).substr(0, 128));
    const Written w = reportOf({scan.path()}, out, true);
    ASSERT_TRUE(w.ok) << w.error;
    // The row count in the warning is taken before anything is left out, so it includes both the
    // first row and the run of no measurement.
    EXPECT_EQ(w.warnings, "moments.csv has 3 rows and trace.out 2 lines: they are not of the same "
                          "runs; the report reads moments.csv alone\n"
                          "moments.csv line 4: a run of no measurement; left out\n");
    const std::vector<std::string> csv = linesOf(readFile(out.file("report.csv")));
    ASSERT_EQ(csv.size(), 2u);
    EXPECT_EQ(csv[1].rfind("4,4,1,2.0000,0.0000,1,1,300,moments.csv,3,0.700000,,-1.300000,,", 0),
              0u)
        << csv[1];
    EXPECT_EQ(count(readFile(out.file("report.svg")), "(its first left out)"), 1);
}

// tests/report/data/sizes: two blocks each of 8 x 8 and 16 x 16 at T = 2 and 2.5.
TEST(ReportSources, SizesInOneFileAreGroupedEachAgainstItsOwnTorus) {
    TemporaryDirectory out;
    const Written w = reportOf({fixture("sizes")}, out);
    ASSERT_TRUE(w.ok) << w.error;
    const std::vector<std::string> csv = linesOf(readFile(out.file("report.csv")));
    ASSERT_EQ(csv.size(), 5u);
    const struct {
        int side;
        double t;
    } points[] = {{8, 2.0}, {8, 2.5}, {16, 2.0}, {16, 2.5}};
    // Rows are expected by size first and temperature second; k + 1 steps over the header line.
    for (std::size_t k = 0; k < 4; ++k) {
        const auto& p = points[k];
        char start[64];
        std::snprintf(start, sizeof start, "%d,%d,1,%.4f,0.0000,2,1,2000,moments.csv,", p.side,
                      p.side, p.t);
        EXPECT_EQ(csv[k + 1].rfind(start, 0), 0u) << csv[k + 1];
        const ExactValues exact = exactValues(p.side, p.side, 1, p.t, 0.0);
        EXPECT_NE(csv[k + 1].find("," + exactText(*exact.torusEnergy) + ","), std::string::npos)
            << csv[k + 1];
        EXPECT_NE(csv[k + 1].find("," + exactText(*exact.torusSpecificHeat) + ","),
                  std::string::npos)
            << csv[k + 1];
    }
    // The two tori differ where it shows: c at T = 2.5.
    EXPECT_NE(exactText(*exactValues(8, 8, 1, 2.5, 0.0).torusSpecificHeat),
              exactText(*exactValues(16, 16, 1, 2.5, 0.0).torusSpecificHeat));

    const std::string svg = readFile(out.file("report.svg"));
    // Two sizes at two temperatures make 4 points, and two blocks at each make 8 rows.
    EXPECT_EQ(count(svg, "8 x 8 and 16 x 16 tori, J = 1, 4 points from 8 rows of moments.csv"), 1);
    EXPECT_EQ(count(svg, ">8 x 8: points, Kaufman torus<"), 2); // e and c
    EXPECT_EQ(count(svg, ">16 x 16: points, Kaufman torus<"), 2);
    // The closing "<" ends the label here. Without it the two labels that go on with ", Kaufman
    // torus" would match as well, giving 5 instead of 3.
    EXPECT_EQ(count(svg, ">16 x 16: points<"), 3); // m, chi and U
    EXPECT_EQ(count(svg, "Kaufman: 8 x 8 torus"), 0);

    // A second lattice size is what adds fss.svg and fss.png; a scan of one size writes only
    // fss.csv besides the report files.
    EXPECT_EQ(w.outcome.written, (std::vector<std::string>{"report.csv", "report.svg", "report.png",
                                                           "fss.csv", "fss.svg", "fss.png"}));
    const std::vector<std::string> fss = linesOf(readFile(out.file("fss.csv")));
    ASSERT_EQ(fss.size(), 3u);
    EXPECT_EQ(fss[1].rfind("8,1,", 0), 0u);
    EXPECT_EQ(fss[2].rfind("16,1,", 0), 0u);
    ASSERT_TRUE(w.outcome.gammaOverNu);
    EXPECT_EQ(w.outcome.gammaOverNu->rfind("gamma/nu: ", 0), 0u);
    EXPECT_NE(w.outcome.gammaOverNu->find(" ± "), std::string::npos);
    // " (exact 1.75)" is 13 characters long, so this compares the very end of the line.
    EXPECT_EQ(w.outcome.gammaOverNu->substr(w.outcome.gammaOverNu->size() - 13), " (exact 1.75)")
        << *w.outcome.gammaOverNu;
    // With two temperatures each peak is a point at an end of the scan, and says so.
    EXPECT_EQ(count(w.warnings, "an end of the scan; the true peak may lie beyond it"), 4)
        << w.warnings;
    ASSERT_EQ(w.outcome.scaling.size(), 3u); // two sizes, and where their U cross
    EXPECT_EQ(w.outcome.scaling[0].rfind("L = 8: c_max ", 0), 0u) << w.outcome.scaling[0];
    EXPECT_EQ(w.outcome.scaling[2].rfind("Binder cumulants of L = 8 and 16 cross at T = ", 0), 0u)
        << w.outcome.scaling[2];
    const std::string scalingSvg = readFile(out.file("fss.svg"));
    EXPECT_EQ(count(scalingSvg, "square tori of L = 8, 16, J = 1"), 1);
    // 7/4 is the same exact gamma/nu as the 1.75 above, here as the slope of the guide line.
    EXPECT_EQ(count(scalingSvg, "slope 7/4, the exact"), 1);
}

TEST(ReportSources, DirectoriesOfTraceAloneAreGroupedBySize) {
    TemporaryDirectory out;
    const std::string small = fixture("trace-8"), large = fixture("trace-16");
    const Written w = reportOf({small, large}, out);
    ASSERT_TRUE(w.ok) << w.error;
    const std::vector<std::string> csv = linesOf(readFile(out.file("report.csv")));
    ASSERT_EQ(csv.size(), 5u);
    // The chains column is empty, as trace.out gives no chains, and the source carries its
    // directory because there are several.
    EXPECT_EQ(csv[1].rfind("8,8,1,2.0000,0.0000,2,,2000," + small + "/trace.out,1,", 0), 0u)
        << csv[1];
    EXPECT_EQ(csv[3].rfind("16,16,1,2.0000,0.0000,2,,2000," + large + "/trace.out,1,", 0), 0u)
        << csv[3];
    EXPECT_NE(csv[3].find(",block,"), std::string::npos) << csv[3];
    const std::string svg = readFile(out.file("report.svg"));
    // The 6 blocks are two for each size at T = 2, as the rows above show, and one for each of the
    // other two points.
    EXPECT_EQ(count(svg, "8 x 8 and 16 x 16 tori, J = 1, 4 points from 6 blocks of 2 "
                         "directories"),
              1);
    EXPECT_EQ(count(svg, "chi (block estimate)"), 1);
    EXPECT_EQ(count(svg, "U: Binder cumulant"), 0);
}

// The clash is judged by lattice, not by directory: both inputs hold 8 x 8 at J = 1. The message
// opens with the later directory and names both sources.
TEST(ReportSources, RefusesOneLatticeFromBothKindsOfFile) {
    TemporaryDirectory out;
    const std::string moments = fixture("sizes"), trace = fixture("trace-8");
    const Written w = reportOf({moments, trace}, out);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.error, trace + ": 8 x 8, J = 1: from moments.csv in " + moments +
                           " and from trace.out alone in " + trace +
                           "; the points of one lattice come from one kind of file (make the "
                           "two reports apart)");
    // Other sizes mix well: 16 x 16 from moments.csv, 8 x 8 from trace.out.
    TemporaryDirectory only16;
    std::string rows;
    // Only lines that begin with "8," are dropped, so the header, which begins with "L,", and the
    // 16 x 16 rows stay.
    for (const std::string& line : linesOf(readFile(fixture("sizes/moments.csv"))))
        if (line.rfind("8,", 0) != 0) rows += line + "\n";
    writeFile(only16.file("moments.csv"), rows);
    EXPECT_TRUE(reportOf({only16.path(), trace}, out).ok);
}

TEST(ReportSources, NamesTheDirectoryOfABadFile) {
    TemporaryDirectory bad, out;
    writeFile(bad.file("moments.csv"), "L,M,J,T,H,seed,chain,measurements,m,abs_m,m2,m4,e,e2\n"
                                       "8,8,1,2.0,0,,0,ten,0,0,0,0,0,0\n");
    const Written one = reportOf({bad.path()}, out);
    EXPECT_FALSE(one.ok);
    EXPECT_EQ(one.error, "moments.csv, line 2: expected a whole number from 0: the measurements, "
                         "found \"ten\"");
    // With two directories the same message gains the path of the bad one, and a readable first
    // directory does not hide the fault in the second.
    const Written two = reportOf({fixture("sizes"), bad.path()}, out);
    EXPECT_EQ(two.error, bad.path() + ": " + one.error);
}

} // namespace
} // namespace ferokin::report
