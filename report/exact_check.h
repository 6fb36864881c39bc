#pragma once
// A scan held against the exact solution with a hard bound, for the validation of
// the program rather than for a reader of its report: every figure that has an exact
// value must lie within `bound` standard errors of it, with no allowance for the
// few that a sound scan puts further off (the report's summary line counts those).
#include <string>
#include <vector>

#include "report/report_rows.h"

namespace ferokin::report {

// The figures, at each temperature of zero field: the energy per spin against
// Kaufman's torus; below T_c, away from the transition (yangApplies), |m| against
// Yang; the specific heat per spin against Kaufman's torus; each point against its own
// lattice's values. A figure without an error (a single block) or with an error of 0
// cannot be judged and fails. A point whose blocks are too short to trust is checked
// all the same, and its lines say so.
struct ExactCheck {
    int figures = 0;
    int failed = 0;
    // One line per figure, each ended by "\n", in the columns of exactCheckHeader:
    // the lattice, T and blocks x measurements (on a point's first line), the
    // quantity, the measured value with its error, the exact value and their difference
    // over the error, "FAIL" after one beyond the bound, "short blocks" after one of a
    // point whose blocks are too short to trust.
    std::string lines;
};

ExactCheck checkAgainstExact(const std::vector<Block>& blocks, double bound);

// The column titles, ended by "\n".
std::string exactCheckHeader();

} // namespace ferokin::report
