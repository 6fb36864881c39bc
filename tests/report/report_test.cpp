#include "report/report.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

#include "report/report_plot.h"
#include "test_support.h"

namespace ferokin::report {
namespace {

RunSummary summary(double temperature, double field, double energySpread) {
    RunSummary s;
    s.mcsCount = 600;
    s.measurementCount = 500;
    s.temperature = temperature;
    s.field = field;
    s.meanMagnetization = 0.9;
    s.magnetizationSpread = 0.05;
    s.meanEnergy = -1.7;
    s.energySpread = energySpread;
    return s;
}

// A block of 500 measurements.
RunSummary block(double temperature, double field, double m, double sigmaM, double e,
                 double sigmaE) {
    RunSummary s = summary(temperature, field, sigmaE);
    s.meanMagnetization = m;
    s.magnetizationSpread = sigmaM;
    s.meanEnergy = e;
    return s;
}

std::string record(const RunSummary& s) {
    char text[traceRecordLength + 1];
    formatTraceRecord(s, text);
    return std::string(text) + "\n";
}

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1))
        ++n;
    return n;
}

// The rows of trace.out's records on `size`.
std::vector<ReportRow> rowsOf(const LatticeSize& size, const std::vector<TraceRecord>& records) {
    std::vector<std::string> notes;
    return buildRows(blocksOfTrace(records, size, 0, notes));
}

// The report of one directory, written into it.
bool report(const TemporaryDirectory& dir, const ReportOptions& options, std::ostream& warnings,
            ReportOutcome& outcome, std::string& error) {
    return writeReport({dir.path()}, dir.path(), options, warnings, outcome, error);
}

const char* const scanHeader = "4 4\n1\n1.0\n2.0 0.0\n600 100 1\nAUT\n2.0 0.0 600 100\n-1 0 0 0\n";

// Three blocks at T = 2 on 4 x 4, one ordered the other way: |m| 0.8, 0.9, 0.85 (mean
// 0.85, standard error 0.05 / sqrt 3), e -1.6, -1.7, -1.8 (0.1 / sqrt 3). Pooled
// var(e) = 0.01 + 0.02 / 3, so c = 16 var(e) / 4 = 0.0667; leaving out one block
// gives 0.0125, 0.02, 0.0125, a jackknife error of 0.005 in var(e), 0.02 in c.
// Pooled var(m) = 0.0025 + 0.005 / 3, chi = 16 var(m) / 2 = 0.0333; left out:
// 0.003125, 0.003125, 0.005, a jackknife error of 0.00125, 0.01 in chi. The blocks
// scatter far more than their spreads allow: tau_eff = 500 x var(means) / (2 sigma^2)
// is 500 x 0.01 / 0.02 = 250 for e and 500 x 0.0025 / 0.005 = 250 for |m|, and
// blocks of 500 are shorter than 15 of those.
const std::string threeBlocks[] = {record(block(2.0, 0.0, 0.8, 0.05, -1.6, 0.1)),
                                   record(block(2.0, 0.0, -0.9, 0.05, -1.7, 0.1)),
                                   record(block(2.0, 0.0, 0.85, 0.05, -1.8, 0.1))};
const std::string threeBlocksRow =
    "4,4,1,2.0000,0.0000,3,,1500,trace.out,%d,0.850000,0.028868,-1.700000,0.057735,0.066667,0."
    "020000,0.033333,0.010000,block,,,500.0,250,250,1,";

std::string withLine(const std::string& pattern, int line) {
    char text[256];
    std::snprintf(text, sizeof text, pattern.c_str(), line);
    return text;
}

TEST(Report, BlocksAtOneTemperatureGiveOnePointWithErrors) {
    struct Case {
        const char* name;
        std::string trace;
        bool leaveOutFirst;
        std::vector<std::string> rows; // report.csv's rows, each the start of its line
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"one record per temperature",
         record(block(2.0, 0.0, 0.9, 0.05, -1.7, 0.1)) +
             record(block(2.5, 0.0, -0.3, 0.2, -1.2, 0.2)),
         false,
         // c = 16 x 0.1^2 / 2^2, chi = 16 x 0.05^2 / 2; at 2.5 |m|, 16 x 0.2^2 / 2.5^2
         // and 16 x 0.2^2 / 2.5; no errors from one block
         {"4,4,1,2.0000,0.0000,1,,500,trace.out,1,0.900000,,-1.700000,,0.040000,,0.020000,,block,"
          ",,500.0,,,,",
          "4,4,1,2.5000,0.0000,1,,500,trace.out,2,0.300000,,-1.200000,,0.102400,,0.256000,,block,"
          ",,500.0,,,,"},
         {}},
        {"several blocks per temperature",
         threeBlocks[0] + threeBlocks[1] + threeBlocks[2],
         false,
         {withLine(threeBlocksRow, 1)},
         {}},
        {"a mixed file",
         // blocks apart from each other, a single record, one in a field (its m keeps
         // its sign), a line that is not a record and one of no measurement
         threeBlocks[0] + record(block(2.5, 0.0, 0.3, 0.2, -1.2, 0.2)) + " truncated\n" +
             record(block(2.0, 0.1, -0.4, 0.1, -1.5, 0.1)) + threeBlocks[1] +
             record(RunSummary{100, 0, 3.0, 0.0, 0.0, 0.0, 0.0, 0.0}) + threeBlocks[2],
         false,
         {withLine(threeBlocksRow, 1),
          "4,4,1,2.0000,0.1000,1,,500,trace.out,4,-0.400000,,-1.500000,,0.040000,,0.080000,,"
          "connected,,,500.0,,,,,,,,\n",
          "4,4,1,2.5000,0.0000,1,,500,trace.out,2,0.300000,,-1.200000,,0.102400,,0.256000,,block,"
          ",,500.0,,,,"},
         {"trace.out line 3: ", "trace.out line 6: a record of no measurement"}},
        {"the first record left out",
         record(block(2.0, 0.0, 0.2, 0.3, -1.0, 0.4)) + threeBlocks[0] + threeBlocks[1] +
             threeBlocks[2] + record(block(2.5, 0.0, 0.3, 0.2, -1.2, 0.2)),
         true,
         {withLine(threeBlocksRow, 2),
          "4,4,1,2.5000,0.0000,1,,500,trace.out,5,0.300000,,-1.200000,,0.102400,,0.256000,,block,"
          ",,500.0,,,,"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory dir;
        writeFile(dir.file("ferokin.inp"), scanHeader);
        writeFile(dir.file("trace.out"), c.trace);
        std::ostringstream warnings;
        ReportOutcome outcome;
        std::string error;
        ASSERT_TRUE(report(dir, ReportOptions{c.leaveOutFirst}, warnings, outcome, error)) << error;
        for (const std::string& w : c.warnings)
            EXPECT_EQ(count(warnings.str(), w), 1) << warnings.str();
        if (c.warnings.empty()) {
            EXPECT_EQ(warnings.str(), "");
        }

        const std::vector<std::string> csv = linesOf(readFile(dir.file("report.csv")));
        ASSERT_EQ(csv.size(), c.rows.size() + 1);
        EXPECT_EQ(csv[0], "L,M,J,T,H,blocks,chains,measurements,source,first_line,m,m_error,e,e_"
                          "error,c,c_error,chi,chi_error,chi_kind,U,U_error,block_length,tau_e,"
                          "tau_m,short_blocks,e_L,e_inf,m_Yang,c_L,c_inf");
        for (std::size_t k = 0; k < c.rows.size(); ++k)
            EXPECT_EQ((csv[k + 1] + "\n").rfind(c.rows[k], 0), 0u)
                << "row " << k << ": " << csv[k + 1] << "\nexpected " << c.rows[k];
    }
}

TEST(Report, CsvRowEndsWithTheExactValues) {
    const LatticeSize size{4, 4, 1};
    const std::vector<ReportRow> rows = rowsOf(size, {{1, summary(2.0, 0.0, 0.1)}});
    const ExactValues exact = exactValues(4, 4, 1, 2.0, 0.0);
    char expected[512];
    std::snprintf(expected, sizeof expected,
                  "4,4,1,2.0000,0.0000,1,,500,trace.out,1,0.900000,,-1.700000,,0.040000,,0.020000,"
                  ",block,,,500.0,,,,%.12f,%.12f,%.12f,%.12f,%.12f\n",
                  *exact.torusEnergy, *exact.infiniteEnergy, *exact.magnetization,
                  *exact.torusSpecificHeat, *exact.infiniteSpecificHeat);
    EXPECT_EQ(csvRow(rows[0], {"trace.out"}), expected);
    // No specific heat or susceptibility at T = 0, no exact value there.
    EXPECT_EQ(csvRow(rowsOf(size, {{1, summary(0.0, 0.0, 0.1)}})[0], {"trace.out"}),
              "4,4,1,0.0000,0.0000,1,,500,trace.out,1,0.900000,,-1.700000,,,,,,,,,500.0,,,,,,,,"
              "\n");
}

// How many texts of the picture read exactly `text`.
int textCount(const Scene& scene, const std::string& text) {
    int n = 0;
    for (const Shape& shape : scene.shapes)
        if (const auto* t = std::get_if<Text>(&shape)) n += t->text == text;
    return n;
}

TEST(ReportPlot, LegendSaysWhyACurveIsMissing) {
    struct Case {
        LatticeSize setup;
        double field;
        const char* present; // in the legend
        int times;           // in how many panels
        const char* absent;
    };
    const Case cases[] = {
        {{10, 10, -1}, 0.0, "Kaufman: 10 x 10 torus", 2, "Yang: m0, infinite lattice"},
        {{10, 10, -1}, 0.0, "J < 0: no exact curve for m", 1, "J < 0 with an odd side: no"},
        {{9, 10, -1}, 0.0, "J < 0 with an odd side: no", 2, "Kaufman: 9 x 10 torus"},
        {{9, 10, -1}, 0.0, "Onsager: infinite lattice", 2, nullptr},
        {{9, 10, 1}, 0.0, "Kaufman: 9 x 10 torus", 2, nullptr},
        {{10, 10, 0}, 0.0, "J = 0: no exact curve", 4, "Onsager: infinite lattice"},
        {{10, 10, 1}, 0.2, "no point in zero field:", 4, "Kaufman: 10 x 10 torus"},
        {{10, 10, 1}, -0.2, "Yang: +/-m0, infinite lattice", 0, "Yang: m0, infinite lattice"},
        {{10, 10, 1}, 0.0, "Yang: m0, infinite lattice", 1, "Yang: +/-m0, infinite lattice"},
        {{10, 10, 1}, 0.0, "no exact curve: chi has no", 1, "no point in zero field:"},
    };
    for (const Case& c : cases) {
        RunSummary low = summary(2.0, c.field, 0.1), high = summary(2.5, c.field, 0.1);
        if (c.field < 0.0) low.meanMagnetization = high.meanMagnetization = -0.9;
        const Scene scene = buildReportScene(rowsOf(c.setup, {{1, low}, {2, high}}),
                                             ScanCounts{2, "records of trace.out", ""});
        EXPECT_EQ(textCount(scene, c.present), c.times) << c.present << " J " << c.setup.coupling;
        if (c.absent) {
            EXPECT_EQ(textCount(scene, c.absent), 0) << c.absent << " J " << c.setup.coupling;
        }
    }
}

TEST(ReportPlot, CurvesAreCutAtTheirFrames) {
    const LatticeSize setup{8, 8, 1};
    std::vector<TraceRecord> records;
    for (int i = 0; i < 5; ++i)
        records.push_back({i + 1, summary(1.5 + 0.5 * i, 0.0, 0.1)});
    const Scene scene =
        buildReportScene(rowsOf(setup, records), ScanCounts{5, "records of trace.out", ""});

    std::vector<Box> frames;
    for (const Shape& shape : scene.shapes)
        if (const auto* b = std::get_if<Box>(&shape); b && !b->filled) frames.push_back(*b);
    ASSERT_EQ(frames.size(), 4u); // top to bottom: m, e, c, chi
    const auto inside = [](const Box& f, const Point& p) {
        return p.x >= f.left - 1e-9 && p.x <= f.right + 1e-9 && p.y >= f.top - 1e-9 &&
               p.y <= f.bottom + 1e-9;
    };
    int curves[4] = {0, 0, 0, 0};
    bool heatReachesTheTop = false;
    for (const Shape& shape : scene.shapes) {
        const auto* line = std::get_if<Polyline>(&shape);
        if (!line || line->width != 2.0 || line->points.front().x > frames[0].right + 1.0)
            continue; // not a curve (the legend's samples are right of the frames)
        int k = 0;
        while (k < 4 && !inside(frames[k], line->points.front()))
            ++k;
        ASSERT_LT(k, 4) << "a curve starts outside every frame";
        ++curves[k];
        for (const Point& p : line->points) {
            EXPECT_TRUE(inside(frames[k], p)) << "panel " << k << ": " << p.x << ", " << p.y;
            heatReachesTheTop |= k == 2 && std::abs(p.y - frames[2].top) < 1e-9;
        }
    }
    EXPECT_GE(curves[0], 1); // m0
    EXPECT_GE(curves[1], 2); // torus and infinite lattice
    EXPECT_GE(curves[2], 2);
    EXPECT_EQ(curves[3], 0);        // chi has no closed form
    EXPECT_TRUE(heatReachesTheTop); // the infinite lattice's divergence at Tc, cut off
}

TEST(Report, WritesTheThreeFilesOfAScan) {
    TemporaryDirectory dir;
    writeFile(dir.file("ferokin.inp"), scanHeader);
    writeFile(dir.file("trace.out"), record(block(1.5, 0.0, 0.1, 0.3, -0.5, 0.3)) + threeBlocks[0] +
                                         threeBlocks[1] + threeBlocks[2] +
                                         record(summary(2.3, 0.0, 0.05)) +
                                         record(summary(3.0, 0.1, 0.03)));
    std::ostringstream warnings;
    ReportOutcome outcome;
    std::string error;
    ASSERT_TRUE(report(dir, ReportOptions{true}, warnings, outcome, error)) << error;
    EXPECT_EQ(outcome.written,
              (std::vector<std::string>{"report.csv", "report.svg", "report.png", "fss.csv"}));
    // Only the three blocks at T = 2 have errors, and they are too short to trust, so
    // their e and c (4 x 4 is too small for Yang's m) are counted apart.
    EXPECT_EQ(outcome.agreement.rfind("no point with an error bar (two blocks or more) and blocks "
                                      "long enough has an exact value to compare with; 1 point "
                                      "with blocks too short to trust, apart: ",
                                      0),
              0u)
        << outcome.agreement;
    EXPECT_NE(outcome.agreement.find(" of its 2 figures beyond 3 standard errors"),
              std::string::npos)
        << outcome.agreement;
    EXPECT_TRUE(outcome.scaling.empty()); // one size: no scaling across sizes
    EXPECT_FALSE(outcome.gammaOverNu);

    const std::string svg = readFile(dir.file("report.svg"));
    EXPECT_EQ(count(svg, "<svg"), 1);
    EXPECT_EQ(count(svg, "3 points from 5 records of trace.out (its first left out)"), 1);
    EXPECT_EQ(count(svg, "Kaufman: 4 x 4 torus"), 2); // energy and specific heat
    EXPECT_EQ(count(svg, "Yang: m0, infinite lattice"), 1);
    EXPECT_EQ(count(svg, "Tc = 2.2692, infinite lattice"), 4); // marked in every panel
    EXPECT_EQ(count(svg, "point in a field H != 0:"), 4);
    EXPECT_EQ(count(svg, "a single record at its T"), 4);
    EXPECT_EQ(count(svg, "and H: no error bar"), 4);
    EXPECT_EQ(count(svg, "mean of the blocks' |&lt;m&gt;|"), 1);
    EXPECT_EQ(count(svg, "+/- standard error"), 2);  // m and e
    EXPECT_EQ(count(svg, "+/- jackknife error"), 2); // c and chi
    EXPECT_EQ(count(svg, "chi (block estimate): susceptibility per spin, N var(m) / T"), 1);
    EXPECT_EQ(count(svg, "block estimate: var(m)"), 1);
    EXPECT_EQ(count(svg, "hollow: blocks shorter than"), 4);
    // The hollow point in each panel, and each legend's sample of it.
    EXPECT_EQ(count(svg, "r=\"3.5\" fill=\"none\""), 4 + 4);
    EXPECT_EQ(count(svg, "U: Binder cumulant"), 0); // trace.out has no m^4
    EXPECT_EQ(count(svg, "no exact curve: chi has no"), 1);
    EXPECT_EQ(count(svg, "closed form"), 1);

    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&png, dir.file("report.png").c_str()))
        << png.message;
    png.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(png));
    ASSERT_TRUE(png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) << png.message;
    EXPECT_GE(png.width, 800u);
    int dark = 0;
    for (std::size_t p = 0; p < pixels.size(); p += 3)
        dark += pixels[p] < 100 && pixels[p + 2] < 100;
    EXPECT_GT(dark, 2000); // text, frames and points, not an empty picture
}

TEST(Report, NamesTheFileThatIsMissingOrUnreadable) {
    TemporaryDirectory dir;
    std::ostringstream warnings;
    ReportOutcome agreement;
    std::string error;
    const ReportOptions options;
    EXPECT_FALSE(report(dir, options, warnings, agreement, error));
    EXPECT_EQ(error.rfind("ferokin.inp: not found", 0), 0u) << error;
    EXPECT_FALSE(std::filesystem::exists(dir.file("ferokin.inp"))); // not created empty

    writeFile(dir.file("ferokin.inp"), scanHeader);
    EXPECT_FALSE(report(dir, options, warnings, agreement, error));
    EXPECT_EQ(error.rfind("trace.out: not found", 0), 0u) << error;

    writeFile(dir.file("trace.out"), " *******\n\n");
    EXPECT_FALSE(report(dir, options, warnings, agreement, error));
    EXPECT_EQ(error, "trace.out: no trace record in its 2 lines");

    writeFile(dir.file("trace.out"), record(summary(2.0, 0.0, 0.1)));
    EXPECT_FALSE(report(dir, ReportOptions{true}, warnings, agreement, error));
    EXPECT_EQ(error, "trace.out: no record left to report: the first left out (--leave-out-first)");

    writeFile(dir.file("ferokin.inp"), "8 8\n");
    EXPECT_FALSE(report(dir, options, warnings, agreement, error));
    EXPECT_NE(error.find("ferokin.inp"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(dir.file("report.png")));
}

} // namespace
} // namespace ferokin::report
