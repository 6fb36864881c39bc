#pragma once
// A results file kept whole: opened and locked for this program, each record
// appended whole or not at all, and the records flushed to the disk in groups. One
// implementation for every file of records the program writes, so that each keeps
// the same promises.
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

namespace ferokin {

// How old the last flush to the disk may be before a record is flushed at once; a
// record written sooner waits for the next flush point. A scan of short runs then
// pays a few flushes a second instead of one a run, and a machine crash can lose at
// most the records of about this long (a killed program loses none: each record is
// in the kernel's hands as soon as it is written).
inline constexpr std::chrono::milliseconds recordFlushInterval{100};

using RecordClock = std::chrono::steady_clock::time_point (*)();
// The steady clock as a function of ours, whose address may be taken (the standard
// library's may not).
std::chrono::steady_clock::time_point readSteadyClock();

struct RecordFile {
    int fd = -1;          // the file as open for writing; a regular one locked for us
    bool regular = false; // a regular file: replaced whole, cut back after a failure
    // The file's length as this execution's records left it, where the next record goes
    // and what a failed one is cut back to (a stream's: the bytes written); while 0,
    // the next record is the first, which replaces what the file held before.
    long long committedSize = 0;
    std::string name;        // the name it was opened by, without its directory: in messages
    std::string_view header; // written with the first record of an execution; may be empty
    std::string target;      // the regular file to replace (a link's target)
    // Where the note goes that the first record was added after the old ones, because
    // no new file could be made beside them; null: nowhere.
    std::FILE* notes = stderr;
    // Monotonic, so that a change of the time of day moves no flush; a test sets its own.
    RecordClock clock = readSteadyClock;
    std::chrono::steady_clock::time_point lastFlush{}; // of the records, by `clock`
    bool unflushed = false; // records written that may not be on the disk yet
    // A flush at a flush point that failed: it closed the file, and the next
    // writeRecord or closeRecordFile reports it.
    std::string failure;
};

// Opens the file for writing without changing it; created when missing. A regular
// file is locked for this program: a second ferokin writing the same file is refused
// here, before it touches the file, also when it opened the file just before the
// first one's first record replaced it. The new files that programs killed before
// their first record's rename left beside it (".trace.out.XXXXXX", locked by no
// running program) are removed. `header` (its line end included, text that lives as
// long as the program) goes before the first record of an execution.
bool openRecordFile(RecordFile& file, const char* path, std::string_view header,
                    std::string& error);
// Writes the record, its line end included, as the file's last line, all or nothing,
// and flushes it to the disk at once when the last flush is recordFlushInterval old,
// else leaves it to the next flush. A write beyond a file-size limit is cut back like
// any other failure where the program ignores SIGXFSZ (its entry does), instead of
// killing it mid-record. The first record of an execution, after the header, replaces
// the old content only once it is whole on the disk: it goes into a new file, with the
// old one's permission bits (never set-user-ID, set-group-ID or sticky), owner and
// group where the system lets this user give them, renamed over the old one. Where no
// new file can be made beside it (a directory this user may not write, no inodes
// left), the first record is added after the old content instead, which stays, and a
// note to `notes` says so. A later record that cannot be written whole is cut away
// again. On failure the file holds exactly the records written before. A file that was
// deleted or replaced while the program held it (its directory removed) takes no more
// records: the write fails and says so. A failed flush at a flush point is reported
// here, by the next record, which is not written.
bool writeRecord(RecordFile& file, std::string_view record, std::string& error);
// A flush point, for a loop that comes by often (a run's measurements): flushes the
// records not yet flushed once the last flush is recordFlushInterval old. False when
// that flush failed, or failed before; the failure is then kept as `failure`.
bool flushRecordFileIfDue(RecordFile& file);
// Flushes the records not yet flushed now, before the program waits for a person.
bool flushRecordFile(RecordFile& file, std::string& error);
// Flushes, then closes. False, with the reason, when a flush failed and has not been
// reported yet: the last records may then not be on the disk.
bool closeRecordFile(RecordFile& file, std::string& error);

} // namespace ferokin
