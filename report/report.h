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

// Reads both files, reports each trace.out line that is not a record on `warnings`,
// and writes the three files. False with one message in `error` when an input is
// missing or unreadable, trace.out holds no record, or an output cannot be written.
bool writeReport(const std::string& directory, std::ostream& warnings, std::string& error);

} // namespace ferokin::report
