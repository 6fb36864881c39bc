#pragma once
// How well a scan agrees with the exact solution, in one line: of the points with an
// error bar and an exact value, how many lie within 2 and within 3 standard errors,
// beside how many a sound scan would have there. With errors from a few blocks that
// is fewer than the normal distribution's 95 % and 99.7 %: the errors are estimates
// themselves, and the distance over them follows Student's t. Points whose blocks are
// too short to trust are counted apart: their error bars are too small, and counting
// them in would blame the exact solution for it.
#include <string>
#include <vector>

#include "report/report_rows.h"

namespace ferokin::report {

struct AgreementCount {
    int compared = 0; // figures with an error above 0 and an exact value
    int within2 = 0;
    int within3 = 0;
    double expected2 = 0.0; // the counts a sound scan would have on average
    double expected3 = 0.0;
};

struct Agreement {
    AgreementCount energy;        // against Kaufman's torus
    AgreementCount magnetization; // |m| against Yang, below T_c away from the transition
    AgreementCount specificHeat;  // against Kaufman's torus
    int shortPoints = 0;          // points whose blocks are too short to trust
    AgreementCount shortFigures;  // their figures, all three quantities together
};

// Whether |m| of the L x M torus may be held against Yang's infinite lattice at T:
// below T_c by at least 3 T_c / min(L, M), so that the correlation length (about
// 0.3 T_c / (T_c - T) there) is a tenth of the shorter side or less; nearer, the
// torus's finite size and the turning over of its order take |m| away from Yang's.
bool yangApplies(const LatticeSize& size, double temperature);

// The chance that Student's t with `dof` degrees of freedom (1 or more) lies within
// -x and x (x >= 0).
double studentWithin(double x, int dof);

// Each row against the exact values of its own lattice.
Agreement compareWithExact(const std::vector<ReportRow>& rows);

// "within 2 and 3 standard errors of the exact curves: e 16 and 17 of 17, ...; in all
// 40 and 43 of 43 (a sound scan: about 39.8 and 42.4 ...)", then, where there are any,
// "; 2 points with blocks too short to trust, apart: 3 of their 5 figures beyond 3
// standard errors".
std::string agreementLine(const Agreement& agreement);

} // namespace ferokin::report
