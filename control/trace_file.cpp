#include "control/trace_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "display/fixed_format.h"

namespace ferokin {

void formatTraceRecord(const RunSummary& summary, char (&record)[traceRecordLength + 1]) {
    record[0] = ' ';
    formatInteger(summary.mcsCount, 7, record + 1);
    formatInteger(summary.measurementCount, 7, record + 8);
    const double reals[6] = {summary.temperature,       summary.field,
                             summary.meanMagnetization, summary.magnetizationSpread,
                             summary.meanEnergy,        summary.energySpread};
    for (int k = 0; k < 6; ++k)
        formatFixed(reals[k], 8, 4, record + 15 + 8 * k);
    record[traceRecordLength] = '\0';
}

bool openTraceFile(TraceFile& trace, const char* path, std::string& error) {
    // Not emptied on opening: an execution that writes no record leaves the old file.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd >= 0) trace.file = ::fdopen(fd, "w");
    if (!trace.file) {
        error = std::string(path) + ": cannot open it for writing: " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    trace.recordWritten = false;
    return true;
}

bool writeTraceRecord(TraceFile& trace, const RunSummary& summary, std::string& error) {
    char record[traceRecordLength + 1];
    formatTraceRecord(summary, record);
    bool ok = true;
    if (!trace.recordWritten) {
        // Records are written from the start of the file, so the first one replaces
        // whatever an earlier execution left there.
        ok = ::ftruncate(::fileno(trace.file), 0) == 0 && std::fseek(trace.file, 0, SEEK_SET) == 0;
        trace.recordWritten = true;
    }
    // Flushed at once: a program killed after a run still has its record.
    ok = ok && std::fputs(record, trace.file) >= 0 && std::fputc('\n', trace.file) != EOF &&
         std::fflush(trace.file) == 0;
    if (!ok)
        error =
            std::string("trace.out: cannot write the record of the run: ") + std::strerror(errno);
    return ok;
}

void closeTraceFile(TraceFile& trace) {
    if (trace.file) std::fclose(trace.file);
    trace.file = nullptr;
}

} // namespace ferokin
