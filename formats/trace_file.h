#pragma once
// trace.out as a file: opened and locked for this program, each run's record
// (formats/trace_record.h) appended whole or not at all, and the records flushed to
// the disk in groups.
#include <chrono>
#include <string>

#include "formats/trace_record.h"
#include "model/run_summary.h"

namespace ferokin {

// How old the last flush to the disk may be before a record is flushed at once; a
// record written sooner waits for the next flush point. A scan of short runs then
// pays a few flushes a second instead of one a run, and a machine crash can lose at
// most the records of about this long (a killed program loses none: each record is
// in the kernel's hands as soon as it is written).
inline constexpr std::chrono::milliseconds traceFlushInterval{100};

using TraceClock = std::chrono::steady_clock::time_point (*)();
// The steady clock as a function of ours, whose address may be taken (the standard
// library's may not).
std::chrono::steady_clock::time_point readSteadyClock();

struct TraceFile {
    int fd = -1;          // the file as open for writing; a regular one locked for us
    bool regular = false; // a regular file: replaced whole, cut back after a failure
    // Bytes of whole records written by this execution; while 0, the next record is
    // the first, which replaces what the file held before.
    long long committedSize = 0;
    std::string target; // the regular file to replace (a link's target)
    // Monotonic, so that a change of the time of day moves no flush; a test sets its own.
    TraceClock clock = readSteadyClock;
    std::chrono::steady_clock::time_point lastFlush{}; // of the records, by `clock`
    bool unflushed = false; // records written that may not be on the disk yet
    // A flush at a flush point that failed: it closed the file, and the next
    // writeTraceRecord or closeTraceFile reports it.
    std::string failure;
};

// Opens trace.out for writing without changing it; created when missing. A regular
// file is locked for this program: a second ferokin writing the same file is
// refused here, before it touches the file.
bool openTraceFile(TraceFile& trace, const char* path, std::string& error);
// Writes the record as the file's last line, all or nothing, and flushes it to the
// disk at once when the last flush is traceFlushInterval old, else leaves it to the
// next flush. A write beyond a file-size limit is cut back like any other failure
// where the program ignores SIGXFSZ (its entry does), instead of killing it
// mid-record. The first record of an execution replaces the old content only once it
// is whole on the disk; a later record that cannot be written whole is cut away
// again. On failure the file holds exactly the records written before. A failed
// flush at a flush point is reported here, by the next record, which is not written.
bool writeTraceRecord(TraceFile& trace, const RunSummary& summary, std::string& error);
// A flush point, for a loop that comes by often (a run's measurements): flushes the
// records not yet flushed once the last flush is traceFlushInterval old. False when
// that flush failed, or failed before; the failure is then kept as `failure`.
bool flushTraceFileIfDue(TraceFile& trace);
// Flushes the records not yet flushed now, before the program waits for a person.
bool flushTraceFile(TraceFile& trace, std::string& error);
// Flushes, then closes. False, with the reason, when a flush failed and has not been
// reported yet: the last records may then not be on the disk.
bool closeTraceFile(TraceFile& trace, std::string& error);

} // namespace ferokin
