#include "report/report_plot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "screen/line_clipping.h"

namespace ferokin::report {
namespace {

constexpr Colour paper{255, 255, 255};
constexpr Colour ink{30, 30, 30};
constexpr Colour frameColour{70, 70, 70};
constexpr Colour gridColour{228, 228, 228};
constexpr Colour tcColour{130, 130, 130};
constexpr Colour runColour{20, 20, 20};
constexpr Colour fieldRunColour{230, 110, 0};
constexpr Colour torusColour{21, 101, 192};
constexpr Colour infiniteColour{211, 47, 47};

constexpr int pictureWidth = 1024;
constexpr double plotLeft = 84.0;
constexpr double plotWidth = 600.0;
constexpr double legendLeft = 712.0;
constexpr double titleHeight = 88.0;
constexpr double axisLabelGap = 30.0; // above the plot: the quantity's name
constexpr double plotHeight = 290.0;
constexpr double belowPlot = 52.0; // tick labels and the temperature's name
constexpr double panelHeight = axisLabelGap + plotHeight + belowPlot;
constexpr double markerRadius = 3.5;

struct Axis {
    double low;
    double high;
    double step; // between ticks
};

// 1, 2, 2.5 or 5 times a power of ten, the smallest not below `raw`.
double niceStep(double raw) {
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double f : {1.0, 2.0, 2.5, 5.0})
        if (f * power >= raw * (1.0 - 1e-9)) return f * power;
    return 10.0 * power;
}

// About `ticks` ticks over a range that reaches a fifth of a tick step beyond
// `low` and `high`, so that the data fill the frame.
Axis snappedAxis(double low, double high, int ticks) {
    if (!(high > low)) {
        const double half = std::max(std::abs(low) * 0.05, 0.05);
        low -= half;
        high += half;
    }
    const double step = niceStep((high - low) / ticks);
    const double fine = step / 5.0;
    return {std::floor(low / fine + 1e-9) * fine, std::ceil(high / fine - 1e-9) * fine, step};
}

int tickDecimals(double step) {
    int decimals = 0;
    while (decimals < 8 && std::abs(step * std::pow(10.0, decimals) -
                                    std::round(step * std::pow(10.0, decimals))) > 1e-6)
        ++decimals;
    return decimals;
}

std::string formatted(double value, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string s = text;
    if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') s.erase(0, 1); // no "-0.0"
    return s;
}

struct Frame {
    double left, top, width, height;
    Axis x, y;
    double px(double t) const { return left + (t - x.low) / (x.high - x.low) * width; }
    double py(double v) const { return top + height - (v - y.low) / (y.high - y.low) * height; }
    double right() const { return left + width; }
    double bottom() const { return top + height; }
};

// The part of a -> b inside the frame, if any.
bool clipToFrame(const Frame& f, Point& a, Point& b) {
    Segment s{a.x, a.y, b.x, b.y};
    if (!clipSegment(ClipBox{f.left, f.top, f.right(), f.bottom()}, s)) return false;
    a = {s.x1, s.y1};
    b = {s.x2, s.y2};
    return true;
}

// Pixel y of a value, an infinite one far beyond the frame so that it clips there.
double curveY(const Frame& f, double v) {
    if (std::isinf(v)) return v > 0 ? f.top - 1e5 : f.bottom() + 1e5;
    return f.py(v);
}

struct Curve {
    std::vector<Point> points; // (temperature, value)
    Colour colour;
    Stroke stroke;
};

void addClippedCurve(Scene& scene, const Frame& f, const Curve& curve) {
    Polyline piece{{}, curve.colour, 2.0, curve.stroke};
    auto flush = [&] {
        if (piece.points.size() > 1) scene.shapes.emplace_back(piece);
        piece.points.clear();
    };
    for (std::size_t i = 1; i < curve.points.size(); ++i) {
        Point a{f.px(curve.points[i - 1].x), curveY(f, curve.points[i - 1].y)};
        Point b{f.px(curve.points[i].x), curveY(f, curve.points[i].y)};
        if (!clipToFrame(f, a, b)) {
            flush();
            continue;
        }
        if (piece.points.empty() ||
            std::hypot(piece.points.back().x - a.x, piece.points.back().y - a.y) > 1e-6) {
            flush();
            piece.points.push_back(a);
        }
        piece.points.push_back(b);
    }
    flush();
}

struct RunPoint {
    double temperature;
    double value;
    std::optional<double> error; // one standard error, drawn as an error bar
    bool inField;                // H != 0: no exact value applies
};

void addRunPoints(Scene& scene, const Frame& f, const std::vector<RunPoint>& points) {
    for (const RunPoint& p : points) {
        const double x = f.px(p.temperature);
        const Colour colour = p.inField ? fieldRunColour : runColour;
        if (p.error && *p.error > 0.0) {
            Point a{x, f.py(p.value - *p.error)}, b{x, f.py(p.value + *p.error)};
            if (clipToFrame(f, a, b)) {
                scene.shapes.emplace_back(Polyline{{a, b}, colour, 1.0, Stroke::Solid});
                for (const Point& end : {a, b})
                    if (end.y > f.top + 0.5 && end.y < f.bottom() - 0.5)
                        scene.shapes.emplace_back(Polyline{
                            {{x - 3.5, end.y}, {x + 3.5, end.y}}, colour, 1.0, Stroke::Solid});
            }
        }
        const double y = f.py(p.value);
        if (y < f.top || y > f.bottom()) continue;
        scene.shapes.emplace_back(
            p.inField ? Marker{{x, y}, MarkerShape::Square, colour, markerRadius, false}
                      : Marker{{x, y}, MarkerShape::Disc, colour, markerRadius, true});
    }
}

void addText(Scene& scene, double x, double y, const std::string& text, Anchor anchor,
             Colour colour = ink, int scale = 1) {
    scene.shapes.emplace_back(Text{{x, y}, text, colour, anchor, scale});
}

void addAxes(Scene& scene, const Frame& f, const std::string& quantity, bool temperatureName) {
    const int xDecimals = tickDecimals(f.x.step), yDecimals = tickDecimals(f.y.step);
    const auto ticks = [](const Axis& a) {
        std::vector<double> values;
        const long first = std::lround(std::ceil(a.low / a.step - 1e-9));
        const long last = std::lround(std::floor(a.high / a.step + 1e-9));
        for (long k = first; k <= last && k - first < 100; ++k)
            values.push_back(k * a.step);
        return values;
    };
    for (double t : ticks(f.x)) {
        const double x = std::round(f.px(t)) + 0.5;
        scene.shapes.emplace_back(
            Polyline{{{x, f.top}, {x, f.bottom()}}, gridColour, 1.0, Stroke::Solid});
        scene.shapes.emplace_back(
            Polyline{{{x, f.bottom()}, {x, f.bottom() + 5.0}}, frameColour, 1.0, Stroke::Solid});
        addText(scene, x, f.bottom() + 8.0, formatted(t, xDecimals), Anchor::Centre);
    }
    for (double v : ticks(f.y)) {
        const double y = std::round(f.py(v)) + 0.5;
        scene.shapes.emplace_back(
            Polyline{{{f.left, y}, {f.right(), y}}, gridColour, 1.0, Stroke::Solid});
        scene.shapes.emplace_back(
            Polyline{{{f.left - 5.0, y}, {f.left, y}}, frameColour, 1.0, Stroke::Solid});
        addText(scene, f.left - 8.0, y - 8.0, formatted(v, yDecimals), Anchor::Right);
    }
    scene.shapes.emplace_back(Box{f.left, f.top, f.right(), f.bottom(), frameColour, false});
    addText(scene, f.left, f.top - 24.0, quantity, Anchor::Left);
    if (temperatureName)
        addText(scene, f.left + f.width / 2.0, f.bottom() + 28.0, "temperature T", Anchor::Centre);
}

void addCriticalLine(Scene& scene, const Frame& f, std::optional<double> tc) {
    if (!tc || *tc <= f.x.low || *tc >= f.x.high) return;
    const double x = f.px(*tc);
    scene.shapes.emplace_back(
        Polyline{{{x, f.top}, {x, f.bottom()}}, tcColour, 1.5, Stroke::Dotted});
    addText(scene, x + 4.0, f.top + 3.0, "Tc", Anchor::Left, tcColour);
}

enum class Sample { None, Run, RunWithoutBar, FieldRun, Line, TcLine };

struct LegendEntry {
    Sample sample;
    Colour colour;
    Stroke stroke;
    std::vector<std::string> lines;
};

void addLegend(Scene& scene, double top, const std::vector<LegendEntry>& entries) {
    double y = top;
    for (const LegendEntry& e : entries) {
        const double cy = y + 8.0, x0 = legendLeft, x1 = legendLeft + 30.0;
        switch (e.sample) {
        case Sample::None:
            break;
        case Sample::Run:
            scene.shapes.emplace_back(Polyline{
                {{x0 + 15.0, cy - 7.0}, {x0 + 15.0, cy + 7.0}}, runColour, 1.0, Stroke::Solid});
            scene.shapes.emplace_back(
                Marker{{x0 + 15.0, cy}, MarkerShape::Disc, runColour, 3.5, true});
            break;
        case Sample::RunWithoutBar:
            scene.shapes.emplace_back(
                Marker{{x0 + 15.0, cy}, MarkerShape::Disc, runColour, 3.5, true});
            break;
        case Sample::FieldRun:
            scene.shapes.emplace_back(
                Marker{{x0 + 15.0, cy}, MarkerShape::Square, fieldRunColour, 3.5, false});
            break;
        case Sample::Line:
            scene.shapes.emplace_back(Polyline{{{x0, cy}, {x1, cy}}, e.colour, 2.0, e.stroke});
            break;
        case Sample::TcLine:
            scene.shapes.emplace_back(Polyline{
                {{x0 + 15.0, cy - 8.0}, {x0 + 15.0, cy + 8.0}}, tcColour, 1.5, Stroke::Dotted});
            break;
        }
        for (const std::string& line : e.lines) {
            addText(scene, legendLeft + 40.0, y, line, Anchor::Left);
            y += 17.0;
        }
        y += 7.0;
    }
}

// Temperatures at which the curves are drawn: even steps, and points closing in on
// T_c from both sides, where the curves turn sharply.
std::vector<double> curveTemperatures(const Axis& x, std::optional<double> tc) {
    std::vector<double> ts;
    const int steps = 700;
    for (int i = 0; i <= steps; ++i)
        ts.push_back(x.low + (x.high - x.low) * i / steps);
    if (tc && *tc > x.low && *tc < x.high) {
        for (double d = 1e-2; d > 1e-9; d /= 2.0) {
            ts.push_back(*tc * (1.0 - d));
            ts.push_back(*tc * (1.0 + d));
        }
        ts.push_back(*tc);
    }
    std::erase_if(ts, [&](double t) { return !(t > 0.0) || t < x.low || t > x.high; });
    std::sort(ts.begin(), ts.end());
    return ts;
}

std::string latticeName(const ScanSetup& s) {
    return std::to_string(s.width) + " x " + std::to_string(s.height);
}

struct ExactSample {
    double temperature;
    ExactValues values;
};

struct ExactCurve {
    std::optional<double> ExactValues::*value;
    bool negated; // the branch at -m0
    Colour colour;
    Stroke stroke;
    std::string legend; // empty: not in the legend
    // Said in the legend instead when J < 0 leaves the curve out.
    std::vector<std::string> missingForNegativeJ;
};

Curve sampledCurve(const std::vector<ExactSample>& samples, const ExactCurve& c) {
    Curve curve{{}, c.colour, c.stroke};
    if (!c.value) return curve;
    for (const ExactSample& s : samples)
        if (const std::optional<double>& v = s.values.*c.value)
            curve.points.push_back({s.temperature, c.negated ? -*v : *v});
    return curve;
}

// A curve that is not drawn.
const ExactCurve noCurve{nullptr, false, ink, Stroke::Solid, "", {}};

std::optional<RunPoint> pointOf(const ReportRow& r, const std::optional<Estimate>& estimate) {
    if (!estimate) return std::nullopt;
    return RunPoint{r.temperature, estimate->value, estimate->error, r.field != 0.0};
}

std::optional<RunPoint> magnetizationPoint(const ReportRow& r) {
    return pointOf(r, r.magnetization);
}

std::optional<RunPoint> energyPoint(const ReportRow& r) {
    return pointOf(r, r.energy);
}

std::optional<RunPoint> specificHeatPoint(const ReportRow& r) {
    return pointOf(r, r.specificHeat);
}

std::optional<RunPoint> susceptibilityPoint(const ReportRow& r) {
    return pointOf(r, r.susceptibility);
}

using PanelCurves = std::array<Curve, 2>;

// m lies within [-1, 1] whatever the scan.
Axis signedMagnetizationAxis(const std::vector<RunPoint>&, const PanelCurves&) {
    return {-1.1, 1.1, 0.5};
}

// |m| (and m in a positive field) within [0, 1]: the lower half would stay empty.
Axis magnetizationAxis(const std::vector<RunPoint>&, const PanelCurves&) {
    return {-0.05, 1.05, 0.2};
}

Axis spanningAxis(const std::vector<RunPoint>& runs, const PanelCurves& curves) {
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (const RunPoint& r : runs) {
        low = std::min(low, r.value - r.error.value_or(0.0));
        high = std::max(high, r.value + r.error.value_or(0.0));
    }
    for (const Curve& c : curves)
        for (const Point& p : c.points)
            low = std::min(low, p.y), high = std::max(high, p.y);
    if (!(low <= high)) low = -2.0, high = 0.0;
    const double margin = 0.03 * (high - low);
    return snappedAxis(low - margin, high + margin, 6);
}

// From 0, for the specific heat and the susceptibility. The infinite lattice's
// specific heat diverges at T_c, so the scale follows the points with their error
// bars and the finite torus only, and the infinite lattice, cut off, only when they
// give none.
Axis fromZeroAxis(const std::vector<RunPoint>& runs, const PanelCurves& curves) {
    const auto& [torus, infinite] = curves;
    double high = 0.0;
    for (const RunPoint& r : runs)
        high = std::max(high, r.value + r.error.value_or(0.0));
    for (const Point& p : torus.points)
        high = std::max(high, p.y);
    if (torus.points.empty() && high == 0.0)
        for (const Point& p : infinite.points)
            if (std::isfinite(p.y)) high = std::max(high, std::min(p.y, 3.0));
    if (!(high > 0.0)) high = 1.0;
    return snappedAxis(0.0, high * 1.08, 6);
}

// The panels differ only in these fields, so that a change to how a panel is drawn
// reaches all four alike.
struct Panel {
    std::string quantity;
    std::optional<RunPoint> (*runPoint)(const ReportRow&); // empty: not plotted
    std::vector<std::string> runLegend;
    // Drawn in this order, so that the infinite lattice's dashes lie over the torus's
    // line and both show where they agree.
    std::array<ExactCurve, 2> curves;
    std::vector<std::string> note; // in the legend after the curves
    Axis (*valueAxis)(const std::vector<RunPoint>&, const PanelCurves&);
};

// `signedMagnetization`: some point has m < 0 (in a negative field), so the m panel
// reaches down to -1 and shows Yang's -m0 as well.
std::vector<Panel> reportPanels(const ScanSetup& setup, bool signedMagnetization) {
    const ExactCurve yangUp{&ExactValues::magnetization,
                            false,
                            infiniteColour,
                            Stroke::Dashed,
                            signedMagnetization ? "Yang: +/-m0, infinite lattice"
                                                : "Yang: m0, infinite lattice",
                            {"J < 0: no exact curve for m", "(the order is staggered)"}};
    const ExactCurve yangDown{
        &ExactValues::magnetization, true, infiniteColour, Stroke::Dashed, "", {}};
    const auto torus = [&](std::optional<double> ExactValues::*value) {
        return ExactCurve{value,
                          false,
                          torusColour,
                          Stroke::Solid,
                          "Kaufman: " + latticeName(setup) + " torus",
                          {"J < 0 with an odd side: no", "exact curve for the torus"}};
    };
    const auto infinite = [](std::optional<double> ExactValues::*value) {
        return ExactCurve{value, false, infiniteColour, Stroke::Dashed, "Onsager: infinite lattice",
                          {}};
    };
    return {
        {"m: magnetization per spin; in zero field |m|: each block's |<m>|; in a field <m>",
         magnetizationPoint,
         {"mean of the blocks' |<m>|", "+/- standard error"},
         {yangUp, signedMagnetization ? yangDown : noCurve},
         {},
         signedMagnetization ? signedMagnetizationAxis : magnetizationAxis},
        {"e: energy per spin",
         energyPoint,
         {"mean of the blocks' <e>", "+/- standard error"},
         {torus(&ExactValues::torusEnergy), infinite(&ExactValues::infiniteEnergy)},
         {},
         spanningAxis},
        {"c: specific heat per spin, N var(e) / T^2",
         specificHeatPoint,
         {"var(e) pooled over the blocks", "+/- jackknife error"},
         {torus(&ExactValues::torusSpecificHeat), infinite(&ExactValues::infiniteSpecificHeat)},
         {},
         fromZeroAxis},
        {"chi: susceptibility per spin, N var(m) / T",
         susceptibilityPoint,
         {"var(m) pooled over the blocks", "+/- jackknife error"},
         {noCurve, noCurve},
         {"no exact curve: chi has no", "closed form"},
         fromZeroAxis},
    };
}

// What every panel shows alike.
struct ScanView {
    std::vector<const ReportRow*> shown;
    Axis temperatureAxis;
    std::optional<double> tc;
    std::vector<ExactSample> exact;             // empty when no run is in zero field
    std::vector<LegendEntry> legendAfterRuns;   // single records, the points in a field
    std::vector<LegendEntry> legendAfterCurves; // T_c and why curves are missing
    bool negativeJInZeroField;
};

void addPanel(Scene& scene, const Panel& panel, double top, const ScanView& view) {
    std::vector<RunPoint> points;
    for (const ReportRow* r : view.shown)
        if (const std::optional<RunPoint> p = panel.runPoint(*r)) points.push_back(*p);
    const PanelCurves curves{sampledCurve(view.exact, panel.curves[0]),
                             sampledCurve(view.exact, panel.curves[1])};
    const Frame f{plotLeft,
                  top,
                  plotWidth,
                  plotHeight,
                  view.temperatureAxis,
                  panel.valueAxis(points, curves)};
    addAxes(scene, f, panel.quantity, true);
    addCriticalLine(scene, f, view.tc);
    for (const Curve& c : curves)
        addClippedCurve(scene, f, c);
    addRunPoints(scene, f, points);

    std::vector<LegendEntry> legend{{Sample::Run, runColour, Stroke::Solid, panel.runLegend}};
    // A student looking for the bars should learn that they are there, only small.
    const auto barLength = [&](const RunPoint& p) {
        return p.error ? *p.error / (f.y.high - f.y.low) * f.height : 0.0;
    };
    if (std::any_of(points.begin(), points.end(),
                    [&](const RunPoint& p) { return barLength(p) > 0.0; }) &&
        std::none_of(points.begin(), points.end(),
                     [&](const RunPoint& p) { return barLength(p) > markerRadius; }))
        legend.front().lines.push_back("(each within its dot)");
    legend.insert(legend.end(), view.legendAfterRuns.begin(), view.legendAfterRuns.end());
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const ExactCurve& c = panel.curves[i];
        if (!curves[i].points.empty()) {
            if (!c.legend.empty()) legend.push_back({Sample::Line, c.colour, c.stroke, {c.legend}});
        } else if (view.negativeJInZeroField && !c.missingForNegativeJ.empty()) {
            legend.push_back({Sample::None, ink, Stroke::Solid, c.missingForNegativeJ});
        }
    }
    if (!panel.note.empty()) legend.push_back({Sample::None, ink, Stroke::Solid, panel.note});
    legend.insert(legend.end(), view.legendAfterCurves.begin(), view.legendAfterCurves.end());
    addLegend(scene, f.top, legend);
}

} // namespace

Scene buildReportScene(const ScanSetup& setup, const std::vector<ReportRow>& rows,
                       const ScanCounts& counts) {
    ScanView view{};
    for (const ReportRow& row : rows)
        if (row.temperature > 0.0 && std::isfinite(row.temperature)) view.shown.push_back(&row);
    const std::vector<const ReportRow*>& shown = view.shown;
    const auto any = [&](auto predicate) {
        return std::any_of(shown.begin(), shown.end(), predicate);
    };
    const bool anyZeroField = any([](const ReportRow* r) { return r->field == 0.0; });
    const bool anyInField = any([](const ReportRow* r) { return r->field != 0.0; });
    const bool anySingleBlock = any([](const ReportRow* r) { return r->blocks == 1; });
    const bool signedMagnetization =
        any([](const ReportRow* r) { return r->magnetization.value < 0.0; });

    const std::vector<Panel> panels = reportPanels(setup, signedMagnetization);
    Scene scene{
        pictureWidth,
        static_cast<int>(titleHeight + static_cast<double>(panels.size()) * panelHeight + 8.0),
        paper,
        {}};
    addText(scene, plotLeft, 12.0, "ferokin temperature scan", Anchor::Left, ink, 2);
    addText(scene, plotLeft, 48.0,
            latticeName(setup) + " torus, J = " + std::to_string(setup.coupling) + ", " +
                std::to_string(shown.size()) + (shown.size() == 1 ? " point" : " points") +
                " from " + std::to_string(counts.blocks) +
                (counts.blocks == 1 ? " record" : " records") + " of trace.out" +
                (counts.firstLeftOut ? " (its first left out)" : ""),
            Anchor::Left);
    addText(scene, plotLeft, 66.0,
            "the records at one T and H are blocks of one measurement; error bars: one standard "
            "error",
            Anchor::Left);

    double tLow = std::numeric_limits<double>::infinity(), tHigh = -tLow;
    for (const ReportRow* r : shown) {
        tLow = std::min(tLow, r->temperature);
        tHigh = std::max(tHigh, r->temperature);
    }
    if (shown.empty()) tLow = 1.0, tHigh = 4.0;
    const double pad = std::max((tHigh - tLow) * 0.04, 0.05);
    view.temperatureAxis = snappedAxis(tLow - pad, tHigh + pad, 8);

    // The exact curves, in zero field, where they apply at all.
    if (setup.coupling != 0) view.tc = criticalTemperature(setup.coupling);
    if (anyZeroField)
        for (double t : curveTemperatures(view.temperatureAxis, view.tc))
            view.exact.push_back(
                {t, exactValues(setup.width, setup.height, setup.coupling, t, 0.0)});
    view.negativeJInZeroField = anyZeroField && setup.coupling < 0;

    if (anySingleBlock)
        view.legendAfterRuns.push_back({Sample::RunWithoutBar,
                                        runColour,
                                        Stroke::Solid,
                                        {"a single record at its T", "and H: no error bar"}});
    if (anyInField)
        view.legendAfterRuns.push_back({Sample::FieldRun,
                                        fieldRunColour,
                                        Stroke::Solid,
                                        {"point in a field H != 0:", "no exact value"}});
    if (view.tc)
        view.legendAfterCurves.push_back(
            {Sample::TcLine,
             tcColour,
             Stroke::Dotted,
             {"Tc = " + formatted(*view.tc, 4) + ", infinite lattice"}});
    if (!shown.empty() && !anyZeroField)
        view.legendAfterCurves.push_back(
            {Sample::None, ink, Stroke::Solid, {"no point in zero field:", "no exact curve"}});
    else if (setup.coupling == 0)
        view.legendAfterCurves.push_back(
            {Sample::None, ink, Stroke::Solid, {"J = 0: no exact curve"}});

    for (std::size_t i = 0; i < panels.size(); ++i)
        addPanel(scene, panels[i],
                 titleHeight + static_cast<double>(i) * panelHeight + axisLabelGap, view);
    return scene;
}

} // namespace ferokin::report
