#pragma once
// One row per trace record: the record, the specific heat from its energy spread,
// and the exact values at its temperature; and these rows as report.csv.
#include <optional>
#include <string>
#include <vector>

#include "report/exact_ising.h"
#include "report/trace_record.h"

namespace ferokin::report {

// What the scan ran on, from ferokin.inp.
struct ScanSetup {
    int width;    // L
    int height;   // M
    int coupling; // J (the file's value; the program keeps 2 J)
};

struct ReportRow {
    TraceRecord record;
    // N (spread of e)^2 / T^2: the fluctuation estimate of the specific heat per
    // spin; empty for a temperature that is not above 0.
    std::optional<double> specificHeat;
    ExactValues exact; // at the record's temperature and field
};

std::vector<ReportRow> buildRows(const ScanSetup& setup, const std::vector<TraceRecord>& records);

// The header line and one line per row, each ended by "\n". Empty fields where a
// value does not apply.
std::string csvHeader();
std::string csvRow(const ReportRow& row);

} // namespace ferokin::report
