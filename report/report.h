#pragma once
// ferokin-report: from the ferokin.inp and trace.out of a temperature scan to
// report.svg, report.png and report.csv in the same directory.
#include <ostream>
#include <string>

#include "report/report_rows.h"

namespace ferokin::report {

// L, M and J from the header of `directory`/ferokin.inp, read as the program reads
// it. A missing file is an error here (the program would create it empty).
bool readScanSetup(const std::string& directory, ScanSetup& setup, std::string& error);

struct ReportOptions {
    // Leave out the record of trace.out's line 1: the header's run, which in a scan of
    // blocks is often only the equilibration from the initial lattice.
    bool leaveOutFirstRecord = false;
};

// A scan as read for its report: what it ran on and the records of trace.out that
// are blocks.
struct Scan {
    ScanSetup setup{};
    std::vector<TraceRecord> blocks;
    bool firstLeftOut = false; // the record of line 1, left out by the options
};

// Reads both files of `directory` and reports each trace.out line that is not a
// record or not a block on `warnings`. False with one message in `error` when an
// input is missing or unreadable or trace.out holds no block.
bool readScan(const std::string& directory, const ReportOptions& options, std::ostream& warnings,
              Scan& scan, std::string& error);

// Reads both files (readScan), writes the three files and puts into `summary` how
// many points agree with the exact solution (agreementLine). False with one message
// in `error` when readScan fails or an output cannot be written.
bool writeReport(const std::string& directory, const ReportOptions& options, std::ostream& warnings,
                 std::string& summary, std::string& error);

} // namespace ferokin::report
