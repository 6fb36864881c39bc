#pragma once
// trace.out as a file: opened and locked for this program, each run's record
// (formats/trace_record.h) appended whole or not at all.
#include <string>

#include "formats/trace_record.h"
#include "model/run_summary.h"

namespace ferokin {

struct TraceFile {
    int fd = -1;          // the file as open for writing; a regular one locked for us
    bool regular = false; // a regular file: replaced whole, cut back after a failure
    // Bytes of whole records written by this execution; while 0, the next record is
    // the first, which replaces what the file held before.
    long long committedSize = 0;
    std::string target; // the regular file to replace (a link's target)
};

// Opens trace.out for writing without changing it; created when missing. A regular
// file is locked for this program: a second ferokin writing the same file is
// refused here, before it touches the file.
bool openTraceFile(TraceFile& trace, const char* path, std::string& error);
// Writes the record as the file's last line, all or nothing, and on to the disk. A
// write beyond a file-size limit is cut back like any other failure where the
// program ignores SIGXFSZ (its entry does), instead of killing it mid-record.
// The first record of an execution replaces the old content only once it is whole
// on the disk; a later record that cannot be written whole is cut away again. On
// failure the file holds exactly the records written before.
bool writeTraceRecord(TraceFile& trace, const RunSummary& summary, std::string& error);
void closeTraceFile(TraceFile& trace);

} // namespace ferokin
