// The real binary when the world around it fails: a signal in the middle of a run,
// a second program in the same directory, a file-size limit that cuts a record of
// trace.out or a row of moments.csv.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "test_support.h"

namespace ferokin {
namespace {

// A short first run, then one that lasts far longer than any test.
const std::string longBatch = "40 40\n1\n1.0\n2.0 0.0\n5 0 1\nAUT\n2.5 0 1000000 0\n-1 0 0 0\n";

// The binary started in `directory` with the offscreen driver; its pid.
pid_t startBinary(const std::string& directory) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(directory.c_str()) != 0) ::_exit(127);
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (!std::freopen("stdout.txt", "w", stdout) || !std::freopen("stderr.txt", "w", stderr))
            ::_exit(127);
        ::execl(FEROKIN_BINARY, FEROKIN_BINARY, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

int exitStatus(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Waits until trace.out holds `records` lines: the program is then in the next run.
bool waitForRecords(const std::string& path, std::size_t records) {
    for (int k = 0; k < 2000; ++k) {
        std::string text = readFile(path);
        if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= records)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A closed terminal (SIGHUP) ends the program as SIGINT and SIGTERM do: in order,
// with the interrupted run's record written.
TEST(RealBinaryFaults, ASignalDuringARunKeepsItsRecord) {
    for (const int signal : {SIGHUP, SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const TemporaryDirectory dir;
        writeFile(dir.file("ferokin.inp"), longBatch);
        const pid_t pid = startBinary(dir.path());
        ASSERT_TRUE(waitForRecords(dir.file("trace.out"), 1));
        // A signal between the two runs rightly ends the program with one record;
        // the pause lets the long run begin, so that the signal interrupts it.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ::kill(pid, signal);
        EXPECT_EQ(exitStatus(pid), 0) << readFile(dir.file("stderr.txt"));
        const std::string records = readFile(dir.file("trace.out"));
        ASSERT_EQ(records.size(), 2u * 64u);
        EXPECT_EQ(records.substr(64 + 15, 8), "  2.5000");
        const std::string moments = readFile(dir.file("moments.csv"));
        EXPECT_EQ(std::count(moments.begin(), moments.end(), '\n'), 3) << moments;
        EXPECT_NE(moments.find("\n40,40,1,2.5,0,,0,"), std::string::npos) << moments;
    }
}

// A second program that would write either file of the first (here through a link)
// stops before it touches it; the first goes on and keeps every record.
TEST(RealBinaryFaults, ASecondProgramOnTheSameFilesIsRefused) {
    for (const std::string shared : {"trace.out", "moments.csv"}) {
        SCOPED_TRACE(shared);
        const TemporaryDirectory dir;
        writeFile(dir.file("ferokin.inp"), longBatch);
        const pid_t first = startBinary(dir.path());
        // Both files replaced by their first records (moments.csv's after trace.out's),
        // so that the second program meets the files the first one holds.
        ASSERT_TRUE(waitForRecords(dir.file("trace.out"), 1));
        ASSERT_TRUE(waitForRecords(dir.file("moments.csv"), 2));
        const std::string second = dir.file("second");
        std::filesystem::create_directory(second);
        writeFile(second + "/ferokin.inp", longBatch);
        std::filesystem::create_symlink(dir.file(shared), second + "/" + shared);
        const std::string sharedBefore = readFile(dir.file(shared));
        EXPECT_NE(exitStatus(startBinary(second)), 0);
        EXPECT_EQ(readFile(second + "/stderr.txt"),
                  "ferokin: " + shared +
                      ": another ferokin is writing it; run one program per directory at a "
                      "time\n");
        EXPECT_EQ(readFile(dir.file(shared)), sharedBefore);
        ::kill(first, SIGTERM);
        EXPECT_EQ(exitStatus(first), 0);
        EXPECT_EQ(readFile(dir.file("trace.out")).size(), 2u * 64u);
        const std::string moments = readFile(dir.file("moments.csv"));
        EXPECT_EQ(std::count(moments.begin(), moments.end(), '\n'), 3) << moments;
    }
}

// A file-size limit that a first record cannot fit under, in either file: the
// program stops with that file's message, and what an earlier execution left in
// each file is whole (trace.out's record, written before moments.csv's row failed,
// stays).
TEST(RealBinaryFaults, ARecordCutByAFileSizeLimitLeavesTheOldFilesWhole) {
    struct Case {
        int limit;
        const char* failing;
        bool traceReplaced;
    };
    // A record of trace.out is 64 bytes; the header of moments.csv and a row more.
    for (const Case& c : {Case{10, "trace.out", false}, Case{100, "moments.csv", true}}) {
        SCOPED_TRACE(c.failing);
        const TemporaryDirectory dir;
        writeFile(dir.file("ferokin.inp"), "8 8\n1\n1.0\n2.0 0.0\n5 0 1\nAUT\n-1 0 0 0\n");
        const std::string old(192, 'x');
        writeFile(dir.file("trace.out"), old);
        writeFile(dir.file("moments.csv"), old);
        // The message goes through a pipe: the limit would cut a file it was written to.
        const std::string command =
            "cd '" + dir.path() + "' && (prlimit --fsize=" + std::to_string(c.limit) +
            " '" FEROKIN_BINARY "' --no-window 2>&1 >/dev/null </dev/null; echo $? >status) | cat "
            ">stderr.txt";
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(readFile(dir.file("status")), "1\n");
        EXPECT_EQ(readFile(dir.file("stderr.txt"))
                      .rfind(std::string("ferokin: ") + c.failing + ": cannot write the record", 0),
                  0u)
            << readFile(dir.file("stderr.txt"));
        const std::string trace = readFile(dir.file("trace.out"));
        if (c.traceReplaced)
            EXPECT_EQ(trace.substr(0, 15), "       5      5");
        else
            EXPECT_EQ(trace, old);
        EXPECT_EQ(readFile(dir.file("moments.csv")), old);
    }
}

} // namespace
} // namespace ferokin
