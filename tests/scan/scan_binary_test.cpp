// ferokin-scan run for real on tiny scans, with the ferokin and ferokin-report built
// beside it: the merged files against the plan, the same seed with any number of jobs,
// a scan stopped and run again, jobs.txt through GNU parallel, and the refusals.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "formats/trace_record.h"
#include "scan/scan_plan.h"
#include "test_support.h"

extern char** environ;

namespace ferokin::scan {
namespace {

namespace fs = std::filesystem;

struct Ran {
    int status = -1; // the exit status; 128 + N for a death by signal N
    std::string out, err;
};

// Starts ferokin-scan (or `program`) with the arguments, its output in files of `logs`.
pid_t start(const std::vector<std::string>& arguments, const std::string& logs,
            const std::string& program = FEROKIN_SCAN_BINARY) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, (logs + "/out.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, (logs + "/err.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

Ran finish(pid_t pid, const std::string& logs) {
    Ran ran;
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid)
        ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    ran.out = readFile(logs + "/out.txt");
    ran.err = readFile(logs + "/err.txt");
    return ran;
}

class ScanRun : public ::testing::Test {
  protected:
    TemporaryDirectory dir;

    Ran scan(const std::vector<std::string>& arguments,
             const std::string& program = FEROKIN_SCAN_BINARY) {
        return finish(start(arguments, dir.path(), program), dir.path());
    }
    std::string path(const std::string& name) const { return dir.file(name); }
};

// The tiny scan the tests run: 8 x 8 at three temperatures, Tc among them, a dozen
// chains.
const std::vector<std::string> tiny = {"--size", "8",        "--from", "2",      "--to",
                                       "2.6",    "--points", "3",      "--seed", "41"};

std::vector<std::string> with(std::vector<std::string> arguments,
                              const std::vector<std::string>& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

SizePlan tinyPlan() {
    ScanParameters parameters;
    parameters.sizes = {{8, 8}};
    parameters.from = 2.0;
    parameters.to = 2.6;
    parameters.points = 3;
    ScanPlan plan;
    std::string error;
    EXPECT_TRUE(planScan(parameters, plan, error)) << error;
    return plan.sizes.front();
}

// The merged files of a scan's directory, to compare byte for byte.
std::string mergedFiles(const std::string& directory) {
    std::string files;
    for (const char* name : {"trace.out", "moments.csv", "ferokin.inp"}) {
        const std::string file = directory + "/" + name;
        files += std::string("== ") + name + (fs::exists(file) ? "\n" + readFile(file) : " none\n");
    }
    return files;
}

// The merged trace.out holds the blocks of the plan's chains in chain order, and
// nothing else: no equilibration, no run shorter than its block.
void expectTheBlocksOfThePlan(const std::string& directory, const SizePlan& plan) {
    const TraceContents trace = parseTraceText(readFile(directory + "/trace.out"));
    EXPECT_TRUE(trace.skipped.empty());
    std::size_t k = 0;
    for (const ChainPlan& chain : plan.chains) {
        for (int b = 0; b < chain.blocks; ++b, ++k) {
            ASSERT_LT(k, trace.records.size());
            EXPECT_EQ(trace.records[k].summary.mcsCount, chain.blockMcs) << k;
            EXPECT_EQ(trace.records[k].summary.measurementCount, chain.blockMcs) << k;
            EXPECT_EQ(trace.records[k].summary.temperature, chain.temperature) << k;
        }
    }
    EXPECT_EQ(trace.records.size(), k);
}

TEST_F(ScanRun, OneSeedGivesTheSameFilesWhateverTheNumberOfJobs) {
    const Ran one = scan(with(tiny, {"--jobs", "1", path("one")}));
    ASSERT_EQ(one.status, 0) << one.err;
    const Ran four = scan(with(tiny, {"--jobs=4", path("four")}));
    ASSERT_EQ(four.status, 0) << four.err;
    expectTheBlocksOfThePlan(path("one"), tinyPlan());
    EXPECT_EQ(mergedFiles(path("one")), mergedFiles(path("four")));
    EXPECT_NE(one.out.find("ferokin-report: wrote report.csv, report.svg"), std::string::npos)
        << one.out;
    EXPECT_TRUE(fs::exists(path("four/report.csv")));
    const Ran other = scan(with(tiny, {"--seed=42", path("other")}));
    ASSERT_EQ(other.status, 0) << other.err;
    EXPECT_NE(readFile(path("one/trace.out")), readFile(path("other/trace.out")));
}

// What a chain may leave when it is cut short, each faked in one chain of a finished
// scan: the scan run again runs that chain alone again, from its start, and merges the
// same files as before.
TEST_F(ScanRun, RunAgainItRunsOnlyTheChainsCutShort) {
    const Ran first = scan(with(tiny, {path("scan")}));
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string merged = mergedFiles(path("scan"));
    const SizePlan plan = tinyPlan();
    const auto cutRecord = [](std::string trace) {
        // The last record's MCS as a run stopped a third of the way writes it.
        const std::size_t last = trace.size() - traceRecordLength - 1;
        trace.replace(last + 1, 7, "     17");
        return trace;
    };
    const struct {
        const char* what;
        bool keepStatus;
        const char* status;
        bool cutTrace;
    } cases[] = {
        {"a death by SIGINT", true, "130\n", false},
        {"exit status 0 after a run cut short", true, "0\n", true},
        {"no exit status: the scan itself killed", false, "", false},
        {"exit status 1: an error", true, "1\n", true},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string chains = path("scan/chains/");
        const std::string cut = chains + plan.chains[(k++ * 5) % plan.chains.size()].name;
        for (const ChainPlan& chain : plan.chains)
            writeFile(chains + chain.name + "/kept", "");
        if (c.keepStatus)
            writeFile(cut + "/status", c.status);
        else
            fs::remove(cut + "/status");
        if (c.cutTrace) writeFile(cut + "/trace.out", cutRecord(readFile(cut + "/trace.out")));
        const Ran again = scan(with(tiny, {path("scan")}));
        ASSERT_EQ(again.status, 0) << again.err;
        const std::size_t count = plan.chains.size();
        EXPECT_NE(again.out.find(std::to_string(count - 1) + " of " + std::to_string(count) +
                                 " chains finished before and are kept"),
                  std::string::npos)
            << again.out;
        for (const ChainPlan& chain : plan.chains)
            EXPECT_EQ(fs::exists(chains + chain.name + "/kept"), chains + chain.name != cut)
                << chain.name;
        EXPECT_EQ(readFile(cut + "/status"), "0\n");
        EXPECT_EQ(mergedFiles(path("scan")), merged);
    }
}

// SIGINT and SIGTERM stop the scan: the running chain is stopped too (the signal passed
// on), nothing is merged, and the scan run again runs what did not finish and merges
// the files a scan never stopped merges.
TEST_F(ScanRun, StoppedByASignalItGoesOnWhenRunAgain) {
    // Chains of about half a second on 64 x 64, one at a time, the longest first.
    const std::vector<std::string> longer = {"--size",   "64", "--from", "2.4", "--to",   "2.45",
                                             "--points", "2",  "--seed", "5",   "--jobs", "1"};
    ScanParameters parameters;
    parameters.sizes = {{64, 64}};
    parameters.from = 2.4;
    parameters.to = 2.45;
    parameters.points = 2;
    ScanPlan plan;
    std::string error;
    ASSERT_TRUE(planScan(parameters, plan, error)) << error;
    const std::vector<ChainPlan>& chains = plan.sizes.front().chains;
    ASSERT_GE(chains.size(), 2u);
    const ChainPlan& first =
        *std::max_element(chains.begin(), chains.end(), [](const ChainPlan& a, const ChainPlan& b) {
            return chainAttempts(a, {64, 64}) < chainAttempts(b, {64, 64});
        });
    const Ran whole = scan(with(longer, {path("whole")}));
    ASSERT_EQ(whole.status, 0) << whole.err;
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const std::string stopped = path("stopped" + std::to_string(signal));
        const pid_t pid = start(with(longer, {stopped}), dir.path());
        // Once the first chain has written its equilibration's record, it is in its
        // blocks, the longer part of it.
        const std::string firstTrace = stopped + "/chains/" + first.name + "/trace.out";
        for (int wait = 0; wait < 3000 && !fs::exists(firstTrace); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(fs::exists(firstTrace));
        ::kill(pid, signal);
        const Ran ran = finish(pid, dir.path());
        EXPECT_EQ(ran.status, 128 + signal) << ran.err;
        EXPECT_NE(ran.err.find(std::string("ferokin-scan: stopped by ") +
                               (signal == SIGINT ? "SIGINT" : "SIGTERM") + ": 0 of " +
                               std::to_string(chains.size()) + " chains"),
                  std::string::npos)
            << ran.err;
        EXPECT_FALSE(fs::exists(stopped + "/trace.out"));
        // The signal reached the chain: it ended before its last block's end.
        const TraceContents cut = parseTraceText(readFile(firstTrace));
        ASSERT_FALSE(cut.records.empty());
        EXPECT_FALSE(static_cast<int>(cut.records.size()) == chainRecords(first) &&
                     cut.records.back().summary.mcsCount == first.blockMcs)
            << "the first chain ran to its end";
        for (const ChainPlan& chain : chains) {
            if (chain.name != first.name) {
                EXPECT_FALSE(fs::exists(stopped + "/chains/" + chain.name + "/trace.out"));
            }
        }

        const Ran again = scan({stopped});
        ASSERT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(mergedFiles(stopped), mergedFiles(path("whole")));
    }
}

// jobs.txt, one shell command a line, run by GNU parallel as it stands, then --merge:
// the files of the scan run by ferokin-scan itself.
TEST_F(ScanRun, JobsRunByGnuParallelMergeAsTheBuiltInRun) {
    if (std::system("command -v parallel >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "GNU parallel is not installed (scripts/install-deps.sh test "
                        "installs it)";
    const Ran planned = scan(with(tiny, {"--plan-only", path("planned")}));
    ASSERT_EQ(planned.status, 0) << planned.err;
    EXPECT_FALSE(fs::exists(path("planned/trace.out")));
    std::istringstream jobs(readFile(path("planned/jobs.txt")));
    int lines = 0;
    for (std::string line; std::getline(jobs, line);)
        ++lines;
    const std::string count = std::to_string(tinyPlan().chains.size());
    EXPECT_EQ(std::to_string(lines), count);

    const Ran early = scan({"--merge", path("planned")});
    EXPECT_EQ(early.status, 1);
    EXPECT_NE(early.err.find(count + " of " + count + " chains have not finished"),
              std::string::npos)
        << early.err;

    const std::string run = "cd / && parallel --will-cite -j 4 < '" + path("planned/jobs.txt") +
                            "' >'" + path("parallel.txt") + "' 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0) << readFile(path("parallel.txt"));
    const Ran merged = scan({"--merge", path("planned")});
    ASSERT_EQ(merged.status, 0) << merged.err;
    const Ran builtIn = scan(with(tiny, {path("built-in")}));
    ASSERT_EQ(builtIn.status, 0) << builtIn.err;
    EXPECT_EQ(mergedFiles(path("planned")), mergedFiles(path("built-in")));
    expectTheBlocksOfThePlan(path("planned"), tinyPlan());
}

// In a planned directory other parameters are refused and nothing changes; the same
// ones, or none, go on with the plan there (here a finished one: merged again, not run).
TEST_F(ScanRun, OtherParametersInAPlannedDirectoryAreRefused) {
    const Ran first = scan(with(tiny, {path("scan")}));
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string plan = readFile(path("scan/plan.txt"));
    const std::string trace = readFile(path("scan/trace.out"));
    const Ran other = scan({"--points=4", path("scan")});
    EXPECT_EQ(other.status, 1);
    EXPECT_NE(other.err.find("was planned with other parameters (" + path("scan") +
                             "/plan.txt): --points 3, not 4; give the same ones"),
              std::string::npos)
        << other.err;
    EXPECT_EQ(readFile(path("scan/plan.txt")), plan);
    const Ran again = scan({"--jobs=2", path("scan")});
    ASSERT_EQ(again.status, 0) << again.err;
    const std::string count = std::to_string(tinyPlan().chains.size());
    EXPECT_NE(again.out.find(count + " of " + count + " chains finished before"), std::string::npos)
        << again.out;
    EXPECT_EQ(again.out.find("chains to run"), std::string::npos) << again.out;
    EXPECT_EQ(readFile(path("scan/trace.out")), trace);
}

// --sizes: one plan and one directory a size, each merged as the size alone would be,
// and the report run once on all of them. The programs are copied to a directory of
// their own with a stand-in for the report that keeps its arguments, since
// ferokin-scan runs the ones beside it.
TEST_F(ScanRun, SizesGiveEachItsDirectoryAndOneReport) {
    const std::string bin = path("bin");
    fs::create_directory(bin);
    fs::copy_file(FEROKIN_SCAN_BINARY, bin + "/ferokin-scan");
    fs::create_symlink(FEROKIN_BINARY, bin + "/ferokin");
    writeFile(bin + "/ferokin-report",
              "#!/bin/sh\nprintf '%s\\n' \"$@\" >'" + path("report-arguments") + "'\n");
    fs::permissions(bin + "/ferokin-report", fs::perms::owner_all);
    const std::vector<std::string> scan3 = {"--from",   "2", "--to",   "2.6",
                                            "--points", "3", "--seed", "41"};
    const Ran sizes = scan(with(scan3, {"--sizes", "8,6x4", path("sizes")}), bin + "/ferokin-scan");
    ASSERT_EQ(sizes.status, 0) << sizes.err;
    const std::string root = fs::canonical(path("sizes")).string();
    // The report's files go into the scan's directory, not where the scan was started.
    EXPECT_EQ(readFile(path("report-arguments")),
              "--output=" + root + "\n" + root + "/L8\n" + root + "/L6x4\n");
    EXPECT_FALSE(fs::exists(path("sizes/trace.out")));
    EXPECT_TRUE(fs::exists(path("sizes/L6x4/trace.out")));
    const Ran alone = scan(with(scan3, {"--size", "8", path("alone")}), bin + "/ferokin-scan");
    ASSERT_EQ(alone.status, 0) << alone.err;
    EXPECT_EQ(mergedFiles(path("sizes/L8")), mergedFiles(path("alone")));
}

TEST_F(ScanRun, AnswersAndRefusesItsCommandLine) {
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* out; // the start of standard output
        const char* err; // the start of standard error
    } cases[] = {
        {{"--help"}, 0, "Usage: ferokin-scan [OPTIONS] DIRECTORY\n", ""},
        {{"--version"}, 0, "ferokin-scan ", ""},
        {{"--points=0", "new"}, 2, "", "ferokin-scan: invalid value '0' of --points"},
        {{"--from=3", "--to=2", "new"}, 1, "", "ferokin-scan: --from 3 is above --to 2"},
        {{"--merge", "new"}, 1, "", "ferokin-scan: there is no scan to merge in"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        std::vector<std::string> arguments = c.arguments;
        if (arguments.size() > 1) arguments.back() = path(arguments.back());
        const Ran ran = scan(arguments);
        EXPECT_EQ(ran.status, c.status);
        EXPECT_EQ(ran.out.rfind(c.out, 0), 0u) << ran.out;
        EXPECT_EQ(ran.err.rfind(c.err, 0), 0u) << ran.err;
        EXPECT_FALSE(fs::exists(path("new")));
    }
}

} // namespace
} // namespace ferokin::scan
