// The real ferokin binary on a short batch file, with SDL's offscreen video driver
// explicitly requested, so that no display is needed.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace ferokin {
namespace {

// Runs the program through the shell from inside `directory`, where its two output streams land in
// files that the next call there overwrites. `environment` goes before the program's name, so it
// can be assignments or an env command. `arguments` is not quoted: the shell splits it into words.
int runBinary(const std::string& directory, const std::string& environment,
              const std::string& arguments = "") {
    const std::string command = "cd '" + directory + "' && " + environment +
                                " '" FEROKIN_BINARY "' " + arguments +
                                " >stdout.txt 2>stderr.txt </dev/null";
    const int status = std::system(command.c_str());
    // -1 cannot be mistaken for an exit status, which lies in 0..255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RealBinary, BatchFileWritesOneRecordPerRunAndEndsWithStatusZero) {
    const TemporaryDirectory dir;
    writeFile(dir.file("ferokin.inp"), "16,16\n1\n1.0\n2.0 0.0\n30 10 1\nAUT\n3.0 0 20 5\n-1 /\n");
    ASSERT_EQ(runBinary(dir.path(), "SDL_VIDEODRIVER=offscreen"), 0)
        << readFile(dir.file("stderr.txt"));
    const std::vector<std::string> lines = linesOf(readFile(dir.file("trace.out")));
    ASSERT_EQ(lines.size(), 2u);
    // The first 23 characters are the run length (8 wide), the measurement count (7) and the
    // temperature (8). The count is the run length less the equilibration: 30 - 10 = 20, and 20 -
    // 5 = 15 in the next record.
    EXPECT_EQ(lines[0].substr(0, 23), "      30     20  2.0000");
    EXPECT_EQ(lines[1].substr(0, 23), "      20     15  3.0000");
    EXPECT_EQ(readFile(dir.file("stdout.txt")), "");
}

TEST(RealBinary, WithoutADisplayItSaysSoAndCreatesNoFile) {
    const TemporaryDirectory dir;
    // A directory of its own, empty at the start, so that whatever the program creates stands out
    // beside the two files of the shell's redirection.
    const std::string nothing = dir.file("nothing");
    std::filesystem::create_directory(nothing);
    EXPECT_NE(runBinary(nothing, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER"), 0);
    EXPECT_EQ(readFile(nothing + "/stdout.txt"), "No graphics adapter present\n");
    for (const auto& entry : std::filesystem::directory_iterator(nothing)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "stdout.txt" || name == "stderr.txt") << name;
    }
}

// Help, version and a refused command line are answered without a display.
TEST(RealBinary, AnswersItsCommandLineWithoutOpeningAWindow) {
    const TemporaryDirectory dir;
    // SDL_VIDEODRIVER is removed too: a value inherited from the caller, such as offscreen, would
    // let the program open a screen after all.
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
    const struct {
        const char* arguments;
        int status;
        const char* out; // the start of standard output
        const char* err; // the start of standard error
    } cases[] = {
        {"--help", 0, "Usage: ferokin [OPTIONS] [DIRECTORY]\n", ""},
        {"--version", 0, "ferokin ", ""},
        {"--seed=x", 2, "", "ferokin: invalid seed 'x'"},
        {"a b", 2, "", "ferokin: extra operand 'b'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(runBinary(dir.path(), noDisplay, c.arguments), c.status);
        // rfind from position 0 finds the text only at the very start, so this compares a prefix;
        // an empty prefix matches whatever was written.
        EXPECT_EQ(readFile(dir.file("stdout.txt")).rfind(c.out, 0), 0u)
            << readFile(dir.file("stdout.txt"));
        EXPECT_EQ(readFile(dir.file("stderr.txt")).rfind(c.err, 0), 0u)
            << readFile(dir.file("stderr.txt"));
        EXPECT_FALSE(std::filesystem::exists(dir.file("trace.out")));
    }
}

// One seed gives one run, record for record, whatever the time of day; the
// directory given works as the current one would.
TEST(RealBinary, ASeedRepeatsABatchExactly) {
    const TemporaryDirectory dir;
    const std::string runs = dir.file("runs");
    std::filesystem::create_directory(runs);
    // One run before AUT and two after it, so three records.
    writeFile(runs + "/ferokin.inp",
              "12 12\n1\n0.0\n2.3 0.0\n40 0 2\nAUT\n2.0 0.0 40 10\n3.0 0.1 40 0\n-1 /\n");
    // Starts in the parent directory and names `runs` as the operand, so the batch file is found
    // only if the operand is obeyed.
    const auto traceWithSeed = [&](const std::string& seed) {
        EXPECT_EQ(runBinary(dir.path(), "SDL_VIDEODRIVER=offscreen", "--seed " + seed + " runs"), 0)
            << readFile(dir.file("stderr.txt"));
        return readFile(runs + "/trace.out");
    };
    const std::string first = traceWithSeed("7");
    // A record is 64 bytes: 8 + 7 for the counts, six numbers of 8, and the line end.
    EXPECT_EQ(first.size(), 3u * 64u);
    EXPECT_FALSE(std::filesystem::exists(dir.file("trace.out")));
    // Equality also shows that trace.out is started anew by each program run; appending would give
    // 384 bytes instead of 192.
    EXPECT_EQ(traceWithSeed("7"), first);
    // A different seed must change the records, or the equality above would also hold for a
    // program that ignores its seed.
    EXPECT_NE(traceWithSeed("8"), first);
}

// Without a window the same seed gives the same records as in one, with no display
// at all; a file for the menu is refused before trace.out is touched.
TEST(RealBinary, WithoutAWindowItRunsBatchFilesAlone) {
    const TemporaryDirectory dir;
    const std::string batch = "10 10\n1\n0.0\n2.3 0.0\n30 0 3\nAUT\n2.0 0.0 30 10\n-1 /\n";
    writeFile(dir.file("ferokin.inp"), batch);
    ASSERT_EQ(runBinary(dir.path(), "SDL_VIDEODRIVER=offscreen", "--seed=5"), 0);
    // Kept in memory, because the run without a window writes to the same trace.out.
    const std::string inAWindow = readFile(dir.file("trace.out"));
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
    ASSERT_EQ(runBinary(dir.path(), noDisplay, "--no-window --seed=5"), 0)
        << readFile(dir.file("stderr.txt"));
    EXPECT_EQ(readFile(dir.file("trace.out")), inAWindow);
    EXPECT_EQ(inAWindow.size(), 2u * 64u);
    EXPECT_EQ(readFile(dir.file("stdout.txt")), "");

    const TemporaryDirectory menu;
    writeFile(menu.file("ferokin.inp"), "10 10\n1\n0.0\n2.3 0.0\n30 0 3\nMAN\n");
    // A refused batch file ends with status 1, a refused command line with 2.
    EXPECT_EQ(runBinary(menu.path(), noDisplay, "--no-window"), 1);
    EXPECT_EQ(readFile(menu.file("stderr.txt")),
              "ferokin: ferokin.inp, line 6: without a window only batch files run: expected "
              "AUT (batch mode) in the first three characters, found 'MAN'\n");
    EXPECT_FALSE(std::filesystem::exists(menu.file("trace.out")));
}

std::vector<std::string> columnsOf(const std::string& row) {
    std::vector<std::string> columns;
    std::istringstream in(row);
    for (std::string column; std::getline(in, column, ',');)
        columns.push_back(column);
    // getline yields no piece after a final comma, so the empty last column is added here: "a,b,"
    // gives three columns. An empty row gives none.
    if (!row.empty() && row.back() == ',') columns.emplace_back();
    return columns;
}

// moments.csv beside trace.out, row for record: the same runs, and moments that agree
// with the record's four decimals. The last run ends at its equilibration point, with
// nothing to average.
TEST(RealBinary, MomentsCsvHasTheMomentsOfEachRecordsRun) {
    const TemporaryDirectory dir;
    // The two sides differ, as do seed and chain below, so that exchanged columns would show. The
    // runs average over 60 - 20 = 40, 40, 50 - 10 = 40 and 10 - 10 = 0 measurements.
    writeFile(dir.file("ferokin.inp"), "10 6\n1\n0.5\n2.1 0.0\n60 20 2\nAUT\n3.2 0.2 40 0\n"
                                       "1.6 -0.1 50 10\n2.4 0 10 10\n-1 /\n");
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
    ASSERT_EQ(runBinary(dir.path(), noDisplay, "--no-window --seed 3 --chain 7"), 0)
        << readFile(dir.file("stderr.txt"));
    const auto records = linesOf(readFile(dir.file("trace.out")));
    const std::string moments = readFile(dir.file("moments.csv"));
    ASSERT_FALSE(moments.empty());
    EXPECT_EQ(moments.back(), '\n');
    const auto rows = linesOf(moments);
    // The loop below indexes the arrays of expected values by record, so a wrong count must stop
    // the test here.
    ASSERT_EQ(records.size(), 4u);
    ASSERT_EQ(rows.size(), 1 + records.size()) << moments;
    EXPECT_EQ(rows[0], "L,M,J,T,H,seed,chain,measurements,m,abs_m,m2,m4,e,e2");
    const double temperatures[] = {2.1, 3.2, 1.6, 2.4};
    const double fields[] = {0.0, 0.2, -0.1, 0.0};
    // Within the rounding of the record's F8.4, and of a double's last digits.
    const double decimals = 0.5e-4 + 1e-12;
    const double digits = 1e-12;
    for (std::size_t k = 0; k < records.size(); ++k) {
        SCOPED_TRACE(rows[k + 1]);
        const std::string& record = records[k];
        // The six numbers follow the 15 characters of the counts: field 0 is the temperature at
        // 15, field 2 the mean magnetization at 31.
        const auto real = [&](int field) { return std::stod(record.substr(15 + 8 * field, 8)); };
        const auto c = columnsOf(rows[k + 1]);
        ASSERT_EQ(c.size(), 14u);
        EXPECT_EQ(c[0], "10");
        EXPECT_EQ(c[1], "6");
        EXPECT_EQ(c[2], "1");
        // Compared as numbers, so the file may write them in any form that reads back as exactly
        // the same double.
        EXPECT_EQ(std::strtod(c[3].c_str(), nullptr), temperatures[k]);
        EXPECT_EQ(std::strtod(c[4].c_str(), nullptr), fields[k]);
        EXPECT_EQ(c[5], "3");
        EXPECT_EQ(c[6], "7");
        // stoi drops the padding of the record's column, so that "     40" becomes "40".
        EXPECT_EQ(c[7], std::to_string(std::stoi(record.substr(8, 7))));
        // With no measurements each of the six moments is nan, and there is nothing to hold
        // against the record.
        if (c[7] == "0") {
            for (int column = 8; column < 14; ++column)
                EXPECT_EQ(c[column], "nan");
            continue;
        }
        const double m = std::stod(c[8]), absM = std::stod(c[9]), m2 = std::stod(c[10]),
                     m4 = std::stod(c[11]), e = std::stod(c[12]), e2 = std::stod(c[13]);
        EXPECT_NEAR(m, real(2), decimals);
        // The record's spread is the root of the mean square less the squared mean: m 0.5 and m2
        // 0.26 give 0.1. Rounding can take a difference of zero slightly below it, and max keeps
        // the root from becoming nan.
        EXPECT_NEAR(std::sqrt(std::max(0.0, m2 - m * m)), real(3), decimals);
        EXPECT_NEAR(e, real(4), decimals);
        EXPECT_NEAR(std::sqrt(std::max(0.0, e2 - e * e)), real(5), decimals);
        // These bounds hold for averages over one set of measurements: a mean is at most the mean
        // of the absolute values, and a mean square at least the squared mean. Equality occurs
        // when all measurements are alike, hence the small allowance.
        EXPECT_LE(std::fabs(m), absM + digits);
        EXPECT_GE(m2, m * m - digits);
        EXPECT_GE(m4, m2 * m2 - digits);
        EXPECT_GE(e2, e * e - digits);
        // |m| is at most 1, so each power is at most the one below it.
        EXPECT_LE(m4, m2 + digits);
        EXPECT_LE(m2, absM + digits);
        EXPECT_LE(absM, 1.0);
    }
    // Nothing is left beside the two files.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives the entries in no fixed order, so they are sorted before the
    // comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ferokin.inp", "moments.csv", "stderr.txt",
                                               "stdout.txt", "trace.out"}));
}

} // namespace
} // namespace ferokin
