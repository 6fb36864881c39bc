/*
 * Counts how many measured figures of a scan lie within 2 and 3 standard errors of their exact
 * values, and words the result as one line of text. compareWithExact passes the figures of a row
 * to count, which adds both the observed hits and the chance of a hit from studentWithin to the
 * same tally. agreementLine only reads the finished tallies. The margin in yangApplies is shared
 * with the hard check in report/exact_check.cpp, so a change to it alters both outputs.
 */
#include "report/agreement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>

namespace ferokin::report {
namespace {

// A figure that is turned away leaves the whole tally untouched, so the hits, the expectations and
// compared always refer to the same figures.
void count(AgreementCount& c, const std::optional<Estimate>& measured,
           const std::optional<double>& exact, int blocks) {
    // The negated comparison turns away a NaN error as well as 0. Two blocks or more keep the
    // degrees of freedom given to studentWithin at 1 or above.
    if (!measured || !measured->error || !(*measured->error > 0.0) || !exact ||
        !std::isfinite(*exact) || blocks < 2)
        return;
    const double distance = std::abs(measured->value - *exact) / *measured->error;
    ++c.compared;
    // Each comparison adds 0 or 1: a distance of 1.5 counts in both tallies, one of 2.5 only in
    // within3.
    c.within2 += distance <= 2.0;
    c.within3 += distance <= 3.0;
    // The error comes from the scatter of `blocks` blocks: blocks - 1 degrees of freedom.
    c.expected2 += studentWithin(2.0, blocks - 1);
    c.expected3 += studentWithin(3.0, blocks - 1);
}

std::string oneDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::string counted(const char* name, const AgreementCount& c) {
    if (c.compared == 0) return std::string(name) + " none";
    return std::string(name) + " " + std::to_string(c.within2) + " and " +
           std::to_string(c.within3) + " of " + std::to_string(c.compared);
}

} // namespace

double studentWithin(double x, int dof) {
    // The finite sums for a whole number of degrees of freedom, in the angle
    // theta = atan(x / sqrt(dof)): for an odd number
    //   2/pi (theta + sin theta (cos theta + 2/3 cos^3 theta + 2 4 / (3 5) cos^5 theta
    //   + ... up to cos^(dof - 2) theta)),
    // for an even one
    //   sin theta (1 + 1/2 cos^2 theta + 1 3 / (2 4) cos^4 theta + ... up to
    //   cos^(dof - 2) theta).
    const double theta = std::atan(x / std::sqrt(static_cast<double>(dof)));
    const double sine = std::sin(theta), cosine = std::cos(theta);
    if (dof % 2 == 1) {
        // For dof = 1 the series is empty and theta stands alone: x = 2 gives 2/pi * 1.107 =
        // 0.705. From dof = 3 on the sum starts at its cosine term.
        double term = cosine, sum = dof > 1 ? cosine : 0.0;
        for (int k = 3; k <= dof - 2; k += 2) {
            term *= cosine * cosine * (k - 1) / k;
            sum += term;
        }
        return 2.0 / std::numbers::pi * (theta + sine * sum);
    }
    double term = 1.0, sum = 1.0;
    // Each term follows from the one before, so no factorials or powers are formed. For dof = 2
    // the loop does not run, and x = 2 gives sine = 0.816.
    for (int k = 2; k <= dof - 2; k += 2) {
        term *= cosine * cosine * (k - 1) / k;
        sum += term;
    }
    return sine * sum;
}

bool yangApplies(const LatticeSize& size, double temperature) {
    if (size.coupling <= 0) return false;
    const double tc = criticalTemperature(size.coupling);
    const int shorter = std::min(size.width, size.height);
    // For J = 1 and a shorter side of 32 the limit is 2.269 * (1 - 3/32) = 2.056. A shorter side
    // of 3 or less brings it to 0 or below, so no positive temperature passes.
    return temperature <= tc * (1.0 - 3.0 / shorter);
}

Agreement compareWithExact(const std::vector<ReportRow>& rows) {
    Agreement a;
    for (const ReportRow& r : rows) {
        a.shortPoints += r.shortBlocks;
        // The references pick the tally once per row: a short-block row sends all three figures to
        // shortFigures, and the main tallies stay free of it.
        AgreementCount& energy = r.shortBlocks ? a.shortFigures : a.energy;
        AgreementCount& magnetization = r.shortBlocks ? a.shortFigures : a.magnetization;
        AgreementCount& specificHeat = r.shortBlocks ? a.shortFigures : a.specificHeat;
        count(energy, r.energy, r.exact.torusEnergy, r.blocks);
        // An exact magnetization can be present near and above T_c too, so its presence alone
        // would not keep those rows out.
        if (yangApplies(r.size, r.temperature))
            count(magnetization, r.magnetization, r.exact.magnetization, r.blocks);
        count(specificHeat, r.specificHeat, r.exact.torusSpecificHeat, r.blocks);
    }
    return a;
}

std::string agreementLine(const Agreement& a) {
    AgreementCount all;
    // shortFigures stays out of the sum, so that the total equals the three tallies printed before
    // it.
    for (const AgreementCount* c : {&a.energy, &a.magnetization, &a.specificHeat}) {
        all.compared += c->compared;
        all.within2 += c->within2;
        all.within3 += c->within3;
        all.expected2 += c->expected2;
        all.expected3 += c->expected3;
    }
    std::string line =
        all.compared == 0
            ? std::string(a.shortPoints > 0 ? "no point with an error bar (two blocks or more) and "
                                              "blocks long enough has an exact value to compare "
                                              "with"
                                            : "no point with an error bar (two blocks or more) has "
                                              "an exact value to compare with")
            : "within 2 and 3 standard errors of the exact curves: " + counted("e", a.energy) +
                  ", " + counted("|m|", a.magnetization) + ", " + counted("c", a.specificHeat) +
                  "; in all " + std::to_string(all.within2) + " and " +
                  std::to_string(all.within3) + " of " + std::to_string(all.compared) +
                  " (a sound scan: about " + oneDecimal(all.expected2) + " and " +
                  oneDecimal(all.expected3) + ", from Student's t for its numbers of blocks)";
    if (a.shortPoints > 0) {
        const AgreementCount& s = a.shortFigures;
        line +=
            "; " + std::to_string(a.shortPoints) + (a.shortPoints == 1 ? " point" : " points") +
            " with blocks too short to trust, " + "apart: " +
            (s.compared == 0
                 ? std::string("none with an exact value")
                 : std::to_string(s.compared - s.within3) + " of " +
                       (a.shortPoints == 1 ? "its " : "their ") + std::to_string(s.compared) +
                       (s.compared == 1 ? " figure" : " figures") + " beyond 3 standard errors");
    }
    return line;
}

} // namespace ferokin::report
