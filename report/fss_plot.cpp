/*
 * Draws the figures of a FiniteSizeScaling as a column of panels in one Scene. buildScalingScene
 * sizes the picture, writes the title and calls the panel functions from top to bottom, the last
 * one only when there are crossings. Each panel first gathers its points and their range, then
 * fixes a Frame from that range, and only then adds axes, curves, points and legend, which all
 * need the Frame. The panels share nothing but the Scene they append to.
 */
#include "report/fss_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "report/plot_frame.h"

namespace ferokin::report {
namespace {

// Room for the three lines of text that buildScalingScene puts at 12, 48 and 66; the panels are
// placed below it.
constexpr double titleHeight = 88.0;
constexpr Colour referenceColour{120, 120, 120};

std::string plusMinus(double value, double error) {
    std::string text = withError(value, error);
    // The sign takes more than one byte in UTF-8, so its length is taken from the string and not
    // assumed to be 1.
    const std::size_t at = text.find("±");
    return at == std::string::npos ? text : text.replace(at, std::string("±").size(), "+/-");
}

// The smallest and largest of the points with their error bars.
void extend(double& low, double& high, const Estimate& e) {
    // A point without an error counts as a bar of length 0.
    low = std::min(low, e.value - e.error.value_or(0.0));
    high = std::max(high, e.value + e.error.value_or(0.0));
}

RunPoint pointOf(double x, const Estimate& e) {
    return {x, e.value, e.error, runColour, MarkerShape::Disc, true};
}

// Shared by the panels of c_max and chi_max, so its wording has to hold for both.
const std::vector<std::string> peakLegend{"peak of each size: parabola",
                                          "through its largest point", "and the two beside it",
                                          "+/- standard error"};

void heatPanel(Scene& scene, double top, const FiniteSizeScaling& scaling) {
    std::vector<RunPoint> points;
    Curve exact{{}, torusColour, Stroke::Solid};
    // Starting from an inverted, infinite range, the first value sets both ends, and low > high
    // afterwards means that there was no value.
    double low = std::numeric_limits<double>::infinity(), high = -low;
    double xLow = low, xHigh = high;
    for (const SizeScaling& s : scaling.sizes) {
        const double x = std::log(static_cast<double>(s.size.width));
        // Taken before the peaks are tested, so a size without a peak still has its place on the
        // axis.
        xLow = std::min(xLow, x), xHigh = std::max(xHigh, x);
        if (s.heatPeak) {
            points.push_back(pointOf(x, s.heatPeak->value));
            extend(low, high, s.heatPeak->value);
        }
        if (s.exactHeatPeak) {
            exact.points.push_back({x, s.exactHeatPeak->value});
            extend(low, high, {s.exactHeatPeak->value, std::nullopt});
        }
    }
    // With no peak at all the axis falls back to 0 to 1, so that the frame can still be drawn.
    if (!(low <= high)) low = 0.0, high = 1.0;
    // The lower bounds keep the axes from shrinking to nothing: a single size has xHigh = xLow and
    // gets a pad of 0.1, and a lone value without an error gets a margin of 0.05 * 0.05 = 0.0025.
    const double margin = 0.05 * std::max(high - low, 0.05);
    const double pad = std::max(0.08 * (xHigh - xLow), 0.1);
    const Frame f{plotLeft,
                  top,
                  plotWidth,
                  plotHeight,
                  snappedAxis(xLow - pad, xHigh + pad, 6),
                  snappedAxis(low - margin, high + margin, 6)};
    addAxes(scene, f, "c_max: the largest specific heat per spin of each size, against ln L",
            "ln L");
    // The line merely joins the exact peaks of the sizes; the squares mark where there is a
    // computed value.
    addClippedCurve(scene, f, exact);
    for (const Point& p : exact.points)
        scene.shapes.emplace_back(
            Marker{{f.px(p.x), f.py(p.y)}, MarkerShape::Square, torusColour, markerRadius, false});
    addRunPoints(scene, f, points);
    std::vector<LegendEntry> legend{{Sample::Run, runColour, Stroke::Solid, peakLegend}};
    if (!exact.points.empty())
        legend.push_back(
            {Sample::Line, torusColour, Stroke::Solid, {"Kaufman: the exact", "torus's peak"}});
    // A fixed text, not a result of the data: Kc = ln(1 + sqrt 2) / 2 = 0.4407, and 8/pi times its
    // square 0.1942 is 0.4945.
    legend.push_back(
        {Sample::None, ink, Stroke::Solid, {"for large L the slope is", "(8/pi) Kc^2 = 0.4945"}});
    addLegend(scene, f.top, legend);
}

void susceptibilityPanel(Scene& scene, double top, const FiniteSizeScaling& scaling) {
    std::vector<RunPoint> points;
    // high can start at 0 because a logarithmic axis takes positive values only.
    double low = std::numeric_limits<double>::infinity(), high = 0.0;
    double smallest = low, largest = 0.0;
    for (const SizeScaling& s : scaling.sizes) {
        const double side = s.size.width;
        smallest = std::min(smallest, side), largest = std::max(largest, side);
        if (!s.susceptibilityPeak) continue;
        const Estimate& e = s.susceptibilityPeak->value;
        points.push_back(pointOf(side, e));
        const double below = e.value - e.error.value_or(0.0);
        // An error bar that reaches 0 or below has no place on a logarithmic axis. For 5 ± 6 the
        // range starts at the value 5 instead of -1.
        low = std::min(low, below > 0.0 ? below : e.value);
        high = std::max(high, e.value + e.error.value_or(0.0));
    }
    // Without a positive range, as when no size has a peak, one decade from 1 to 10 stands in.
    if (!(low > 0.0 && high >= low)) low = 1.0, high = 10.0;
    // Ticks at the sizes themselves: a few sizes rarely span the 1, 2 and 5 of a decade.
    Axis sides = logarithmicAxis(smallest, largest);
    for (const SizeScaling& s : scaling.sizes)
        sides.marks.push_back(s.size.width);
    const Frame f{plotLeft, top, plotWidth, plotHeight, sides, logarithmicAxis(low, high)};
    addAxes(scene, f, "chi_max: the largest susceptibility per spin of each size, against L",
            "L (both axes logarithmic)");
    std::vector<LegendEntry> legend{{Sample::Run, runColour, Stroke::Solid, peakLegend}};
    if (scaling.fit) {
        const PowerLawFit& fit = *scaling.fit;
        // A power law is straight when both axes are logarithmic, so its two end points are enough
        // to draw it.
        const auto at = [&](double side, double slope, double intercept) {
            return Point{side, std::exp(intercept + slope * std::log(side))};
        };
        addClippedCurve(
            scene, f,
            {{at(smallest, fit.slope, fit.intercept), at(largest, fit.slope, fit.intercept)},
             ink,
             Stroke::Solid,
             1.5});
        // 7/4 through the fit at the middle of the sizes, where the two lines are
        // compared best.
        const double middle = 0.5 * (std::log(smallest) + std::log(largest));
        // Chosen so that both lines agree at the middle of ln L. For L from 16 to 64 that is L =
        // 32: a fit of slope 1.80 and intercept -1 gives -1 + 0.05 * 3.466 = -0.827.
        const double through = fit.intercept + fit.slope * middle - 1.75 * middle;
        addClippedCurve(scene, f,
                        {{at(smallest, 1.75, through), at(largest, 1.75, through)},
                         referenceColour,
                         Stroke::Dashed,
                         1.5});
        legend.push_back(
            {Sample::Line,
             ink,
             Stroke::Solid,
             {"weighted fit of ln chi_max:", "slope " + plusMinus(fit.slope, fit.slopeError)}});
        legend.push_back(
            {Sample::Line, referenceColour, Stroke::Dashed, {"slope 7/4, the exact", "gamma/nu"}});
    } else {
        legend.push_back({Sample::None,
                          ink,
                          Stroke::Solid,
                          {"no fit: it needs chi_max", "with errors of two sizes"}});
    }
    addRunPoints(scene, f, points);
    addLegend(scene, f.top, legend);
}

void crossingPanel(Scene& scene, double top, const FiniteSizeScaling& scaling, double tc) {
    std::vector<RunPoint> points;
    // Starting at tc keeps the Tc line inside the frame wherever the crossings lie.
    double low = tc, high = tc, xHigh = 0.0;
    for (const BinderCrossing& c : scaling.crossings) {
        const Estimate e{c.temperature, c.error};
        // Relies on analyseSizes having filled in larger; binderCrossing itself leaves it 0.
        const double x = 1.0 / c.larger;
        points.push_back(pointOf(x, e));
        extend(low, high, e);
        xHigh = std::max(xHigh, x);
    }
    // At least 0.002, so that a crossing at tc without an error still leaves the axis a height.
    const double margin = std::max(0.1 * (high - low), 0.002);
    // The axis starts at 1 / L = 0, the infinite lattice, so the points can be followed towards Tc
    // there.
    const Frame f{plotLeft,
                  top,
                  plotWidth,
                  plotHeight,
                  snappedAxis(0.0, xHigh * 1.15, 6),
                  snappedAxis(low - margin, high + margin, 6)};
    addAxes(scene, f, "where the Binder cumulants U of two successive sizes cross",
            "1 / L, L the larger of the two");
    const double y = f.py(tc);
    scene.shapes.emplace_back(
        Polyline{{{f.left, y}, {f.right(), y}}, tcColour, 1.5, Stroke::Dotted});
    addRunPoints(scene, f, points);
    // points has one entry per crossing in the same order, so k serves both; skipping a crossing
    // above would shift the labels.
    for (std::size_t k = 0; k < points.size(); ++k) {
        const BinderCrossing& c = scaling.crossings[k];
        addText(scene, f.px(points[k].x) + 6.0, f.py(points[k].value) - 18.0,
                std::to_string(c.smaller) + "/" + std::to_string(c.larger), Anchor::Left);
    }
    char text[64];
    std::snprintf(text, sizeof text, "Tc = %.4f, infinite lattice", tc);
    addLegend(scene, f.top,
              {{Sample::Run,
                runColour,
                Stroke::Solid,
                {"crossing of two sizes", "+/- from the errors of U"}},
               {Sample::Line, tcColour, Stroke::Dotted, {text}}});
}

} // namespace

// The scaling must hold at least one size: without any, the ranges of L in the first two panels
// would stay infinite.
Scene buildScalingScene(const FiniteSizeScaling& scaling) {
    const bool crossings = !scaling.crossings.empty();
    // The height of the picture follows from this count, so it must agree with the panels drawn
    // below.
    const int panels = crossings ? 3 : 2;
    Scene scene{static_cast<int>(pictureWidth),
                static_cast<int>(titleHeight + panels * panelHeight + 8.0),
                paper,
                {}};
    addText(scene, plotLeft, 12.0, "ferokin finite-size scaling", Anchor::Left, ink, 2);
    std::string sides;
    for (const SizeScaling& s : scaling.sizes) {
        if (!sides.empty()) sides += ", ";
        sides += std::to_string(s.size.width);
    }
    addText(scene, plotLeft, 48.0,
            "square tori of L = " + sides + ", J = " + std::to_string(scaling.coupling) +
                ", their points in zero field",
            Anchor::Left);
    addText(scene, plotLeft, 66.0, "error bars: one standard error", Anchor::Left);
    heatPanel(scene, titleHeight + axisLabelGap, scaling);
    susceptibilityPanel(scene, titleHeight + panelHeight + axisLabelGap, scaling);
    // Crossings need two sizes of one positive coupling, so the coupling is not 0 here and needs
    // no substitute.
    if (crossings)
        crossingPanel(scene, titleHeight + 2.0 * panelHeight + axisLabelGap, scaling,
                      criticalTemperature(scaling.coupling));
    return scene;
}

} // namespace ferokin::report
