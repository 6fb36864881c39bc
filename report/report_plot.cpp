#include "report/report_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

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
constexpr double titleHeight = 70.0;
constexpr double axisLabelGap = 30.0; // above the plot: the quantity's name
constexpr double plotHeight = 290.0;
constexpr double belowPlot = 52.0; // tick labels and the temperature's name
constexpr double panelHeight = axisLabelGap + plotHeight + belowPlot;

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

// Liang-Barsky: the part of a -> b inside the frame, if any.
bool clipSegment(const Frame& f, Point& a, Point& b) {
    double t0 = 0.0, t1 = 1.0;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - f.left, f.right() - a.x, a.y - f.top, f.bottom() - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1) return false;
    }
    const Point start{a.x + t0 * dx, a.y + t0 * dy}, end{a.x + t1 * dx, a.y + t1 * dy};
    a = start;
    b = end;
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
        if (!clipSegment(f, a, b)) {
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
    std::optional<double> spread; // drawn as an error bar
    bool inField;                 // H != 0: no exact value applies
};

void addRunPoints(Scene& scene, const Frame& f, const std::vector<RunPoint>& points) {
    for (const RunPoint& p : points) {
        const double x = f.px(p.temperature);
        const Colour colour = p.inField ? fieldRunColour : runColour;
        if (p.spread && *p.spread > 0.0) {
            Point a{x, f.py(p.value - *p.spread)}, b{x, f.py(p.value + *p.spread)};
            if (clipSegment(f, a, b)) {
                scene.shapes.emplace_back(Polyline{{a, b}, colour, 1.0, Stroke::Solid});
                for (const Point& end : {a, b})
                    if (end.y > f.top + 0.5 && end.y < f.bottom() - 0.5)
                        scene.shapes.emplace_back(Polyline{
                            {{x - 3.5, end.y}, {x + 3.5, end.y}}, colour, 1.0, Stroke::Solid});
            }
        }
        const double y = f.py(p.value);
        if (y < f.top || y > f.bottom()) continue;
        scene.shapes.emplace_back(p.inField
                                      ? Marker{{x, y}, MarkerShape::Square, colour, 3.5, false}
                                      : Marker{{x, y}, MarkerShape::Disc, colour, 3.5, true});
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

} // namespace

Scene buildReportScene(const ScanSetup& setup, const std::vector<ReportRow>& rows) {
    Scene scene{pictureWidth, static_cast<int>(titleHeight + 3 * panelHeight + 8.0), paper, {}};

    std::vector<const ReportRow*> shown;
    for (const ReportRow& row : rows)
        if (row.record.summary.temperature > 0.0 && std::isfinite(row.record.summary.temperature))
            shown.push_back(&row);
    const bool anyZeroField = std::any_of(shown.begin(), shown.end(), [](const ReportRow* r) {
        return r->record.summary.field == 0.0;
    });
    const bool anyInField = std::any_of(shown.begin(), shown.end(), [](const ReportRow* r) {
        return r->record.summary.field != 0.0;
    });

    addText(scene, plotLeft, 12.0, "ferokin temperature scan", Anchor::Left, ink, 2);
    addText(scene, plotLeft, 48.0,
            latticeName(setup) + " torus, J = " + std::to_string(setup.coupling) + ", " +
                std::to_string(shown.size()) + (shown.size() == 1 ? " run" : " runs") +
                " from trace.out; error bars: the spread (standard deviation) of the measurements",
            Anchor::Left);

    double tLow = std::numeric_limits<double>::infinity(), tHigh = -tLow;
    for (const ReportRow* r : shown) {
        tLow = std::min(tLow, r->record.summary.temperature);
        tHigh = std::max(tHigh, r->record.summary.temperature);
    }
    if (shown.empty()) tLow = 1.0, tHigh = 4.0;
    const double pad = std::max((tHigh - tLow) * 0.04, 0.05);
    const Axis xAxis = snappedAxis(tLow - pad, tHigh + pad, 8);

    // The exact curves, in zero field, where they apply at all.
    std::optional<double> tc;
    if (setup.coupling != 0) tc = criticalTemperature(setup.coupling);
    Curve yangUp{{}, infiniteColour, Stroke::Dashed}, yangDown{{}, infiniteColour, Stroke::Dashed};
    Curve torusEnergy{{}, torusColour, Stroke::Solid},
        infiniteEnergy{{}, infiniteColour, Stroke::Dashed};
    Curve torusHeat{{}, torusColour, Stroke::Solid},
        infiniteHeat{{}, infiniteColour, Stroke::Dashed};
    if (anyZeroField)
        for (double t : curveTemperatures(xAxis, tc)) {
            const ExactValues v = exactValues(setup.width, setup.height, setup.coupling, t, 0.0);
            if (v.magnetization) {
                yangUp.points.push_back({t, *v.magnetization});
                yangDown.points.push_back({t, -*v.magnetization});
            }
            if (v.torusEnergy) torusEnergy.points.push_back({t, *v.torusEnergy});
            if (v.infiniteEnergy) infiniteEnergy.points.push_back({t, *v.infiniteEnergy});
            if (v.torusSpecificHeat) torusHeat.points.push_back({t, *v.torusSpecificHeat});
            if (v.infiniteSpecificHeat) infiniteHeat.points.push_back({t, *v.infiniteSpecificHeat});
        }

    // Legend lines shared by the panels.
    const std::string tcText = tc ? "Tc = " + formatted(*tc, 4) + ", infinite lattice" : "";
    const LegendEntry fieldEntry{Sample::FieldRun,
                                 fieldRunColour,
                                 Stroke::Solid,
                                 {"run in a field H != 0:", "no exact value"}};
    std::vector<LegendEntry> notes;
    if (!shown.empty() && !anyZeroField)
        notes.push_back(
            {Sample::None, ink, Stroke::Solid, {"no run in zero field:", "no exact curve"}});
    else if (setup.coupling == 0)
        notes.push_back({Sample::None, ink, Stroke::Solid, {"J = 0: no exact curve"}});

    auto energyLegend = [&](Sample runSample, const std::string& runText, const Curve& torus,
                            const Curve& infinite) {
        std::vector<LegendEntry> legend{{runSample, runColour, Stroke::Solid, {runText}}};
        if (anyInField) legend.push_back(fieldEntry);
        if (!torus.points.empty())
            legend.push_back({Sample::Line,
                              torusColour,
                              Stroke::Solid,
                              {"Kaufman: " + latticeName(setup) + " torus"}});
        else if (anyZeroField && setup.coupling < 0)
            legend.push_back({Sample::None,
                              ink,
                              Stroke::Solid,
                              {"J < 0 with an odd side: no", "exact curve for the torus"}});
        if (!infinite.points.empty())
            legend.push_back(
                {Sample::Line, infiniteColour, Stroke::Dashed, {"Onsager: infinite lattice"}});
        if (tc) legend.push_back({Sample::TcLine, tcColour, Stroke::Dotted, {tcText}});
        legend.insert(legend.end(), notes.begin(), notes.end());
        return legend;
    };

    // Magnetization.
    {
        const Frame f{plotLeft,        titleHeight + axisLabelGap, plotWidth, plotHeight, xAxis,
                      {-1.1, 1.1, 0.5}};
        addAxes(scene, f, "m: magnetization per spin", true);
        addCriticalLine(scene, f, tc);
        addClippedCurve(scene, f, yangUp);
        addClippedCurve(scene, f, yangDown);
        std::vector<RunPoint> points;
        for (const ReportRow* r : shown) {
            const RunSummary& s = r->record.summary;
            points.push_back(
                {s.temperature, s.meanMagnetization, s.magnetizationSpread, s.field != 0.0});
        }
        addRunPoints(scene, f, points);
        std::vector<LegendEntry> legend{
            {Sample::Run, runColour, Stroke::Solid, {"runs: <m> +/- spread"}}};
        if (anyInField) legend.push_back(fieldEntry);
        if (!yangUp.points.empty())
            legend.push_back(
                {Sample::Line, infiniteColour, Stroke::Dashed, {"Yang: +/-m0, infinite lattice"}});
        else if (anyZeroField && setup.coupling < 0)
            legend.push_back({Sample::None,
                              ink,
                              Stroke::Solid,
                              {"J < 0: no exact curve for m", "(the order is staggered)"}});
        if (tc) legend.push_back({Sample::TcLine, tcColour, Stroke::Dotted, {tcText}});
        legend.insert(legend.end(), notes.begin(), notes.end());
        addLegend(scene, f.top, legend);
    }

    // Energy.
    {
        double low = std::numeric_limits<double>::infinity(), high = -low;
        for (const ReportRow* r : shown) {
            const RunSummary& s = r->record.summary;
            low = std::min(low, s.meanEnergy - s.energySpread);
            high = std::max(high, s.meanEnergy + s.energySpread);
        }
        for (const Curve* c : {&torusEnergy, &infiniteEnergy})
            for (const Point& p : c->points)
                low = std::min(low, p.y), high = std::max(high, p.y);
        if (!(low <= high)) low = -2.0, high = 0.0;
        const double margin = 0.03 * (high - low);
        low -= margin;
        high += margin;
        const Frame f{plotLeft,  titleHeight + panelHeight + axisLabelGap,
                      plotWidth, plotHeight,
                      xAxis,     snappedAxis(low, high, 6)};
        addAxes(scene, f, "e: energy per spin", true);
        addCriticalLine(scene, f, tc);
        // The infinite lattice's dashes over the torus's line, so that both show where
        // they agree.
        addClippedCurve(scene, f, torusEnergy);
        addClippedCurve(scene, f, infiniteEnergy);
        std::vector<RunPoint> points;
        for (const ReportRow* r : shown) {
            const RunSummary& s = r->record.summary;
            points.push_back({s.temperature, s.meanEnergy, s.energySpread, s.field != 0.0});
        }
        addRunPoints(scene, f, points);
        addLegend(scene, f.top,
                  energyLegend(Sample::Run, "runs: <e> +/- spread", torusEnergy, infiniteEnergy));
    }

    // Specific heat: the infinite lattice's diverges at T_c, so the scale follows the
    // runs and the finite torus only.
    {
        double high = 0.0;
        for (const ReportRow* r : shown)
            if (r->specificHeat) high = std::max(high, *r->specificHeat);
        for (const Point& p : torusHeat.points)
            high = std::max(high, p.y);
        if (torusHeat.points.empty() && high == 0.0)
            for (const Point& p : infiniteHeat.points)
                if (std::isfinite(p.y)) high = std::max(high, std::min(p.y, 3.0));
        if (!(high > 0.0)) high = 1.0;
        const Frame f{plotLeft,  titleHeight + 2 * panelHeight + axisLabelGap,
                      plotWidth, plotHeight,
                      xAxis,     snappedAxis(0.0, high * 1.08, 6)};
        addAxes(scene, f, "c: specific heat per spin", true);
        addCriticalLine(scene, f, tc);
        addClippedCurve(scene, f, torusHeat);
        addClippedCurve(scene, f, infiniteHeat);
        std::vector<RunPoint> points;
        for (const ReportRow* r : shown)
            if (r->specificHeat)
                points.push_back({r->record.summary.temperature, *r->specificHeat, std::nullopt,
                                  r->record.summary.field != 0.0});
        addRunPoints(scene, f, points);
        addLegend(scene, f.top,
                  energyLegend(Sample::RunWithoutBar, "runs: N spread(e)^2 / T^2", torusHeat,
                               infiniteHeat));
    }
    return scene;
}

} // namespace ferokin::report
