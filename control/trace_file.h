#pragma once
// trace.out: one 63-character record per run, and the run's error bar on screen.
#include <cstdint>
#include <cstdio>
#include <string>

#include "display/graphics_services.h"
#include "model/model_state.h"

namespace ferokin {

inline constexpr int traceRecordLength = 63;

// The end-of-run means and spreads, kept until the next run ends; all 0 before.
struct RunSummary {
    std::int32_t mcsCount = 0;         // completed MCS at the run's last measurement
    std::int32_t measurementCount = 0; // measurements since the last clear
    double temperature = 0.0;          // at the end of the run
    double field = 0.0;                // at the end of the run
    double meanMagnetization = 0.0;
    double magnetizationSpread = 0.0; // standard deviation
    double meanEnergy = 0.0;
    double energySpread = 0.0;
};

struct TraceFile {
    std::FILE* file = nullptr;
    // The first record of an execution replaces what the file held before.
    bool recordWritten = false;
};

// Means by multiplying the sums by 1 / count; a count of 0 gives 0 for every mean
// and spread.
RunSummary computeRunSummary(const RunStatistics& statistics, const RunCounters& counters,
                             const ModelParams& params);

// The record, 63 characters and a terminating zero: " " I7 I7 F8.4 x 6.
void formatTraceRecord(const RunSummary& summary, char (&record)[traceRecordLength + 1]);

// Opens trace.out for writing without emptying it; created when missing.
bool openTraceFile(TraceFile& trace, const char* path, std::string& error);
// Writes the record as the file's last line and flushes it to the file system.
bool writeTraceRecord(TraceFile& trace, const RunSummary& summary, std::string& error);
void closeTraceFile(TraceFile& trace);

// The run's mean magnetization and spread beside the histogram, on the panel scale.
void drawErrorBar(GraphicsServices& services, const RunSummary& summary);

} // namespace ferokin
