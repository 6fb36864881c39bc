// A record file under failure, on trace.out's records: records are all or nothing,
// the old file survives a failing first record (and the header before it), the
// header comes once, one program writes a file at a time, devices take the records
// as a stream, and the records reach the disk in groups that a killed program does
// not lose.
#include "formats/record_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "formats/trace_file.h"
#include "test_support.h"

namespace ferokin {
namespace {

RunSummary summaryAt(double temperature) {
    RunSummary s;
    s.mcsCount = 100;
    s.measurementCount = 100;
    s.temperature = temperature;
    return s;
}

std::string recordAt(double temperature) {
    char record[traceRecordLength + 1];
    formatTraceRecord(summaryAt(temperature), record);
    return std::string(record) + "\n";
}

class RecordFileTest : public ::testing::Test {
  protected:
    // As openTraceFile opens trace.out, or with a header as moments.csv is opened.
    void open(std::string_view header = {}) {
        ManualClock::now = {};
        trace.clock = ManualClock::read;
        ASSERT_TRUE(openRecordFile(trace, path.c_str(), header, error)) << error;
    }
    bool write(double temperature) {
        return writeTraceRecord(trace, summaryAt(temperature), error);
    }
    void TearDown() override { closeRecordFile(trace, error); }

    TemporaryDirectory dir;
    std::string path = dir.file("trace.out");
    TraceFile trace;
    std::string error;
};

const std::string oldRecords = recordAt(1.0) + recordAt(1.5) + recordAt(2.0);
const std::string header = "T,count\n";

// A write that fails part of the way through a record leaves the file as it was
// before the record: a later record is cut away again, a first one (with the header
// before it) never replaces the old file.
TEST_F(RecordFileTest, AFailedWriteLeavesOnlyWholeRecords) {
    struct Case {
        const char* name;
        std::string_view header;
        rlim_t limit;         // bytes the file may reach
        int recordsBefore;    // written before the limit is set
        std::string expected; // the file afterwards
    };
    const Case cases[] = {
        {"second record cut short", {}, 100, 1, recordAt(2.5)},
        {"first record cut short", {}, 10, 0, oldRecords},
        {"second record after a header cut short", header, 100, 1, header + recordAt(2.5)},
        {"first record after a header cut short", header, 64, 0, oldRecords},
        {"the header itself cut short", header, 4, 0, oldRecords},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        closeRecordFile(trace, error);
        writeFile(path, oldRecords);
        open(c.header);
        for (int k = 0; k < c.recordsBefore; ++k)
            ASSERT_TRUE(write(2.5)) << error;
        {
            const FileSizeLimit limit(c.limit);
            EXPECT_FALSE(write(3.0));
        }
        EXPECT_NE(error.find("trace.out"), std::string::npos) << error;
        EXPECT_EQ(readFile(path), c.expected);
    }
    // No half-written file is left beside it.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(RecordFileTest, TheFirstRecordReplacesTheFileAndKeepsItsPermissions) {
    writeFile(path, oldRecords);
    ::chmod(path.c_str(), 0640);
    open();
    ASSERT_TRUE(write(2.5)) << error;
    ASSERT_TRUE(write(3.0)) << error;
    EXPECT_EQ(readFile(path), recordAt(2.5) + recordAt(3.0));
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// A link to a file elsewhere stays a link; the file it names gets the records.
TEST_F(RecordFileTest, ALinkKeepsPointingAtTheReplacedFile) {
    const std::string elsewhere = dir.file("results.txt");
    writeFile(elsewhere, oldRecords);
    std::filesystem::create_symlink(elsewhere, path);
    open();
    ASSERT_TRUE(write(2.5)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(readFile(elsewhere), recordAt(2.5));
}

// Two programs in one directory would empty each other's records: the second is
// refused while the first holds the file, also after its first record replaced it.
TEST_F(RecordFileTest, ASecondWriterIsRefused) {
    open();
    for (const bool afterFirstRecord : {false, true}) {
        if (afterFirstRecord) {
            ASSERT_TRUE(write(2.5)) << error;
        }
        TraceFile second;
        std::string secondError;
        EXPECT_FALSE(openTraceFile(second, path.c_str(), secondError));
        EXPECT_NE(secondError.find("another ferokin"), std::string::npos) << secondError;
        closeRecordFile(second, secondError);
    }
    EXPECT_EQ(readFile(path), recordAt(2.5));
}

// The header goes before the first record of each execution, once, in a regular file
// as in a stream.
TEST_F(RecordFileTest, TheHeaderComesOnceBeforeAnExecutionsRecords) {
    writeFile(path, oldRecords);
    open(header);
    ASSERT_TRUE(write(2.5)) << error;
    ASSERT_TRUE(write(3.0)) << error;
    EXPECT_EQ(readFile(path), header + recordAt(2.5) + recordAt(3.0));
    closeRecordFile(trace, error);
    open(header);
    ASSERT_TRUE(write(3.5)) << error;
    EXPECT_EQ(readFile(path), header + recordAt(3.5));
    closeRecordFile(trace, error);

    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(openRecordFile(trace, fifo.c_str(), header, error)) << error;
    ASSERT_TRUE(write(2.5)) << error;
    ASSERT_TRUE(write(3.0)) << error;
    const std::string expected = header + recordAt(2.5) + recordAt(3.0);
    std::string got(expected.size() + 1, '\0');
    got.resize(
        static_cast<std::size_t>(std::max<ssize_t>(0, ::read(reader, got.data(), got.size()))));
    EXPECT_EQ(got, expected);
    ::close(reader);
}

// A device takes the records as they come; there is nothing to empty or replace.
TEST_F(RecordFileTest, ADeviceIsWrittenWithoutReplacingIt) {
    std::filesystem::create_symlink("/dev/null", path);
    open();
    EXPECT_TRUE(write(2.5)) << error;
    EXPECT_TRUE(write(3.0)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(path));
}

// What the program has written is the kernel's once written: a program killed before
// any later flush or its close leaves every record, the first one's replacement
// included.
TEST_F(RecordFileTest, AKilledWriterLeavesEveryRecordItWrote) {
    writeFile(path, oldRecords);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The clock stands still, so that every record after the first waits for a flush.
        open();
        for (const double temperature : {2.5, 3.0, 3.5})
            if (!write(temperature)) ::_exit(1);
        ::raise(SIGKILL);
        ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(readFile(path), recordAt(2.5) + recordAt(3.0) + recordAt(3.5));
}

// After the first record (flushed before it replaces the file, at time 0), each step
// at its time; a flush is seen by its failure, as the file's flushes are made to fail.
TEST_F(RecordFileTest, ARecordIsFlushedOnceTheLastFlushIsOld) {
    enum class Action { Write, FlushIfDue, Close };
    struct Step {
        int ms;
        Action action;
        bool flushes;           // the step attempts a flush, which fails
        const char* error = ""; // part of the failure's message
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"a record soon after a flush waits for the deadline",
         {{50, Action::Write, false},
          {99, Action::FlushIfDue, false},
          {100, Action::FlushIfDue, true}}},
        {"a record long after a flush is flushed at once", {{100, Action::Write, true, "write"}}},
        {"closing flushes a waiting record",
         {{50, Action::Write, false}, {60, Action::Close, true, "flush"}}},
        {"nothing waiting, nothing flushed",
         {{500, Action::FlushIfDue, false}, {500, Action::Close, false}}},
        // The flush point has no one to tell: the next record reports it, once.
        {"a failed flush is reported by the next record, and only there",
         {{50, Action::Write, false},
          {100, Action::FlushIfDue, true},
          {110, Action::Write, true, "flush"},
          {120, Action::Close, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        closeRecordFile(trace, error);
        std::filesystem::remove(path);
        open();
        ASSERT_TRUE(write(2.0)) << error;
        makeFlushesFail(trace.fd);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.ms);
            ManualClock::now =
                std::chrono::steady_clock::time_point{} + std::chrono::milliseconds(step.ms);
            error.clear();
            bool ok = false;
            switch (step.action) {
            case Action::Write:
                ok = write(2.5);
                break;
            case Action::FlushIfDue:
                ok = flushRecordFileIfDue(trace);
                break;
            case Action::Close:
                ok = closeRecordFile(trace, error);
                break;
            }
            EXPECT_EQ(ok, !step.flushes);
            EXPECT_NE(error.find(step.error), std::string::npos) << error;
            if (!ok && step.action != Action::FlushIfDue) {
                EXPECT_EQ(error.rfind("trace.out: ", 0), 0u) << error;
            }
        }
    }
}

} // namespace
} // namespace ferokin
