#pragma once
// The report picture: panels against the temperature (magnetization, energy, specific
// heat, susceptibility per spin, and the Binder cumulant where moments.csv gives it),
// the points of each lattice with their standard errors beside its own exact curves.
#include <string>
#include <vector>

#include "report/report_rows.h"
#include "report/scene.h"

namespace ferokin::report {

// What the title says of the blocks behind the points.
struct ScanCounts {
    int blocks;          // blocks the points are made of
    std::string source;  // what they are: "records of trace.out", "rows of moments.csv", ...
    std::string leftOut; // what was left out of them, as "(its first left out)"; or empty
};

// Rows whose temperature is not above 0 are left out (they have no place on the
// axis and no specific heat).
Scene buildReportScene(const std::vector<ReportRow>& rows, const ScanCounts& counts);

} // namespace ferokin::report
