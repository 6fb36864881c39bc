#pragma once
// The report's points: the records at one temperature and field taken as independent
// blocks of one measurement, with the block estimates and the exact values there;
// and these points as report.csv.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/trace_record.h"
#include "report/block_statistics.h"
#include "report/exact_ising.h"

namespace ferokin::report {

// What the scan ran on, from ferokin.inp.
struct ScanSetup {
    int width;    // L
    int height;   // M
    int coupling; // J (the file's value; the program keeps 2 J)
};

// The records that are blocks: without the record of trace.out's line 1 when
// `leaveOutFirst` (the header's run, often one that starts from the initial lattice
// and only equilibrates), and without records that cover no measurement (their
// means are zeros, not data), each of which adds a line to `notes`.
std::vector<TraceRecord> blockRecords(const std::vector<TraceRecord>& records, bool leaveOutFirst,
                                      std::vector<std::string>& notes);

struct ReportRow {
    double temperature;
    double field;
    int firstLine;             // trace.out line of its first record
    int blocks;                // records at this temperature and field
    std::int64_t measurements; // over all of its blocks
    // In zero field the mean of each block's |<m>|: the ordered state's sign is
    // arbitrary and may differ from block to block. In a field, which picks the sign,
    // the mean of the blocks' <m>.
    Estimate magnetization;
    Estimate energy;
    // N var(e) / T^2 and N var(m) / T, from the variances pooled over the blocks (var(m)
    // with the same |<m>| in zero field); empty for a temperature not above 0.
    std::optional<Estimate> specificHeat;
    std::optional<Estimate> susceptibility;
    ExactValues exact; // at its temperature and field
};

// One row per temperature and field, in increasing temperature, then field.
std::vector<ReportRow> buildRows(const ScanSetup& setup, const std::vector<TraceRecord>& records);

// The header line and one line per row, each ended by "\n". Empty fields where a
// value does not apply (an error from a single block, an exact value in a field).
std::string csvHeader();
std::string csvRow(const ReportRow& row);

} // namespace ferokin::report
