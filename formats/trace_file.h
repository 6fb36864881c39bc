#pragma once
// trace.out as a file: a record file (formats/record_file.h) of the runs' records
// (formats/trace_record.h), without a header.
#include <string>

#include "formats/record_file.h"
#include "formats/trace_record.h"
#include "model/run_summary.h"

namespace ferokin {

using TraceFile = RecordFile;

// Opens trace.out at `path` as openRecordFile does.
bool openTraceFile(TraceFile& trace, const char* path, std::string& error);
// The run's record, written as writeRecord writes.
bool writeTraceRecord(TraceFile& trace, const RunSummary& summary, std::string& error);

} // namespace ferokin
