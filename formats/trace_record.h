#pragma once
// The record of trace.out, written and read here alone: each line one record of 63
// characters, " " I7 I7 F8.4 x 6 (MCS reached, measurements, temperature, field,
// mean and spread of the magnetization and of the energy per spin).
#include <string>
#include <string_view>
#include <vector>

#include "model/run_summary.h"

namespace ferokin {

inline constexpr int traceRecordLength = 63;

// The record, 63 characters and a terminating zero.
void formatTraceRecord(const RunSummary& summary, char (&record)[traceRecordLength + 1]);

struct TraceRecord {
    int lineNumber;     // in trace.out, from 1
    RunSummary summary; // the record's fields
};

// Parses one line without its line end. A line that is not a record (another
// length, a field that is not an edited number, such as the asterisks of a value
// that did not fit) gives false and the reason in `reason`.
bool parseTraceRecord(std::string_view line, RunSummary& summary, std::string& reason);

struct TraceContents {
    std::vector<TraceRecord> records;
    std::vector<std::string> skipped; // "trace.out line N: why", one per line not read
    int lineCount = 0;
};

// Splits the text of trace.out into lines (a final line end is optional, a "\r"
// before a line end is dropped) and parses each one.
TraceContents parseTraceText(std::string_view text);

} // namespace ferokin
