/*
 * Checks the report at three depths: the text of single CSV rows, the shapes of the scene before
 * it is drawn, and the files written for a directory. The row and scene tests build their records
 * in memory with summary() and pass them through buildRows(), the scene tests going on to
 * buildReportScene(). The directory tests write ferokin.inp and trace.out into a temporary
 * directory, call writeReport() and read back what it left or the error it gave. No test shares
 * state with another.
 */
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

// Only temperature, field and energy spread vary, since the tests tell runs apart by these; the
// other values are fixed and reappear literally in the expected CSV rows, so a change here has to
// be made there too.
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

// The three records differ in what can be computed: zero field below Tc gives every column, a
// field leaves the five exact columns empty, and T = 0 empties c as well, which would divide by
// T^2. The numbers 3, 5 and 6 have gaps, so the first column must come from the record and not
// from a count of rows.
TEST(ReportRows, CsvRowCarriesTheRecordAndTheExactValues) {
    const ScanSetup setup{4, 4, 1};
    const std::vector<ReportRow> rows = buildRows(
        setup,
        {{3, summary(2.0, 0.0, 0.1)}, {5, summary(2.0, 0.05, 0.1)}, {6, summary(0.0, 0.0, 0.1)}});
    // The expected text takes its exact values from the library too, so this checks their column,
    // order and twelve decimals, not their correctness. All five are dereferenced, which needs a
    // point where each exists: T = 2.0 is below Tc = 2.269, in zero field.
    const ExactValues exact = exactValues(4, 4, 1, 2.0, 0.0);
    char expected[512];
    std::snprintf(expected, sizeof expected,
                  "3,600,500,2.0000,0.0000,0.9000,0.0500,-1.7000,0.1000,0.040000,%.12f,%.12f,%.12f,"
                  "%.12f,%.12f\n",
                  *exact.torusEnergy, *exact.infiniteEnergy, *exact.magnetization,
                  *exact.torusSpecificHeat, *exact.infiniteSpecificHeat);
    EXPECT_EQ(csvRow(rows[0]), expected); // c = 16 x 0.1^2 / 2^2
    EXPECT_EQ(csvRow(rows[1]),
              "5,600,500,2.0000,0.0500,0.9000,0.0500,-1.7000,0.1000,0.040000,,,,,\n");
    EXPECT_EQ(csvRow(rows[2]), "6,600,500,0.0000,0.0000,0.9000,0.0500,-1.7000,0.1000,,,,,,\n");
    EXPECT_EQ(csvHeader(),
              "line,mcs,measurements,T,H,m,sigma_m,e,sigma_e,c,e_L,e_inf,m_Yang,c_L,c_inf\n");
}

// How many texts of the picture read exactly `text`.
int textCount(const Scene& scene, const std::string& text) {
    // The whole text has to match, not a part of it, so a legend entry that gains or loses a word
    // counts as 0.
    int n = 0;
    for (const Shape& shape : scene.shapes)
        if (const auto* t = std::get_if<Text>(&shape)) n += t->text == text;
    return n;
}

// Each case pairs an entry the legend must show, with its exact number of appearances, with one it
// must not show at all. An odd side with J < 0 takes away the torus curve but not the infinite
// lattice's, which is why 9 x 10 at J = -1 has two cases.
TEST(ReportPlot, LegendSaysWhyACurveIsMissing) {
    struct Case {
        ScanSetup setup;
        double field;
        const char* present; // in the legend
        int times;           // in how many panels
        const char* absent;
    };
    const Case cases[] = {
        {{10, 10, -1}, 0.0, "Kaufman: 10 x 10 torus", 2, "Yang: +/-m0, infinite lattice"},
        {{10, 10, -1}, 0.0, "J < 0: no exact curve for m", 1, "J < 0 with an odd side: no"},
        {{9, 10, -1}, 0.0, "J < 0 with an odd side: no", 2, "Kaufman: 9 x 10 torus"},
        {{9, 10, -1}, 0.0, "Onsager: infinite lattice", 2, nullptr},
        {{9, 10, 1}, 0.0, "Kaufman: 9 x 10 torus", 2, nullptr},
        {{10, 10, 0}, 0.0, "J = 0: no exact curve", 3, "Onsager: infinite lattice"},
        {{10, 10, 1}, 0.2, "no run in zero field:", 3, "Kaufman: 10 x 10 torus"},
    };
    for (const Case& c : cases) {
        const Scene scene = buildReportScene(
            c.setup,
            buildRows(c.setup, {{1, summary(2.0, c.field, 0.1)}, {2, summary(2.5, c.field, 0.1)}}));
        EXPECT_EQ(textCount(scene, c.present), c.times) << c.present << " J " << c.setup.coupling;
        // A null `absent` means the case only asks for presence; it must not reach textCount(),
        // which would build a std::string from it.
        if (c.absent) {
            EXPECT_EQ(textCount(scene, c.absent), 0) << c.absent << " J " << c.setup.coupling;
        }
    }
}

// The five temperatures run from 1.5 to 3.5 and so enclose Tc = 2.269, where the infinite
// lattice's specific heat diverges. That curve has to leave its frame there, which makes the
// cutting visible.
TEST(ReportPlot, CurvesAreCutAtTheirFrames) {
    const ScanSetup setup{8, 8, 1};
    std::vector<TraceRecord> records;
    for (int i = 0; i < 5; ++i)
        records.push_back({i + 1, summary(1.5 + 0.5 * i, 0.0, 0.1)});
    const Scene scene = buildReportScene(setup, buildRows(setup, records));

    std::vector<Box> frames;
    // A frame is recognised as a box without filling, so another unfilled box anywhere in the
    // scene would break the count below. That count is an ASSERT because the rest of the test
    // indexes frames 0 to 2.
    for (const Shape& shape : scene.shapes)
        if (const auto* b = std::get_if<Box>(&shape); b && !b->filled) frames.push_back(*b);
    ASSERT_EQ(frames.size(), 3u); // top to bottom: m, e, c
    // Points cut exactly onto an edge may miss it by rounding, hence the 1e-9 on each side. y
    // grows downwards, so top is the smaller value.
    const auto inside = [](const Box& f, const Point& p) {
        return p.x >= f.left - 1e-9 && p.x <= f.right + 1e-9 && p.y >= f.top - 1e-9 &&
               p.y <= f.bottom + 1e-9;
    };
    int curves[3] = {0, 0, 0};
    bool heatReachesTheTop = false;
    for (const Shape& shape : scene.shapes) {
        // Curves are told from other lines by their width of exactly 2.0; drawing them at another
        // width would leave the counts below at 0.
        const auto* line = std::get_if<Polyline>(&shape);
        if (!line || line->width != 2.0 || line->points.front().x > frames[0].right + 1.0)
            continue; // not a curve (the legend's samples are right of the frames)
        // The first point decides the panel, and the remaining points are then held to that same
        // frame. With no frame found k is 3, and the ASSERT leaves the test before curves[3] is
        // touched.
        int k = 0;
        while (k < 3 && !inside(frames[k], line->points.front()))
            ++k;
        ASSERT_LT(k, 3) << "a curve starts outside every frame";
        ++curves[k];
        for (const Point& p : line->points) {
            EXPECT_TRUE(inside(frames[k], p)) << "panel " << k << ": " << p.x << ", " << p.y;
            heatReachesTheTop |= k == 2 && std::abs(p.y - frames[2].top) < 1e-9;
        }
    }
    EXPECT_GE(curves[0], 2); // +m0 and -m0
    EXPECT_GE(curves[1], 2); // torus and infinite lattice
    EXPECT_GE(curves[2], 2);
    EXPECT_TRUE(heatReachesTheTop); // the infinite lattice's divergence at Tc, cut off
}

// The extra char holds the terminating null, which the conversion to std::string relies on; the
// newline is added here because a record does not bring its own.
std::string record(const RunSummary& s) {
    char text[traceRecordLength + 1];
    formatTraceRecord(s, text);
    return std::string(text) + "\n";
}

// The search resumes one character after each hit, so overlapping matches count too. A pattern
// ending in a newline, such as the one for empty CSV columns, still matches at most once a row.
int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1))
        ++n;
    return n;
}

// Lattice, coupling, initial magnetization, temperature with field, and the run, in the order
// headerLines() in scan/chain_files.cpp writes them, then a batch of one block. The tests put
// other temperatures in trace.out, so the report does not depend on the batch lines agreeing with
// the records.
const char* const scanHeader = "8 8\n1\n1.0\n1.5 0.0\n600 100 1\nAUT\n1.5 0.0 600 100\n-1 0 0 0\n";

// A damaged line in the middle of trace.out must cost a warning and nothing else: the records
// before and after it still reach all three files.
TEST(Report, WritesTheThreeFilesOfAScan) {
    TemporaryDirectory dir;
    writeFile(dir.file("ferokin.inp"), scanHeader);
    writeFile(dir.file("trace.out"), record(summary(1.5, 0.0, 0.02)) +
                                         record(summary(2.3, 0.0, 0.05)) + " truncated line\n" +
                                         record(summary(3.0, 0.1, 0.03)));
    std::ostringstream warnings;
    std::string error;
    ASSERT_TRUE(writeReport(dir.path(), warnings, error)) << error;
    EXPECT_EQ(warnings.str().rfind("trace.out line 3: 15 characters", 0), 0u) << warnings.str();

    const std::string csv = readFile(dir.file("report.csv"));
    // The header and three rows; the damaged line leaves no row.
    EXPECT_EQ(count(csv, "\n"), 4);
    EXPECT_EQ(count(csv, ",,,,,\n"), 1); // the run in a field

    const std::string svg = readFile(dir.file("report.svg"));
    EXPECT_EQ(count(svg, "<svg"), 1);
    EXPECT_EQ(count(svg, "Kaufman: 8 x 8 torus"), 2); // energy and specific heat
    EXPECT_EQ(count(svg, "Yang: +/-m0, infinite lattice"), 1);
    EXPECT_EQ(count(svg, "run in a field H != 0:"), 3); // in every panel's legend
    // The entry contains <m>, so finding it in this form also shows that text is escaped for XML.
    EXPECT_EQ(count(svg, "runs: &lt;m&gt; +/- spread"), 1);

    // libpng's simplified reader needs the structure zeroed and its version set before the first
    // call. That call fills in width and height; the format must be chosen before PNG_IMAGE_SIZE,
    // which computes the buffer from all three.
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
    // Three bytes a pixel: red at p and blue at p + 2 must both be low, so a strong red or a
    // strong blue is not taken for dark.
    for (std::size_t p = 0; p < pixels.size(); p += 3)
        dark += pixels[p] < 100 && pixels[p + 2] < 100;
    EXPECT_GT(dark, 2000); // text, frames and points, not an empty picture
}

// Each step repairs or damages one file, so the order matters: the directory starts empty, and
// every later call finds what the earlier steps wrote.
TEST(Report, NamesTheFileThatIsMissingOrUnreadable) {
    TemporaryDirectory dir;
    std::ostringstream warnings;
    std::string error;
    EXPECT_FALSE(writeReport(dir.path(), warnings, error));
    EXPECT_EQ(error.rfind("ferokin.inp: not found", 0), 0u) << error;
    EXPECT_FALSE(std::filesystem::exists(dir.file("ferokin.inp"))); // not created empty

    writeFile(dir.file("ferokin.inp"), scanHeader);
    EXPECT_FALSE(writeReport(dir.path(), warnings, error));
    EXPECT_EQ(error.rfind("trace.out: not found", 0), 0u) << error;

    // A line of asterisks and an empty one: both count towards the 2 lines of the message, and
    // neither is a record.
    writeFile(dir.file("trace.out"), " *******\n\n");
    EXPECT_FALSE(writeReport(dir.path(), warnings, error));
    EXPECT_EQ(error, "trace.out: no trace record in its 2 lines");

    // trace.out is still without a record here, so an error naming ferokin.inp shows that the
    // header is judged first.
    writeFile(dir.file("ferokin.inp"), "8 8\n");
    EXPECT_FALSE(writeReport(dir.path(), warnings, error));
    EXPECT_NE(error.find("ferokin.inp"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(dir.file("report.png")));
}

} // namespace
} // namespace ferokin::report
