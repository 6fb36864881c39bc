// What ferokin-report does with odd inputs and outputs: something else than a regular
// file where it reads one is named for what it is, and an output that cannot be written
// replaces none of the old ones.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "formats/trace_record.h"
#include "permission_refusals.h"
#include "report/report.h"
#include "test_support.h"

namespace ferokin::report {
namespace {

namespace fs = std::filesystem;

const char* const header = "4 4\n1\n1.0\n2.0 0.0\n600 100 1\nAUT\n";

std::string record(double temperature, double m, std::int32_t count = 500) {
    RunSummary s;
    s.mcsCount = 600;
    s.measurementCount = count;
    s.temperature = temperature;
    s.meanMagnetization = m;
    s.magnetizationSpread = 0.05;
    s.meanEnergy = -1.7;
    s.energySpread = 0.1;
    char text[traceRecordLength + 1];
    formatTraceRecord(s, text);
    return std::string(text) + "\n";
}

// A scan of two blocks at two temperatures, ready for its report.
void writeScan(const TemporaryDirectory& dir) {
    writeFile(dir.file("ferokin.inp"), header);
    writeFile(dir.file("trace.out"),
              record(2.0, 0.8) + record(2.0, 0.9) + record(3.0, 0.1) + record(3.0, 0.2));
}

bool report(const TemporaryDirectory& dir, std::string& error, std::string* warnings = nullptr) {
    std::ostringstream notes;
    ReportOutcome outcome;
    const bool written = writeReport({dir.path()}, dir.path(), {}, notes, outcome, error);
    if (warnings) *warnings = notes.str();
    return written;
}

const std::vector<std::string> outputs = {"report.csv", "report.svg", "report.png", "fss.csv"};

// The names in the directory: no new file left beside the old ones.
std::vector<std::string> namesIn(const TemporaryDirectory& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Old outputs, each holding its own name.
void writeOldOutputs(const TemporaryDirectory& dir, const std::string& except) {
    for (const std::string& name : outputs)
        if (name != except) writeFile(dir.file(name), "old " + name);
}

void expectOldOutputs(const TemporaryDirectory& dir, const std::string& except) {
    for (const std::string& name : outputs)
        if (name != except) {
            EXPECT_EQ(readFile(dir.file(name)), "old " + name) << name;
        }
}

// A failure at any output, of any kind, leaves every old file as it was and no new one
// beside them, and its message gives the reason.
TEST(ReportFiles, AnOutputThatCannotBeWrittenReplacesNone) {
    const struct {
        const char* name;
        std::string output; // the one that fails
        void (*make)(const std::string& path);
        std::string reason;
    } cases[] = {
        {"report.svg a directory", "report.svg",
         [](const std::string& path) { fs::create_directory(path); }, "it is a directory"},
        {"report.png a named pipe", "report.png",
         [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         "it is a named pipe (FIFO)"},
        {"fss.csv a link that leads nowhere", "fss.csv",
         [](const std::string& path) { fs::create_symlink("nowhere/fss.csv", path); },
         "it is a symbolic link to a file that does not exist"},
        {"report.svg a link to a full device", "report.svg",
         [](const std::string& path) { fs::create_symlink("/dev/full", path); },
         std::strerror(ENOSPC)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory dir;
        writeScan(dir);
        writeOldOutputs(dir, c.output);
        c.make(dir.file(c.output));
        const std::vector<std::string> before = namesIn(dir);
        std::string error;
        EXPECT_FALSE(report(dir, error));
        EXPECT_EQ(error, "cannot write " + c.output + " in " + dir.path() + ": " + c.reason +
                             "; no file of the report was replaced");
        expectOldOutputs(dir, c.output);
        EXPECT_EQ(namesIn(dir), before);
    }
}

// A file-size limit fails the picture after report.csv is written; so does a full
// disk.
TEST(ReportFiles, AWriteThatFailsPartWayGivesItsReasonAndKeepsTheOldFiles) {
    TemporaryDirectory dir;
    writeScan(dir);
    writeOldOutputs(dir, "");
    const std::vector<std::string> before = namesIn(dir);
    std::string error;
    {
        const FileSizeLimit limit(4000); // report.csv fits, report.svg does not
        EXPECT_FALSE(report(dir, error));
    }
    EXPECT_EQ(error, "cannot write report.svg in " + dir.path() + ": " + std::strerror(EFBIG) +
                         "; no file of the report was replaced");
    expectOldOutputs(dir, "");
    EXPECT_EQ(namesIn(dir), before);
}

// Replaced, a file keeps its permissions, and a link keeps leading to the file it led
// to, now the new one; a character device is written as it is.
TEST(ReportFiles, ReplacesThroughLinksWithTheOldPermissions) {
    TemporaryDirectory dir, elsewhere;
    writeScan(dir);
    writeFile(elsewhere.file("kept.csv"), "old");
    fs::create_symlink(elsewhere.file("kept.csv"), dir.file("report.csv"));
    writeFile(dir.file("report.svg"), "old");
    fs::permissions(dir.file("report.svg"), fs::perms(0640));
    fs::create_symlink("/dev/null", dir.file("report.png"));
    std::string error;
    const mode_t mask = ::umask(027);
    const bool written = report(dir, error);
    ::umask(mask);
    ASSERT_TRUE(written) << error;
    EXPECT_EQ(fs::status(dir.file("fss.csv")).permissions(), fs::perms(0640)); // a new one
    EXPECT_TRUE(fs::is_symlink(dir.file("report.csv")));
    EXPECT_EQ(readFile(elsewhere.file("kept.csv")).rfind("L,M,J,T,H,", 0), 0u);
    EXPECT_EQ(fs::status(dir.file("report.svg")).permissions(), fs::perms(0640));
    EXPECT_NE(readFile(dir.file("report.svg")).find("<svg"), std::string::npos);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"ferokin.inp", "fss.csv", "report.csv",
                                                      "report.png", "report.svg", "trace.out"}));
    EXPECT_EQ(namesIn(elsewhere), std::vector<std::string>{"kept.csv"});
}

// Run as an unprivileged user: a directory the report may not write keeps its old
// files, and the message says why.
TEST(ReportFiles, ADirectoryItMayNotWriteKeepsTheOldFiles) {
    TemporaryDirectory dir;
    writeScan(dir);
    writeOldOutputs(dir, "");
    fs::permissions(dir.path(), fs::perms(0555));
    const bool refused = refusesCreatingIn(dir.path());
    std::string error;
    const bool written = report(dir, error);
    fs::permissions(dir.path(), fs::perms(0755));
    if (!haveRefusal(refused, "creating a file in " + dir.path())) return;
    EXPECT_FALSE(written);
    EXPECT_EQ(error, "cannot write report.csv in " + dir.path() + ": " + std::strerror(EACCES) +
                         "; no file of the report was replaced");
    expectOldOutputs(dir, "");
}

// What stands where an input should be is named, as ferokin names it, and never read
// when it is no regular file: /dev/zero would never end, a named pipe never answer.
TEST(ReportFiles, SaysWhatStandsInAnInputsPlace) {
    const struct {
        const char* name;
        std::string input;
        void (*make)(const std::string& path);
        std::string message; // after "<input>: cannot be read in <directory>: "
    } cases[] = {
        {"trace.out a directory", "trace.out",
         [](const std::string& path) { fs::create_directory(path); },
         "it is a directory, not a file"},
        {"trace.out /dev/zero", "trace.out",
         [](const std::string& path) { fs::create_symlink("/dev/zero", path); },
         "it is a character device, not a regular file"},
        {"trace.out a named pipe", "trace.out",
         [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         "it is a named pipe (FIFO), not a regular file"},
        {"trace.out a link to itself", "trace.out",
         [](const std::string& path) { fs::create_symlink("trace.out", path); },
         std::strerror(ELOOP)},
        {"trace.out a link that leads nowhere", "trace.out",
         [](const std::string& path) { fs::create_symlink("gone/trace.out", path); },
         "it is a symbolic link to a file that does not exist"},
        {"moments.csv a named pipe", "moments.csv",
         [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         "it is a named pipe (FIFO), not a regular file"},
        {"ferokin.inp a link to itself", "ferokin.inp",
         [](const std::string& path) { fs::create_symlink("ferokin.inp", path); },
         std::strerror(ELOOP)},
        {"ferokin.inp a link that leads nowhere", "ferokin.inp",
         [](const std::string& path) { fs::create_symlink("gone.inp", path); },
         "it is a symbolic link to a file that does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory dir;
        writeScan(dir);
        fs::remove(dir.file(c.input));
        c.make(dir.file(c.input));
        std::string error;
        EXPECT_FALSE(report(dir, error));
        EXPECT_EQ(error, c.input + ": cannot be read in " + dir.path() + ": " + c.message);
        EXPECT_FALSE(fs::exists(dir.file("report.csv")));
        EXPECT_FALSE(fs::exists(dir.path() + "/gone.inp")); // the program would create it
    }
}

// A trace.out beside moments.csv that is no regular file is not read for its count.
TEST(ReportFiles, ATraceBesideMomentsThatIsNoFileIsNotRead) {
    TemporaryDirectory dir;
    writeFile(dir.file("moments.csv"), "L,M,J,T,H,seed,chain,measurements,m,abs_m,m2,m4,e,e2\n"
                                       "4,4,1,2,0,1,0,500,0.8,0.8,0.65,0.43,-1.7,2.9\n");
    fs::create_symlink("/dev/zero", dir.file("trace.out"));
    std::string error, warnings;
    ASSERT_TRUE(report(dir, error, &warnings)) << error;
    EXPECT_EQ(warnings, "trace.out beside moments.csv cannot be read (it is a character device, "
                        "not a regular file); the two are not compared\n");
}

// Run as an unprivileged user: an input it may not read is named with the reason.
TEST(ReportFiles, AnInputItMayNotReadGivesTheReason) {
    TemporaryDirectory dir;
    writeScan(dir);
    fs::permissions(dir.file("trace.out"), fs::perms::none);
    const bool refused = ::access(dir.file("trace.out").c_str(), R_OK) != 0;
    std::string error;
    const bool written = report(dir, error);
    if (!haveRefusal(refused, "reading " + dir.file("trace.out"))) return;
    EXPECT_FALSE(written);
    EXPECT_EQ(error, "trace.out: cannot be read in " + dir.path() + ": " + std::strerror(EACCES));
}

// A count or a spread below 0 is no record ferokin writes, and is said to be so.
TEST(ReportFiles, ANegativeCountIsNoRecord) {
    TemporaryDirectory dir;
    writeFile(dir.file("ferokin.inp"), header);
    writeFile(dir.file("trace.out"), record(2.0, 0.8, -5));
    std::string error, warnings;
    EXPECT_FALSE(report(dir, error, &warnings));
    EXPECT_EQ(error, "trace.out: no trace record in its 1 line");
    EXPECT_EQ(warnings, "trace.out line 1: columns 9-15 (measurement count) hold \"     -5\", a "
                        "negative count, which ferokin never writes; line skipped\n");
}

} // namespace
} // namespace ferokin::report
