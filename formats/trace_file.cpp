#include "formats/trace_file.h"

#include <string_view>

namespace ferokin {

bool openTraceFile(TraceFile& trace, const char* path, std::string& error) {
    return openRecordFile(trace, path, {}, error);
}

bool writeTraceRecord(TraceFile& trace, const RunSummary& summary, std::string& error) {
    char line[traceRecordLength + 1];
    formatTraceRecord(summary, line);
    line[traceRecordLength] = '\n'; // in place of the terminator: the record and its line end
    return writeRecord(trace, std::string_view(line, traceRecordLength + 1), error);
}

} // namespace ferokin
