// A record file under failure, on trace.out's records: records are all or nothing,
// the old file survives a failing first record (and the header before it), also where
// no new file can be made beside it, the header comes once, one program writes a file
// at a time, devices take the records as a stream, the records reach the disk in
// groups that a killed program does not lose, the new files that killed programs left
// are removed, and a file deleted under the program takes no more records.
#include "formats/record_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/trace_file.h"
#include "permission_refusals.h"
#include "test_support.h"

namespace {
// What a test does at the program's next lock, before it is taken: the moment between
// opening a file and locking it, or between making the new file of a first record and
// renaming it, where another program can act or this one be killed. This definition
// of flock takes the place of the C library's for the whole test program.
std::function<void()> beforeNextLock;
} // namespace

extern "C" int flock(int fd, int operation) noexcept {
    if (beforeNextLock) std::exchange(beforeNextLock, nullptr)();
    return static_cast<int>(::syscall(SYS_flock, fd, operation));
}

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

// The new file has the old one's permission bits and no others: a set-user-ID or
// set-group-ID bit would make the results file a program of whoever owns it now.
TEST_F(RecordFileTest, TheFirstRecordReplacesTheFileAndKeepsItsPermissions) {
    const struct {
        mode_t old, kept;
    } cases[] = {{0640, 0640}, {06777, 0777}, {04755, 0755}, {02750, 0750}, {01666, 0666}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.old);
        closeRecordFile(trace, error);
        writeFile(path, oldRecords);
        ASSERT_EQ(::chmod(path.c_str(), c.old), 0);
        open();
        ASSERT_TRUE(write(2.5)) << error;
        ASSERT_TRUE(write(3.0)) << error;
        EXPECT_EQ(readFile(path), recordAt(2.5) + recordAt(3.0));
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, c.kept);
    }
}

// The new file keeps the old one's owner and group where the system lets this user
// give them: the superuser any (its records in a student's directory stay the
// student's), another user the group of the old file, one of theirs.
TEST_F(RecordFileTest, TheFirstRecordKeepsTheOwnerAndGroupWhereAllowed) {
    writeFile(path, oldRecords);
    const bool superuser = ::geteuid() == 0;
    const uid_t owner = superuser ? 4321 : ::geteuid();
    const gid_t group = superuser ? 4322 : ::getegid();
    ASSERT_EQ(::chown(path.c_str(), owner, group), 0);
    open();
    ASSERT_TRUE(write(2.5)) << error;
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, owner);
    EXPECT_EQ(status.st_gid, group);
    EXPECT_EQ(readFile(path), recordAt(2.5));
}

// Where the directory takes no new file, the first record goes after the old records
// instead of replacing them, and they stay whole whatever becomes of it: rewriting the
// file in place would lose them to a failed write or to a kill in between.
TEST_F(RecordFileTest, WhereNoNewFileCanBeMadeTheOldRecordsStay) {
    const std::string locked = dir.file("locked");
    struct Case {
        const char* name;
        std::string old; // the file before
        std::string_view header;
        long long limit; // the file-size limit, or -1
        bool written;
        std::string expected; // the file afterwards
        const char* note;     // part of the note, or "" for none
    };
    const Case cases[] = {
        {"the record after the old ones",
         oldRecords,
         {},
         -1,
         true,
         oldRecords + recordAt(2.5),
         "this execution's records follow the old ones, which stay"},
        {"a file-size limit at the old size",
         oldRecords,
         {},
         static_cast<long long>(oldRecords.size()),
         false,
         oldRecords,
         ""},
        {"a file-size limit within the record",
         oldRecords,
         {},
         static_cast<long long>(oldRecords.size()) + 10,
         false,
         oldRecords,
         ""},
        {"no header in the middle of old rows", header + "1,2\n", header, -1, true,
         header + "1,2\n" + recordAt(2.5), "follow the old ones"},
        {"the header into an empty file", "", header, -1, true, header + recordAt(2.5), ""},
        {"a line end after an unfinished last line",
         "text",
         {},
         -1,
         true,
         "text\n" + recordAt(2.5),
         "follow the old ones"},
    };
    std::filesystem::create_directory(locked);
    ::chmod(locked.c_str(), 0555);
    const bool refused = refusesCreatingIn(locked);
    ::chmod(locked.c_str(), 0755);
    if (!haveRefusal(refused, "creating a file in a directory of mode 0555")) return;
    const std::string file = locked + "/trace.out";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(file, c.old);
        ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
        TraceFile kept;
        std::FILE* notes = std::tmpfile();
        ASSERT_TRUE(openRecordFile(kept, file.c_str(), c.header, error)) << error;
        kept.notes = notes;
        bool ok = false;
        {
            const FileSizeLimit limit(c.limit >= 0 ? static_cast<rlim_t>(c.limit) : RLIM_INFINITY);
            ok = writeTraceRecord(kept, summaryAt(2.5), error);
        }
        EXPECT_EQ(ok, c.written) << error;
        if (!ok) {
            EXPECT_NE(error.find("trace.out: cannot write"), std::string::npos) << error;
        }
        closeRecordFile(kept, error);
        ::chmod(locked.c_str(), 0755);
        EXPECT_EQ(readFile(file), c.expected);
        std::rewind(notes);
        char line[400] = "";
        const bool noted = std::fgets(line, sizeof line, notes) != nullptr;
        std::fclose(notes);
        EXPECT_EQ(noted, *c.note != '\0') << line;
        EXPECT_NE(std::string(line).find(c.note), std::string::npos) << line;
    }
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

// The lock is on the file a program opened; the first record of the program holding
// it puts a new file in its place and lets the old one go. A second program that
// opened the name before that rename and locks after it must see that its lock is on
// the old file, which no name leads to any more: taken for the name's, it would let the
// second program rename its own file over the first one's records.
TEST_F(RecordFileTest, AProgramThatOpenedTheFileBeforeTheFirstRecordIsRefused) {
    writeFile(path, oldRecords);
    open();
    TraceFile second;
    std::string secondError;
    // The second program is between its open and its lock when the first writes.
    beforeNextLock = [&] { ASSERT_TRUE(write(2.5)) << error; };
    const bool opened = openTraceFile(second, path.c_str(), secondError);
    EXPECT_FALSE(opened);
    EXPECT_NE(secondError.find("another ferokin"), std::string::npos) << secondError;
    if (opened) (void)writeTraceRecord(second, summaryAt(9.0), secondError);
    closeRecordFile(second, secondError);
    ASSERT_TRUE(write(3.0)) << error;
    EXPECT_EQ(readFile(path), recordAt(2.5) + recordAt(3.0));
}

// A program killed between making the new file of its first record and renaming it
// leaves that file; the next program to open the file removes it, and every other one
// so left, but none that a running program holds (locked from its making to its
// rename) and no other file.
TEST_F(RecordFileTest, NewFilesLeftByKilledProgramsAreRemoved) {
    writeFile(path, oldRecords);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!openRecordFile(trace, path.c_str(), {}, error)) ::_exit(1);
        beforeNextLock = [] { ::raise(SIGKILL); }; // the new file's, before the rename
        (void)writeTraceRecord(trace, summaryAt(2.5), error);
        ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().filename() != "trace.out") left.push_back(entry.path().filename());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].rfind(".trace.out.", 0), 0u) << left[0];
    EXPECT_EQ(readFile(path), oldRecords);

    const std::vector<std::string> others = {".trace.out.Ab12Cd", // another killed program's
                                             ".trace.out.InUse9", // a running program's, locked
                                             ".trace.out.short",  ".trace.out.Ab12Cd7",
                                             ".trace.out.Ab-2Cd", ".moments.csv.Ab12Cd",
                                             "trace.out.Ab12Cd",  "notes.txt"};
    for (const std::string& name : others)
        writeFile(dir.file(name), "x");
    const int held = ::open(dir.file(".trace.out.InUse9").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::syscall(SYS_flock, held, LOCK_EX), 0);
    open();
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        kept.push_back(entry.path().filename());
    std::sort(kept.begin(), kept.end());
    std::vector<std::string> expected(others.begin() + 1, others.end());
    expected.push_back("trace.out");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept, expected);
    ::close(held);
    EXPECT_EQ(readFile(path), oldRecords);
}

// A file deleted under the program, or its directory, or replaced by another, would
// take every later record out of everybody's reach: the record fails instead, with a
// message that says why.
TEST_F(RecordFileTest, AFileDeletedUnderItTakesNoMoreRecords) {
    const std::string inner = dir.file("inner");
    const std::string file = inner + "/trace.out";
    const struct {
        const char* name;
        int recordsBefore;
        std::function<void()> remove;
    } cases[] = {
        {"the file deleted before the first record", 0, [&] { std::filesystem::remove(file); }},
        {"the file deleted after it", 1, [&] { std::filesystem::remove(file); }},
        {"the directory removed", 1, [&] { std::filesystem::remove_all(inner); }},
        {"another file renamed over it", 2,
         [&] {
             writeFile(inner + "/other", "other");
             std::filesystem::rename(inner + "/other", file);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directory(inner);
        writeFile(file, oldRecords);
        TraceFile held;
        ASSERT_TRUE(openTraceFile(held, file.c_str(), error)) << error;
        for (int k = 0; k < c.recordsBefore; ++k)
            ASSERT_TRUE(writeTraceRecord(held, summaryAt(2.5), error)) << error;
        c.remove();
        EXPECT_FALSE(writeTraceRecord(held, summaryAt(3.0), error));
        EXPECT_EQ(error.rfind("trace.out: it was deleted", 0), 0u) << error;
        closeRecordFile(held, error);
        std::filesystem::remove_all(inner);
    }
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
