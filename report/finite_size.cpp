/*
 * Turns the rows of a scan into finite-size figures and formats them as CSV lines and text.
 * analyseSizes drives the work: it groups the zero-field rows by lattice, settles on one coupling,
 * builds a curve per quantity and passes the curves to measuredPeak, interpolate and
 * binderCrossing, then the peaks of chi to fitPowerLaw. A figure that cannot be had travels as an
 * empty optional, and so does an unknown error, down to the formatting functions, which leave a
 * gap for it. The curves are not sorted here, so the rows of a lattice must come in increasing
 * temperature.
 */
#include "report/finite_size.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "report/number_text.h"

namespace ferokin::report {
namespace {

// Fills two CSV columns, value and error, so a missing estimate still gives the comma between them
// and the later columns stay in place.
std::string estimateFields(const std::optional<Estimate>& e) {
    if (!e) return ",";
    return fixedText(e->value, 6) + "," + (e->error ? fixedText(*e->error, 6) : std::string());
}

// The value of the Lagrange basis polynomials through x[0..2] at `at`.
std::array<double, 3> lagrange(const double (&x)[3], double at) {
    std::array<double, 3> l;
    for (int k = 0; k < 3; ++k) {
        // The other two indices, cyclically: k = 1 gives i = 2 and j = 0. The three x must differ,
        // as their differences are the divisors.
        const int i = (k + 1) % 3, j = (k + 2) % 3;
        l[k] = (at - x[i]) * (at - x[j]) / ((x[k] - x[i]) * (x[k] - x[j]));
    }
    return l;
}

} // namespace

std::optional<MeasuredPeak> measuredPeak(const MeasuredCurve& curve) {
    const std::size_t n = curve.values.size();
    if (n == 0) return std::nullopt;
    std::size_t top = 0;
    // Strictly greater, so the first of equal maxima is kept: values 1, 3, 3, 2 give top = 1.
    for (std::size_t k = 1; k < n; ++k)
        if (curve.values[k].value > curve.values[top].value) top = k;
    // A single point ends here as well, since top is 0. Past this test both top - 1 and top + 1
    // are valid indices.
    if (top == 0 || top + 1 == n)
        return MeasuredPeak{curve.temperatures[top], curve.values[top], false};
    // Temperatures about the top point's, so that their differences keep their digits.
    const double centre = curve.temperatures[top];
    const double x[3] = {curve.temperatures[top - 1] - centre, 0.0,
                         curve.temperatures[top + 1] - centre};
    const Estimate* y[3] = {&curve.values[top - 1], &curve.values[top], &curve.values[top + 1]};
    // p(x) = a x^2 + b x + c with the middle point at x = 0: c = y1, and a and b from the
    // outer two.
    const double d0 = (y[0]->value - y[1]->value) / x[0], d2 = (y[2]->value - y[1]->value) / x[2];
    // d0 = a x0 + b and d2 = a x2 + b, so their difference leaves a alone. The temperatures must
    // increase strictly, or one of the three divisors is 0.
    const double a = (d2 - d0) / (x[2] - x[0]);
    const double b = d0 - a * x[0];
    // a <= 0, as the middle point is the largest; a = 0 only where all three are equal.
    const double vertex = a < 0.0 ? -b / (2.0 * a) : 0.0;
    // The same weights give the height and its error. For values 1, 3, 3 at x = -1, 0, 1: d0 = 2,
    // d2 = 0, a = -1, b = 1, so the vertex is at 0.5, the weights are -0.125, 0.75 and 0.375, and
    // the height is 3.25, above the largest point.
    const std::array<double, 3> l = lagrange(x, vertex);
    MeasuredPeak peak{centre + vertex, {0.0, std::nullopt}, true};
    double variance = 0.0;
    bool errors = true;
    for (int k = 0; k < 3; ++k) {
        peak.value.value += l[k] * y[k]->value;
        if (y[k]->error)
            variance += l[k] * l[k] * *y[k]->error * *y[k]->error;
        else
            errors = false;
    }
    // One neighbour without an error leaves the whole peak without one, rather than with an error
    // that is too small.
    if (errors) peak.value.error = std::sqrt(variance);
    return peak;
}

std::optional<Estimate> interpolate(const MeasuredCurve& curve, double temperature) {
    const std::vector<double>& t = curve.temperatures;
    for (std::size_t k = 0; k < t.size(); ++k) {
        // An exact hit keeps the point's own error. It is also the way the last point is reached,
        // as the next line skips it for want of a right neighbour.
        if (t[k] == temperature) return curve.values[k];
        // The size test comes first so that t[k + 1] is not read past the end. A NaN temperature
        // fails the comparisons and ends in the empty result.
        if (k + 1 == t.size() || !(t[k] < temperature && temperature < t[k + 1])) continue;
        const double f = (temperature - t[k]) / (t[k + 1] - t[k]);
        const Estimate &a = curve.values[k], &b = curve.values[k + 1];
        Estimate e{(1.0 - f) * a.value + f * b.value, std::nullopt};
        // Independent errors add in quadrature: halfway between points with errors 0.03 and 0.04
        // this is hypot(0.015, 0.02) = 0.025. Unless both errors are known the estimate has none.
        if (a.error && b.error) e.error = std::hypot((1.0 - f) * *a.error, f * *b.error);
        return e;
    }
    return std::nullopt;
}

std::optional<PowerLawFit> fitPowerLaw(const std::vector<double>& x,
                                       const std::vector<Estimate>& y) {
    // x and y run in parallel and must have the same length; the three vectors hold the usable
    // points alone.
    std::vector<double> lx, ly, w;
    for (std::size_t k = 0; k < x.size(); ++k) {
        // The negated comparisons also drop NaN, which would otherwise spread through the sums. A
        // point without a positive error has no finite weight.
        if (!(x[k] > 0.0) || !(y[k].value > 0.0) || !y[k].error || !(*y[k].error > 0.0)) continue;
        lx.push_back(std::log(x[k]));
        ly.push_back(std::log(y[k].value));
        const double relative = *y[k].error / y[k].value; // the error of ln y
        // A peak of 50 with error 1 has relative error 0.02 and so weight 2500.
        w.push_back(1.0 / (relative * relative));
    }
    if (lx.size() < 2) return std::nullopt;
    double s = 0.0, sx = 0.0, sy = 0.0;
    for (std::size_t k = 0; k < lx.size(); ++k)
        s += w[k], sx += w[k] * lx[k], sy += w[k] * ly[k];
    // About the weighted means, where S Sxx - Sx^2 is S times the sum below.
    const double mx = sx / s, my = sy / s;
    double sxx = 0.0, sxy = 0.0;
    for (std::size_t k = 0; k < lx.size(); ++k) {
        sxx += w[k] * (lx[k] - mx) * (lx[k] - mx);
        sxy += w[k] * (lx[k] - mx) * (ly[k] - my);
    }
    // Points at a single x have no spread in ln x to fix a slope, and sxx is the divisor below.
    if (!(sxx > 0.0)) return std::nullopt;
    // The braces zero the fields, which chiSquare needs because the loop below adds to it.
    PowerLawFit fit{};
    fit.slope = sxy / sxx;
    // Not rescaled by chiSquare, so a poor fit does not widen it. Two points of weight 2500 at L =
    // 16 and 32 lie 0.3466 either side of the mean of ln L, so sxx is about 601 and the error
    // about 0.041.
    fit.slopeError = std::sqrt(1.0 / sxx);
    fit.intercept = my - fit.slope * mx;
    fit.points = static_cast<int>(lx.size());
    for (std::size_t k = 0; k < lx.size(); ++k) {
        const double r = ly[k] - fit.intercept - fit.slope * lx[k];
        fit.chiSquare += w[k] * r * r;
    }
    return fit;
}

std::string withError(double value, double error) {
    // An error of 0.012 has floor(log10) = -2 and gets 3 decimals; 25 has 1 and gets 0. Zero,
    // negative and non-finite errors have no usable logarithm and take 4 decimals.
    const int decimals = error > 0.0 && std::isfinite(error)
                             ? std::clamp(1 - static_cast<int>(std::floor(std::log10(error))), 0, 8)
                             : 4;
    return fixedText(value, decimals) + " ± " + fixedText(error, decimals);
}

std::string gammaOverNuLine(const PowerLawFit& fit, bool blockEstimate) {
    return "gamma/nu: " + withError(fit.slope, fit.slopeError) + " (exact 1.75)" +
           (blockEstimate ? "; from the block estimate of chi (trace.out alone), whose peak "
                            "does not scale as the connected chi's"
                          : "");
}

std::optional<BinderCrossing> binderCrossing(const MeasuredCurve& smaller,
                                             const MeasuredCurve& larger, double near) {
    if (smaller.temperatures.empty() || larger.temperatures.empty()) return std::nullopt;
    // front and back are the ends of a curve because its temperatures increase. Ranges that do not
    // overlap give low > high, an empty grid and no crossing.
    const double low = std::max(smaller.temperatures.front(), larger.temperatures.front());
    const double high = std::min(smaller.temperatures.back(), larger.temperatures.back());
    // The set sorts the temperatures and merges equal ones. Between two neighbours on it both
    // curves are straight, so their difference is too and its zero follows from the two ends.
    std::set<double> grid;
    for (const MeasuredCurve* c : {&smaller, &larger})
        for (double t : c->temperatures)
            if (t >= low && t <= high) grid.insert(t);
    struct Difference {
        double t, d;
        std::optional<double> error;
    };
    std::vector<Difference> ds;
    for (double t : grid) {
        const std::optional<Estimate> a = interpolate(smaller, t), b = interpolate(larger, t);
        if (!a || !b) continue;
        std::optional<double> error;
        if (a->error && b->error) error = std::hypot(*a->error, *b->error);
        ds.push_back({t, a->value - b->value, error});
    }
    std::optional<BinderCrossing> best;
    for (std::size_t k = 0; k + 1 < ds.size(); ++k) {
        const Difference &a = ds[k], &b = ds[k + 1];
        // A zero counts with the interval it starts, not the one it ends, so differences -1, 0, 1
        // give one crossing and not two. Two zeros in a row do not count, which keeps gap from
        // being 0.
        const bool crosses = (a.d <= 0.0 && b.d > 0.0) || (a.d >= 0.0 && b.d < 0.0);
        if (!crosses) continue;
        const double span = b.t - a.t, gap = a.d - b.d;
        // The sizes stay 0 for the caller to fill in. With differences -0.01 at T = 2.2 and 0.03
        // at 2.3, gap is -0.04 and the crossing lies at 2.2 + 0.1 * 0.25 = 2.225.
        BinderCrossing c{0, 0, a.t + span * a.d / gap, std::nullopt};
        // T* = t_a + span d_a / (d_a - d_b): dT*/dd_a = -span d_b / gap^2, dT*/dd_b =
        // span d_a / gap^2.
        if (a.error && b.error)
            c.error = span / (gap * gap) * std::hypot(b.d * *a.error, a.d * *b.error);
        // At equal distance from near the earlier one, at the lower temperature, stays.
        if (!best || std::abs(c.temperature - near) < std::abs(best->temperature - near)) best = c;
    }
    return best;
}

FiniteSizeScaling analyseSizes(const std::vector<ReportRow>& rows,
                               std::vector<std::string>& notes) {
    // Holds pointers into rows, valid for the length of this call. The map's order of LatticeSize
    // is also the order of the sizes in the result.
    std::map<LatticeSize, std::vector<const ReportRow*>> bySize;
    for (const ReportRow& r : rows)
        if (r.field == 0.0 && r.temperature > 0.0 && std::isfinite(r.temperature))
            bySize[r.size].push_back(&r);
    // Counts the lattices of all rows, including those in a field, since it decides whether the
    // report covers several sizes and the notes are worth giving.
    std::set<LatticeSize> all;
    for (const ReportRow& r : rows)
        all.insert(r.size);
    const bool several = all.size() > 1;

    std::map<int, int> sizesOfCoupling;
    for (const auto& [size, points] : bySize)
        if (size.width == size.height && size.coupling > 0) ++sizesOfCoupling[size.coupling];
    FiniteSizeScaling scaling;
    // Couplings come in increasing order and only a larger count replaces the choice, so the
    // smallest wins a tie. Coupling 0 can mark that none is chosen yet, because those counted are
    // positive.
    for (const auto& [coupling, count] : sizesOfCoupling)
        if (scaling.coupling == 0 || count > sizesOfCoupling[scaling.coupling])
            scaling.coupling = coupling;
    for (const auto& [size, points] : bySize) {
        const std::string name = std::to_string(size.width) + " x " + std::to_string(size.height);
        if (size.width != size.height || size.coupling <= 0) {
            if (several)
                notes.push_back(
                    name + ", J = " + std::to_string(size.coupling) +
                    (size.coupling <= 0 ? ": not a ferromagnet" : ": not a square torus") +
                    "; left out of the finite-size scaling");
            continue;
        }
        // No test of several is needed: the chosen coupling belongs to another lattice, so there
        // are at least two.
        if (size.coupling != scaling.coupling) {
            notes.push_back(
                name + ", J = " + std::to_string(size.coupling) +
                ": left out of the finite-size scaling, which takes one coupling, J = " +
                std::to_string(scaling.coupling));
            continue;
        }
        // Connected is only a starting value. It is overwritten by the rows that have a
        // susceptibility, and the formatting functions do not print it without a peak.
        SizeScaling s{size, {}, {}, {}, SusceptibilityKind::Connected, {}, {}};
        MeasuredCurve heat, susceptibility;
        for (const ReportRow* r : points) {
            // A row may lack any of the quantities, so each curve carries its own temperatures,
            // and the same index in two curves need not mean the same row.
            if (r->specificHeat) {
                heat.temperatures.push_back(r->temperature);
                heat.values.push_back(*r->specificHeat);
            }
            if (r->susceptibility) {
                susceptibility.temperatures.push_back(r->temperature);
                susceptibility.values.push_back(*r->susceptibility);
                s.susceptibilityKind = r->susceptibilityKind;
            }
            if (r->binder) {
                s.binder.temperatures.push_back(r->temperature);
                s.binder.values.push_back(*r->binder);
            }
        }
        s.heatPeak = measuredPeak(heat);
        s.susceptibilityPeak = measuredPeak(susceptibility);
        s.exactHeatPeak = torusSpecificHeatPeak(size.width, size.height, size.coupling);
        s.binderAtTc = interpolate(s.binder, criticalTemperature(size.coupling));
        // A lattice with a single point is no scan, so its peak gets no note although it too is
        // not from a parabola.
        for (const auto& [peak, quantity] :
             {std::pair{&s.heatPeak, "c"}, std::pair{&s.susceptibilityPeak, "chi"}})
            if (several && *peak && !(*peak)->fromParabola && points.size() > 1)
                notes.push_back("L = " + std::to_string(size.width) + ": the peak of " + quantity +
                                " is the point at T = " + fixedText((*peak)->temperature, 4) +
                                ", an end of the scan; the true peak may lie beyond it");
        scaling.sizes.push_back(std::move(s));
    }
    // Coupling 0 means no square ferromagnet was found. Then sizes is empty, the loop below does
    // not run and the value for J = 1 goes unused.
    const double tc = criticalTemperature(scaling.coupling == 0 ? 1 : scaling.coupling);
    // Pairs each size with the next: 8, 16 and 32 give 8/16 and 16/32. Writing k + 1 < size()
    // rather than k < size() - 1 avoids the unsigned wrap of an empty list.
    for (std::size_t k = 0; k + 1 < scaling.sizes.size(); ++k)
        if (const std::optional<BinderCrossing> c =
                binderCrossing(scaling.sizes[k].binder, scaling.sizes[k + 1].binder, tc)) {
            BinderCrossing named = *c;
            named.smaller = scaling.sizes[k].size.width;
            named.larger = scaling.sizes[k + 1].size.width;
            scaling.crossings.push_back(named);
        }
    std::vector<double> sides;
    std::vector<Estimate> peaks;
    std::set<SusceptibilityKind> kinds;
    for (const SizeScaling& s : scaling.sizes)
        if (s.susceptibilityPeak) {
            // sides and peaks grow together, as fitPowerLaw matches them by index.
            sides.push_back(s.size.width);
            peaks.push_back(s.susceptibilityPeak->value);
            kinds.insert(s.susceptibilityKind);
        }
    if (sides.size() > 1) {
        // May still be empty, when fewer than two of the peaks have an error above 0.
        scaling.fit = fitPowerLaw(sides, peaks);
        scaling.fitOfBlockEstimate = kinds.count(SusceptibilityKind::Block) > 0;
        if (kinds.size() > 1)
            notes.push_back("the fit of chi_max mixes the connected chi (moments.csv) with the "
                            "block estimate (trace.out alone)");
    }
    return scaling;
}

std::string fssCsvHeader() {
    return "L,J,T_cmax,c_max,c_max_error,T_cmax_exact,c_max_exact,T_chimax,chi_max,chi_max_"
           "error,chi_kind,U_Tc,U_Tc_error\n";
}

std::string fssCsvRow(const SizeScaling& s) {
    std::string line = std::to_string(s.size.width) + "," + std::to_string(s.size.coupling);
    // Three columns, so a missing peak is the two commas between them; the comma before them is
    // added by the caller.
    const auto peakFields = [](const std::optional<MeasuredPeak>& p) {
        return p ? fixedText(p->temperature, 6) + "," + estimateFields(p->value)
                 : std::string(",,");
    };
    line += "," + peakFields(s.heatPeak);
    // Here ",," stands for two columns, since this branch brings its own leading comma. The row
    // must keep to the 13 columns of fssCsvHeader.
    line += s.exactHeatPeak ? "," + fixedText(s.exactHeatPeak->temperature, 9) + "," +
                                  fixedText(s.exactHeatPeak->value, 9)
                            : std::string(",,");
    line += "," + peakFields(s.susceptibilityPeak);
    line += s.susceptibilityPeak
                ? (s.susceptibilityKind == SusceptibilityKind::Block ? ",block" : ",connected")
                : ",";
    line += "," + estimateFields(s.binderAtTc);
    return line + "\n";
}

std::vector<std::string> scalingLines(const FiniteSizeScaling& scaling) {
    std::vector<std::string> lines;
    // A value without an error says so, instead of passing for an exact one.
    const auto estimate = [](const Estimate& e) {
        return e.error ? withError(e.value, *e.error) : fixedText(e.value, 4) + " (no error)";
    };
    for (const SizeScaling& s : scaling.sizes) {
        std::string line = "L = " + std::to_string(s.size.width) + ":";
        if (s.heatPeak)
            line += " c_max " + estimate(s.heatPeak->value) +
                    " at T = " + fixedText(s.heatPeak->temperature, 4);
        if (s.exactHeatPeak)
            line += " (exact torus " + fixedText(s.exactHeatPeak->value, 4) +
                    " at T = " + fixedText(s.exactHeatPeak->temperature, 4) + ")";
        if (s.susceptibilityPeak)
            line +=
                std::string(";") +
                (s.susceptibilityKind == SusceptibilityKind::Block ? " chi_max (block estimate) "
                                                                   : " chi_max ") +
                estimate(s.susceptibilityPeak->value) +
                " at T = " + fixedText(s.susceptibilityPeak->temperature, 4);
        // Each part of the line is added only when its figure exists, so a lattice without any
        // still gives "L = 16:".
        if (s.binderAtTc) line += "; U(Tc) " + estimate(*s.binderAtTc);
        lines.push_back(line);
    }
    const double tc = criticalTemperature(scaling.coupling == 0 ? 1 : scaling.coupling);
    for (const BinderCrossing& c : scaling.crossings)
        lines.push_back(
            "Binder cumulants of L = " + std::to_string(c.smaller) + " and " +
            std::to_string(c.larger) + " cross at T = " +
            (c.error ? withError(c.temperature, *c.error) : fixedText(c.temperature, 4)) +
            " (Tc = " + fixedText(tc, 4) + ")");
    return lines;
}

} // namespace ferokin::report
