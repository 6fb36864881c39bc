// The real binary when the world around it fails: a signal in the middle of a run,
// a second program in the same directory, a file-size limit that cuts a record.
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
    }
}

// A second program in the directory stops before it touches the file; the first
// goes on and keeps every record.
TEST(RealBinaryFaults, ASecondProgramInTheDirectoryIsRefused) {
    const TemporaryDirectory dir;
    writeFile(dir.file("ferokin.inp"), longBatch);
    const pid_t first = startBinary(dir.path());
    ASSERT_TRUE(waitForRecords(dir.file("trace.out"), 1));
    const std::string second = dir.file("second");
    std::filesystem::create_directory(second);
    writeFile(second + "/ferokin.inp", longBatch);
    std::filesystem::create_symlink(dir.file("trace.out"), second + "/trace.out");
    EXPECT_NE(exitStatus(startBinary(second)), 0);
    EXPECT_NE(readFile(second + "/stderr.txt").find("another ferokin"), std::string::npos)
        << readFile(second + "/stderr.txt");
    ::kill(first, SIGTERM);
    EXPECT_EQ(exitStatus(first), 0);
    EXPECT_EQ(readFile(dir.file("trace.out")).size(), 2u * 64u);
}

// A file-size limit that a record cannot fit under: the program stops with its
// message, and the file an earlier execution left is whole.
TEST(RealBinaryFaults, ARecordCutByAFileSizeLimitLeavesTheOldFileWhole) {
    const TemporaryDirectory dir;
    writeFile(dir.file("ferokin.inp"), "8 8\n1\n1.0\n2.0 0.0\n5 0 1\nAUT\n-1 0 0 0\n");
    const std::string old(192, 'x');
    writeFile(dir.file("trace.out"), old);
    // The message goes through a pipe: the limit would cut a file it was written to.
    const std::string command =
        "cd '" + dir.path() +
        "' && (SDL_VIDEODRIVER=offscreen prlimit --fsize=10 '" FEROKIN_BINARY
        "' 2>&1 >/dev/null </dev/null; echo $? >status) | cat >stderr.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_NE(readFile(dir.file("status")), "0\n");
    EXPECT_NE(readFile(dir.file("stderr.txt")).find("trace.out: cannot write the record"),
              std::string::npos)
        << readFile(dir.file("stderr.txt"));
    EXPECT_EQ(readFile(dir.file("trace.out")), old);
}

} // namespace
} // namespace ferokin
