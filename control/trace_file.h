#pragma once
// trace.out: one 63-character record per run.
#include <cstdint>
#include <cstdio>
#include <string>

#include "model/run_summary.h"

namespace ferokin {

inline constexpr int traceRecordLength = 63;

struct TraceFile {
    std::FILE* file = nullptr;
    // The first record of an execution replaces what the file held before.
    bool recordWritten = false;
};

// The record, 63 characters and a terminating zero: " " I7 I7 F8.4 x 6.
void formatTraceRecord(const RunSummary& summary, char (&record)[traceRecordLength + 1]);

// Opens trace.out for writing without emptying it; created when missing.
bool openTraceFile(TraceFile& trace, const char* path, std::string& error);
// Writes the record as the file's last line and flushes it to the file system.
bool writeTraceRecord(TraceFile& trace, const RunSummary& summary, std::string& error);
void closeTraceFile(TraceFile& trace);

} // namespace ferokin
