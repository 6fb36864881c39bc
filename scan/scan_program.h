#pragma once
// The scan from its command line to its report: the plan (kept in plan.txt, or read
// back from it), the chains' directories, their runs (or jobs.txt for GNU parallel),
// the merge and ferokin-report.
#include <cstdio>

#include "scan/scan_options.h"

namespace ferokin::scan {

// Does what the command asks in its directory and returns the exit status: 0 when the
// scan is merged and reported (or, with --plan-only, planned), 1 after an error with
// one message on `err`, 128 + N when signal N stopped the chains. Messages about the
// scan go to `out`, the progress to `err`.
int runScan(const ScanCommand& command, std::FILE* out, std::FILE* err);

} // namespace ferokin::scan
