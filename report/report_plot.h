#pragma once
// The report picture: four panels against the temperature (magnetization, energy,
// specific heat and susceptibility per spin), the points with their standard errors
// beside the exact curves.
#include <vector>

#include "report/report_rows.h"
#include "report/scene.h"

namespace ferokin::report {

// What the title says of the records behind the points.
struct ScanCounts {
    int blocks;        // records taken as blocks
    bool firstLeftOut; // the record of trace.out's line 1 was left out
};

// Rows whose temperature is not above 0 are left out (they have no place on the
// axis and no specific heat).
Scene buildReportScene(const ScanSetup& setup, const std::vector<ReportRow>& rows,
                       const ScanCounts& counts);

} // namespace ferokin::report
