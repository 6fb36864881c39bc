#pragma once
// The parts both report pictures are drawn with: a panel's frame with its axes (linear,
// or logarithmic with ticks at 1, 2 and 5 times a power of ten), curves cut at the
// frame, measured points with error bars, the legend to the right of the panel.
#include <optional>
#include <string>
#include <vector>

#include "report/scene.h"

namespace ferokin::report {

inline constexpr Colour paper{255, 255, 255};
inline constexpr Colour ink{30, 30, 30};
inline constexpr Colour tcColour{130, 130, 130};
inline constexpr Colour runColour{20, 20, 20};
inline constexpr Colour fieldRunColour{230, 110, 0};
inline constexpr Colour torusColour{21, 101, 192};
inline constexpr Colour infiniteColour{211, 47, 47};

inline constexpr double plotLeft = 84.0;
inline constexpr double plotWidth = 600.0;
inline constexpr double legendLeft = 712.0;
inline constexpr double pictureWidth = 1024.0;
inline constexpr double axisLabelGap = 30.0; // above the plot: the quantity's name
inline constexpr double plotHeight = 290.0;
inline constexpr double belowPlot = 52.0; // tick labels and the abscissa's name
inline constexpr double panelHeight = axisLabelGap + plotHeight + belowPlot;
inline constexpr double markerRadius = 3.5;

// On a logarithmic axis `low` and `high` are natural logarithms of the values.
struct Axis {
    double low;
    double high;
    double step; // between ticks, on a linear axis
    bool logarithmic = false;
    std::vector<double> marks; // the ticks, where given (the sizes of a scaling), else from step
};

// About `ticks` ticks over a range that reaches a fifth of a tick step beyond `low`
// and `high`, so that the data fill the frame.
Axis snappedAxis(double low, double high, int ticks);

// From the smallest to the largest value (above 0), a tenth of the range beyond each.
Axis logarithmicAxis(double smallest, double largest);

// The value with `decimals` decimals, never "-0.0".
std::string formatted(double value, int decimals);

struct Frame {
    double left, top, width, height;
    Axis x, y;
    // Pixel coordinates of a value, which on a logarithmic axis is the value itself,
    // not its logarithm.
    double px(double v) const;
    double py(double v) const;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
};

struct Curve {
    std::vector<Point> points; // in the axes' values
    Colour colour;
    Stroke stroke;
    double width = 2.0;
};

// The curve's pieces inside the frame; an infinite value reaches beyond it.
void addClippedCurve(Scene& scene, const Frame& f, const Curve& curve);

struct RunPoint {
    double x;
    double value;
    std::optional<double> error; // one standard error, drawn as an error bar
    Colour colour;
    MarkerShape shape;
    bool filled; // hollow: its error bar is not to be trusted
};

void addRunPoints(Scene& scene, const Frame& f, const std::vector<RunPoint>& points);

void addText(Scene& scene, double x, double y, const std::string& text, Anchor anchor,
             Colour colour = ink, int scale = 1);

// Grid, ticks and their labels, the frame, the quantity's name above it and
// `abscissa` below it.
void addAxes(Scene& scene, const Frame& f, const std::string& quantity,
             const std::string& abscissa);

// A dotted vertical line at T_c, labelled, where it lies inside the frame.
void addCriticalLine(Scene& scene, const Frame& f, std::optional<double> tc);

enum class Sample { None, Run, RunWithoutBar, HollowRun, FieldRun, Line, TcLine };

struct LegendEntry {
    Sample sample;
    Colour colour;
    Stroke stroke;
    std::vector<std::string> lines;
};

void addLegend(Scene& scene, double top, const std::vector<LegendEntry>& entries);

} // namespace ferokin::report
