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

// Reads both files, reports each trace.out line that is not a record or not a block
// on `warnings`, writes the three files and puts into `summary` how many points
// agree with the exact solution (agreementLine). False with one message in `error`
// when an input is missing or unreadable, trace.out holds no block, or an output
// cannot be written.
bool writeReport(const std::string& directory, const ReportOptions& options, std::ostream& warnings,
                 std::string& summary, std::string& error);

} // namespace ferokin::report
