#pragma once
// plan.txt in the scan's directory: the parameters the scan was planned with, one
// "name value" line each, then the chains planned from them in a table for people to
// read. A run in the same directory reads the parameters back, so that it goes on with
// the same plan or refuses another one.
#include <string>
#include <string_view>

#include "scan/scan_parameters.h"
#include "scan/scan_plan.h"

namespace ferokin::scan {

inline constexpr const char* planFileName = "plan.txt";

// The planner's rules and constants, as a number: a directory planned under other
// rules has chains that this planner would not make, and is refused.
inline constexpr int plannerVersion = 1;

std::string formatPlanFile(const ScanParameters& parameters, const ScanPlan& plan);

// Reads the parameters of a plan file's text. False, with the line and what was
// expected and found, when the text is not a plan or comes from another planner.
bool readPlanFile(std::string_view text, ScanParameters& parameters, std::string& error);

} // namespace ferokin::scan
