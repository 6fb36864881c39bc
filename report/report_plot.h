#pragma once
// The report picture: three panels against the temperature (magnetization, energy,
// specific heat per spin), the runs with their spreads beside the exact curves.
#include <vector>

#include "report/report_rows.h"
#include "report/scene.h"

namespace ferokin::report {

// Rows whose temperature is not above 0 are left out (they have no place on the
// axis and no specific heat).
Scene buildReportScene(const ScanSetup& setup, const std::vector<ReportRow>& rows);

} // namespace ferokin::report
