// The real binary when the world around it fails: a signal in the middle of a run,
// a second program in the same directory, a file-size limit that cuts a record of
// trace.out or a row of moments.csv, a pipe without reader, a directory removed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "permission_refusals.h"
#include "test_support.h"

namespace ferokin {
namespace {

// A short first run, then one that lasts far longer than any test.
const std::string longBatch = "40 40\n1\n1.0\n2.0 0.0\n5 0 1\nAUT\n2.5 0 1000000 0\n-1 0 0 0\n";

// The binary started in `directory` with the offscreen driver (or without a window),
// its output in `outputs` (the directory when empty); its pid.
pid_t startBinary(const std::string& directory, bool window = true,
                  const std::string& outputs = "") {
    const std::string out = (outputs.empty() ? directory : outputs) + "/";
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(directory.c_str()) != 0) ::_exit(127);
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (!std::freopen((out + "stdout.txt").c_str(), "w", stdout) ||
            !std::freopen((out + "stderr.txt").c_str(), "w", stderr))
            ::_exit(127);
        if (window)
            ::execl(FEROKIN_BINARY, FEROKIN_BINARY, static_cast<char*>(nullptr));
        else
            ::execl(FEROKIN_BINARY, FEROKIN_BINARY, "--no-window", static_cast<char*>(nullptr));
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
// with the interrupted run's record written, in a window or without, and with the
// status a shell gives a program the signal killed, 128 + its number, so that a script
// (and ferokin-scan) can tell that the batch was cut short.
TEST(RealBinaryFaults, ASignalDuringARunKeepsItsRecord) {
    for (const bool window : {true, false})
        for (const int signal : {SIGHUP, SIGTERM, SIGINT}) {
            SCOPED_TRACE(signal);
            SCOPED_TRACE(window ? "in a window" : "without a window");
            const TemporaryDirectory dir;
            writeFile(dir.file("ferokin.inp"), longBatch);
            const pid_t pid = startBinary(dir.path(), window);
            ASSERT_TRUE(waitForRecords(dir.file("trace.out"), 1));
            // A signal between the two runs rightly ends the program with one record;
            // the pause lets the long run begin, so that the signal interrupts it.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            ::kill(pid, signal);
            EXPECT_EQ(exitStatus(pid), 128 + signal) << readFile(dir.file("stderr.txt"));
            EXPECT_EQ(readFile(dir.file("stderr.txt")), "");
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
        EXPECT_EQ(exitStatus(first), 128 + SIGTERM);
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

// The program's ends that would say nothing otherwise: a trace.out that is a pipe
// whose reader has gone (the signal of the failed write would kill the program
// unheard), and a working directory removed during a batch (every later record would
// go into a file that no name leads to, and the program end with 0). Each stops the
// program with status 1 and a message that names the file.
TEST(RealBinaryFaults, APipeWithoutReaderOrARemovedDirectoryStopsWithAMessage) {
    const TemporaryDirectory outputs;
    {
        SCOPED_TRACE("a pipe whose reader has gone");
        const TemporaryDirectory dir;
        writeFile(dir.file("ferokin.inp"), longBatch);
        ASSERT_EQ(::mkfifo(dir.file("trace.out").c_str(), 0600), 0);
        const int reader = ::open(dir.file("trace.out").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        const pid_t pid = startBinary(dir.path(), false, outputs.path());
        // The first run's record read, the reader goes, and a signal ends the long run,
        // whose record has nowhere to go.
        std::string first;
        for (int k = 0; k < 2000 && first.size() < 64; ++k) {
            char buffer[64];
            const ssize_t n = ::read(reader, buffer, sizeof buffer - first.size());
            if (n > 0)
                first.append(buffer, static_cast<std::size_t>(n));
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_EQ(first.size(), 64u);
        // As above, the row after the record and a pause: the long run has begun.
        ASSERT_TRUE(waitForRecords(dir.file("moments.csv"), 2));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ::close(reader);
        ::kill(pid, SIGTERM);
        EXPECT_EQ(exitStatus(pid), 1);
        EXPECT_EQ(readFile(outputs.file("stderr.txt"))
                      .rfind("ferokin: trace.out: cannot write the record of the run: the program "
                             "reading it has gone",
                             0),
                  0u)
            << readFile(outputs.file("stderr.txt"));
    }
    {
        SCOPED_TRACE("the working directory removed");
        const TemporaryDirectory dir;
        const std::string inner = dir.file("inner");
        std::filesystem::create_directory(inner);
        writeFile(inner + "/ferokin.inp", longBatch);
        const pid_t pid = startBinary(inner, false, outputs.path());
        ASSERT_TRUE(waitForRecords(inner + "/trace.out", 1));
        ASSERT_TRUE(waitForRecords(inner + "/moments.csv", 2));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::filesystem::remove_all(inner);
        ::kill(pid, SIGTERM);
        EXPECT_EQ(exitStatus(pid), 1);
        EXPECT_EQ(
            readFile(outputs.file("stderr.txt")).rfind("ferokin: trace.out: it was deleted", 0), 0u)
            << readFile(outputs.file("stderr.txt"));
    }
}

// The fault a tester found, as the program meets it: a directory that this user may not
// write, holding trace.out and moments.csv that may be written. The first record cannot
// go into a new file; where it cannot be written either (a file-size limit of 0), both
// files keep their old records, and otherwise it follows them, with a note.
TEST(RealBinaryPermissions, InADirectoryThatMayNotBeWrittenTheOldRecordsStay) {
    const TemporaryDirectory dir;
    const std::string locked = dir.file("locked");
    std::filesystem::create_directory(locked);
    writeFile(locked + "/ferokin.inp", "8 8\n1\n1.0\n2.0 0.0\n5 0 1\nAUT\n-1 0 0 0\n");
    std::string oldTrace, oldMoments = "L,M,J,T,H,seed,chain,measurements,m,abs_m,m2,m4,e,e2\n";
    for (int k = 0; k < 10; ++k) {
        oldTrace += "     100    100  2.0000  0.0000  0.9000  0.0100 -1.8000  0.0100\n";
        oldMoments += "8,8,1,2,0,,0,100,0.9,0.9,0.81,0.6561,-1.8,3.24\n";
    }
    writeFile(locked + "/trace.out", oldTrace);
    writeFile(locked + "/moments.csv", oldMoments);
    ::chmod(locked.c_str(), 0555);
    if (!haveRefusal(refusesCreatingIn(locked), "creating a file in a directory of mode 0555")) {
        ::chmod(locked.c_str(), 0755);
        return;
    }
    const auto run = [&](const std::string& limit) {
        // The messages through a pipe, and the status beside the directory.
        const std::string command = "cd '" + locked + "' && (prlimit --fsize=" + limit + " '" +
                                    FEROKIN_BINARY +
                                    "' --no-window 2>&1 >/dev/null </dev/null; echo $? "
                                    ">../status) | cat >../stderr.txt";
        EXPECT_EQ(std::system(command.c_str()), 0);
    };
    run("0");
    EXPECT_EQ(readFile(dir.file("status")), "1\n");
    EXPECT_EQ(readFile(dir.file("stderr.txt"))
                  .rfind("ferokin: trace.out: cannot write the record of the run; the file keeps "
                         "its old records",
                         0),
              0u)
        << readFile(dir.file("stderr.txt"));
    EXPECT_EQ(readFile(locked + "/trace.out"), oldTrace);
    EXPECT_EQ(readFile(locked + "/moments.csv"), oldMoments);

    run("unlimited");
    EXPECT_EQ(readFile(dir.file("status")), "0\n") << readFile(dir.file("stderr.txt"));
    for (const char* file : {"trace.out", "moments.csv"}) {
        EXPECT_NE(readFile(dir.file("stderr.txt"))
                      .find(std::string("ferokin: ") + file +
                            ": no new file can be made beside it (Permission denied): this "
                            "execution's records follow the old ones, which stay"),
                  std::string::npos)
            << readFile(dir.file("stderr.txt"));
    }
    const std::string trace = readFile(locked + "/trace.out");
    ASSERT_EQ(trace.size(), oldTrace.size() + 64);
    EXPECT_EQ(trace.substr(0, oldTrace.size()), oldTrace);
    EXPECT_EQ(trace.substr(oldTrace.size(), 15), "       5      5");
    const std::string moments = readFile(locked + "/moments.csv");
    EXPECT_EQ(moments.substr(0, oldMoments.size()), oldMoments);
    EXPECT_EQ(moments.substr(oldMoments.size(), 9), "8,8,1,2,0");
    EXPECT_EQ(std::count(moments.begin(), moments.end(), '\n'), 12);
    ::chmod(locked.c_str(), 0755);
}

} // namespace
} // namespace ferokin
