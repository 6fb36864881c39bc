/*
 * Turns values into drawing shapes appended to a Scene, which a renderer paints in that order, so
 * later shapes cover earlier ones. An axis from snappedAxis or logarithmicAxis goes into a Frame,
 * and the drawing functions map values to pixels through Frame::px and Frame::py. Curves and error
 * bars are cut at the frame, and markers outside it are dropped. The scene is the one state
 * carried from call to call, so addAxes has to come before the data if its grid is to lie beneath
 * them.
 */
#include "report/plot_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "screen/line_clipping.h"

namespace ferokin::report {
namespace {

constexpr Colour frameColour{70, 70, 70};
constexpr Colour gridColour{228, 228, 228};

// 1, 2, 2.5 or 5 times a power of ten, the smallest not below `raw`.
double niceStep(double raw) {
    // `raw` must be above 0 for its logarithm. For 0.03 the power is 0.01 and the step 0.05; the
    // small tolerance keeps a raw step of 0.2 from moving up to 0.25 through rounding.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double f : {1.0, 2.0, 2.5, 5.0})
        if (f * power >= raw * (1.0 - 1e-9)) return f * power;
    // Reached when `raw` is more than 5 times the power, as 0.07 is, which gives 0.1.
    return 10.0 * power;
}

// The fewest decimals that show the step exactly, at most 8: the step is scaled by ten until it is
// whole to within 1e-6. A step of 0.25 gives 2.5, then 25, so 2 decimals.
int tickDecimals(double step) {
    int decimals = 0;
    while (decimals < 8 && std::abs(step * std::pow(10.0, decimals) -
                                    std::round(step * std::pow(10.0, decimals))) > 1e-6)
        ++decimals;
    return decimals;
}

// The part of a -> b inside the frame, if any.
bool clipToFrame(const Frame& f, Point& a, Point& b) {
    // The clipping works on a copy, so `a` and `b` keep their values when nothing of the segment
    // is inside.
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

// Where a value lies along the axis: 0 at `low`, 1 at `high`, and beyond these for values outside,
// since nothing is clamped here. The two limits must differ.
double position(const Axis& a, double v) {
    const double at = a.logarithmic ? std::log(v) : v;
    return (at - a.low) / (a.high - a.low);
}

// A mark in the axis's own values, not logarithms, with the text drawn beside it.
struct Tick {
    double value;
    std::string label;
};

// The marks where the axis has them; else a linear axis's multiples of its step, a
// logarithmic one's 1, 2 and 5 times the powers of ten, or every whole multiple of
// them on a range too short for those.
std::vector<Tick> ticks(const Axis& a) {
    std::vector<Tick> result;
    if (!a.marks.empty()) {
        for (double v : a.marks) {
            char text[32];
            std::snprintf(text, sizeof text, "%g", v);
            result.push_back({v, text});
        }
        return result;
    }
    // Ticks are whole multiples k of the step, so rounding errors do not add up along the axis.
    // From 1.0 to 3.0 with step 0.5, k runs from 2 to 6. The tolerance keeps a tick that falls on
    // a limit, and at most 100 ticks are made.
    if (!a.logarithmic) {
        const int decimals = tickDecimals(a.step);
        const long first = std::lround(std::ceil(a.low / a.step - 1e-9));
        const long last = std::lround(std::floor(a.high / a.step + 1e-9));
        for (long k = first; k <= last && k - first < 100; ++k)
            result.push_back({static_cast<double>(k) * a.step,
                              formatted(static_cast<double>(k) * a.step, decimals)});
        return result;
    }
    // Collects the given mantissas times each power of ten that the axis touches, dropping values
    // outside its limits. The limit of 40 is tested once per power, so the last power may run a
    // little past it.
    const auto within = [&](const std::vector<double>& mantissas) {
        std::vector<Tick> found;
        const int lowPower = static_cast<int>(std::floor(a.low / std::log(10.0)));
        const int highPower = static_cast<int>(std::ceil(a.high / std::log(10.0)));
        for (int p = lowPower; p <= highPower && found.size() < 40; ++p)
            for (double mantissa : mantissas) {
                const double v = mantissa * std::pow(10.0, p);
                if (std::log(v) < a.low - 1e-9 || std::log(v) > a.high + 1e-9) continue;
                char text[32];
                std::snprintf(text, sizeof text, "%g", v);
                found.push_back({v, text});
            }
        return found;
    };
    result = within({1.0, 2.0, 5.0});
    // Limits around 30 and 40 hold no 1, 2 or 5 times a power of ten, so the ticks become 30 and
    // 40.
    if (result.size() < 3) result = within({1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0});
    return result;
}

} // namespace

Axis snappedAxis(double low, double high, int ticks) {
    // Equal limits would give a zero step, so they are moved apart by 5 percent of the value, at
    // least 0.05: 2 becomes 1.9 to 2.1.
    if (!(high > low)) {
        const double half = std::max(std::abs(low) * 0.05, 0.05);
        low -= half;
        high += half;
    }
    const double step = niceStep((high - low) / ticks);
    // The limits snap outward to fifths of a step. For data from 1.03 to 2.98 and 5 ticks, the raw
    // step 0.39 becomes 0.5, the fifth is 0.1, and the axis runs from 1.0 to 3.0.
    const double fine = step / 5.0;
    return {std::floor(low / fine + 1e-9) * fine,
            std::ceil(high / fine - 1e-9) * fine,
            step,
            false,
            {}};
}

// Both values must be above 0. Equal ones are spread by 0.5 in the logarithm on either side, a
// factor of about 1.65, so that position never divides by zero. The step stays 0, as ticks does
// not read it on a logarithmic axis.
Axis logarithmicAxis(double smallest, double largest) {
    double low = std::log(smallest), high = std::log(largest);
    if (!(high > low)) low -= 0.5, high += 0.5;
    const double margin = 0.1 * (high - low);
    return {low - margin, high + margin, 0.0, true, {}};
}

std::string formatted(double value, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string s = text;
    // The test is made on the text because the sign can outlive rounding: -0.04 with one decimal
    // prints as "-0.0" and leaves here as "0.0".
    if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') s.erase(0, 1); // no "-0.0"
    return s;
}

double Frame::px(double v) const {
    return left + position(x, v) * width;
}

// Subtracted from the bottom edge, because larger values go up while pixel y grows downward.
double Frame::py(double v) const {
    return top + height - position(y, v) * height;
}

// Joins consecutive clipped segments into one polyline for as long as they touch, so that dashes
// run on across the curve's points. A curve of fewer than two points draws nothing.
void addClippedCurve(Scene& scene, const Frame& f, const Curve& curve) {
    Polyline piece{{}, curve.colour, curve.width, curve.stroke};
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
        // A start away from the last end means the curve left the frame and came back elsewhere;
        // without a new piece a false line would join the two places.
        if (piece.points.empty() ||
            std::hypot(piece.points.back().x - a.x, piece.points.back().y - a.y) > 1e-6) {
            flush();
            piece.points.push_back(a);
        }
        piece.points.push_back(b);
    }
    flush();
}

void addRunPoints(Scene& scene, const Frame& f, const std::vector<RunPoint>& points) {
    for (const RunPoint& p : points) {
        const double x = f.px(p.x);
        // On a logarithmic axis a bar that reaches 0 or below goes to the frame's foot.
        const auto barEnd = [&](double v) {
            return f.y.logarithmic && !(v > 0.0) ? f.bottom() + 1e5 : f.py(v);
        };
        // The bar is handled apart from the marker, so its visible part is drawn even when the
        // value itself lies outside the frame. It is added first, and the marker then covers it.
        if (p.error && *p.error > 0.0) {
            Point a{x, barEnd(p.value - *p.error)}, b{x, barEnd(p.value + *p.error)};
            if (clipToFrame(f, a, b)) {
                scene.shapes.emplace_back(Polyline{{a, b}, p.colour, 1.0, Stroke::Solid});
                // An end cut off at the frame gets no cross stroke, so a bar that runs on beyond
                // the frame does not look finished.
                for (const Point& end : {a, b})
                    if (end.y > f.top + 0.5 && end.y < f.bottom() - 0.5)
                        scene.shapes.emplace_back(Polyline{
                            {{x - 3.5, end.y}, {x + 3.5, end.y}}, p.colour, 1.0, Stroke::Solid});
            }
        }
        // Such a value has no place on a logarithmic axis, so it gets no marker.
        if (f.y.logarithmic && !(p.value > 0.0)) continue;
        const double y = f.py(p.value);
        if (y < f.top || y > f.bottom() || x < f.left || x > f.right()) continue;
        scene.shapes.emplace_back(Marker{{x, y}, p.shape, p.colour, markerRadius, p.filled});
    }
}

void addText(Scene& scene, double x, double y, const std::string& text, Anchor anchor,
             Colour colour, int scale) {
    scene.shapes.emplace_back(Text{{x, y}, text, colour, anchor, scale});
}

void addAxes(Scene& scene, const Frame& f, const std::string& quantity,
             const std::string& abscissa) {
    for (const Tick& t : ticks(f.x)) {
        // A line one pixel wide through a pixel's centre colours that column alone; at a whole
        // coordinate it would spread as two half-strength columns.
        const double x = std::round(f.px(t.value)) + 0.5;
        scene.shapes.emplace_back(
            Polyline{{{x, f.top}, {x, f.bottom()}}, gridColour, 1.0, Stroke::Solid});
        scene.shapes.emplace_back(
            Polyline{{{x, f.bottom()}, {x, f.bottom() + 5.0}}, frameColour, 1.0, Stroke::Solid});
        addText(scene, x, f.bottom() + 8.0, t.label, Anchor::Centre);
    }
    for (const Tick& t : ticks(f.y)) {
        const double y = std::round(f.py(t.value)) + 0.5;
        scene.shapes.emplace_back(
            Polyline{{{f.left, y}, {f.right(), y}}, gridColour, 1.0, Stroke::Solid});
        scene.shapes.emplace_back(
            Polyline{{{f.left - 5.0, y}, {f.left, y}}, frameColour, 1.0, Stroke::Solid});
        addText(scene, f.left - 8.0, y - 8.0, t.label, Anchor::Right);
    }
    // Added after the grid, so that the outline covers grid lines lying on the edge.
    scene.shapes.emplace_back(Box{f.left, f.top, f.right(), f.bottom(), frameColour, false});
    addText(scene, f.left, f.top - 24.0, quantity, Anchor::Left);
    if (!abscissa.empty())
        addText(scene, f.left + f.width / 2.0, f.bottom() + 28.0, abscissa, Anchor::Centre);
}

void addCriticalLine(Scene& scene, const Frame& f, std::optional<double> tc) {
    // T_c is compared with the limits as they stand, so the x axis is expected to be linear. A T_c
    // exactly on a limit is not drawn.
    if (!tc || *tc <= f.x.low || *tc >= f.x.high) return;
    const double x = f.px(*tc);
    scene.shapes.emplace_back(
        Polyline{{{x, f.top}, {x, f.bottom()}}, tcColour, 1.5, Stroke::Dotted});
    addText(scene, x + 4.0, f.top + 3.0, "Tc", Anchor::Left, tcColour);
}

// Stacks the entries downward from `top`, with each sample level with its entry's first line. A
// line takes 17 pixels and an entry 7 more, so one of two lines moves the next down by 41.
// `stroke` matters for Sample::Line alone, and TcLine ignores the entry's colour as well.
void addLegend(Scene& scene, double top, const std::vector<LegendEntry>& entries) {
    double y = top;
    for (const LegendEntry& e : entries) {
        const double cy = y + 8.0, x0 = legendLeft, x1 = legendLeft + 30.0;
        switch (e.sample) {
        case Sample::None:
            break;
        case Sample::Run:
            scene.shapes.emplace_back(Polyline{
                {{x0 + 15.0, cy - 7.0}, {x0 + 15.0, cy + 7.0}}, e.colour, 1.0, Stroke::Solid});
            scene.shapes.emplace_back(
                Marker{{x0 + 15.0, cy}, MarkerShape::Disc, e.colour, markerRadius, true});
            break;
        case Sample::RunWithoutBar:
            scene.shapes.emplace_back(
                Marker{{x0 + 15.0, cy}, MarkerShape::Disc, e.colour, markerRadius, true});
            break;
        case Sample::HollowRun:
            scene.shapes.emplace_back(Polyline{
                {{x0 + 15.0, cy - 7.0}, {x0 + 15.0, cy + 7.0}}, e.colour, 1.0, Stroke::Solid});
            scene.shapes.emplace_back(
                Marker{{x0 + 15.0, cy}, MarkerShape::Disc, e.colour, markerRadius, false});
            break;
        case Sample::FieldRun:
            scene.shapes.emplace_back(
                Marker{{x0 + 15.0, cy}, MarkerShape::Square, e.colour, markerRadius, true});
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

} // namespace ferokin::report
