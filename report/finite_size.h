#pragma once
// Finite-size scaling over the lattices of a report: the peaks of the specific heat
// and the susceptibility of each size beside the exact torus's peak of c, the Binder
// cumulant at T_c and where the cumulants of two sizes cross, and the exponent
// gamma / nu from chi_max ~ L^(gamma/nu) (7/4 for the two-dimensional Ising model).
#include <optional>
#include <string>
#include <vector>

#include "report/report_rows.h"

namespace ferokin::report {

// Measured points of one quantity against the temperature, in increasing T.
struct MeasuredCurve {
    std::vector<double> temperatures;
    std::vector<Estimate> values;
};

struct MeasuredPeak {
    double temperature;
    Estimate value;
    bool fromParabola; // else the largest point itself, which lies at an end of the scan
};

// The vertex of the parabola through the largest point and its two neighbours, with
// its error from theirs (the points are independent): at the vertex the parabola's
// slope is 0, so that sigma^2 = sum l_k(T*)^2 sigma_k^2, l_k the Lagrange basis
// polynomials. The largest point itself when it has no neighbour on one side: the
// true peak may lie beyond the scan. Empty without points.
std::optional<MeasuredPeak> measuredPeak(const MeasuredCurve& curve);

// The value at T by linear interpolation between the neighbouring points, with the
// error of independent points; empty outside the points' range.
std::optional<Estimate> interpolate(const MeasuredCurve& curve, double temperature);

struct PowerLawFit {
    double slope;
    double slopeError; // from the points' errors alone
    double intercept;  // ln y at ln x = 0
    int points;
    double chiSquare; // of the fit, over points - 2 degrees of freedom
};

// The weighted least squares of ln y on ln x, each point weighed by (y / sigma_y)^2,
// the inverse variance of ln y; the slope's standard error is sqrt(S / (S Sxx - Sx^2))
// with S, Sx, Sxx the sums of the weights, weight x and weight x^2. Points without an
// error above 0 or with y not above 0 are left out; empty with fewer than two points
// at different x.
std::optional<PowerLawFit> fitPowerLaw(const std::vector<double>& x,
                                       const std::vector<Estimate>& y);

// "gamma/nu: 1.762 ± 0.012 (exact 1.75)", the error to two significant digits and the
// value to as many decimals; from the block estimate of chi, followed by a warning
// that it is not the connected one, whose exponent 7/4 is.
std::string gammaOverNuLine(const PowerLawFit& fit, bool blockEstimate = false);

struct BinderCrossing {
    int smaller; // L of the two sizes
    int larger;
    double temperature;
    std::optional<double> error; // from the errors of U where they cross
};

// Where U of two sizes cross: the sign change of their difference, each curve
// interpolated linearly over the temperatures of both, nearest to `near` where there
// are several. Empty where they do not cross within their common range.
std::optional<BinderCrossing> binderCrossing(const MeasuredCurve& smaller,
                                             const MeasuredCurve& larger, double near);

// The figures of one lattice, from its points in zero field.
struct SizeScaling {
    LatticeSize size;
    std::optional<MeasuredPeak> heatPeak;
    std::optional<Peak> exactHeatPeak; // of the same torus
    std::optional<MeasuredPeak> susceptibilityPeak;
    SusceptibilityKind susceptibilityKind;
    std::optional<Estimate> binderAtTc;
    MeasuredCurve binder;
};

struct FiniteSizeScaling {
    int coupling = 0;                      // the J of the sizes
    std::vector<SizeScaling> sizes;        // square tori of that J, by L
    std::vector<BinderCrossing> crossings; // of each size with the next larger one
    std::optional<PowerLawFit> fit;        // chi_max on L
    bool fitOfBlockEstimate = false;       // some chi_max is the block estimate of trace.out
};

// The square ferromagnetic tori of one coupling (the one with the most sizes, the
// smallest on a tie), each from its points in zero field and above T = 0. What is left
// out (other couplings, tori that are not square) and, with several sizes, each peak at
// an end of a scan add a line to `notes`.
FiniteSizeScaling analyseSizes(const std::vector<ReportRow>& rows, std::vector<std::string>& notes);

// fss.csv: the header line and one line per size, each ended by "\n".
std::string fssCsvHeader();
std::string fssCsvRow(const SizeScaling& size);

// One line per size ("L = 16: c_max ...") and per crossing, without the gamma/nu line.
std::vector<std::string> scalingLines(const FiniteSizeScaling& scaling);

// "1.762 ± 0.012": the error to two significant digits, the value to as many decimals.
std::string withError(double value, double error);

} // namespace ferokin::report
