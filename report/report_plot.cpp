/*
 * Lays out the picture of a scan: a title and a column of four or five panels, each with measured
 * points, a legend and, where they exist, exact curves, over a common temperature axis.
 * buildReportScene picks the rows that can be plotted, gathers in a ScanView what the panels
 * share, and has reportPanels describe the panels as data. addPanel then draws one description at
 * a time: it collects points and curves, lets them choose the value axis, draws, and builds the
 * legend. The ScanView must be complete before the first addPanel call, and it points into the
 * caller's rows.
 */
#include "report/report_plot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>

#include "report/plot_frame.h"

namespace ferokin::report {
namespace {

// Height kept free above the panels for the title at 12 and the two lines of text at 48 and 66.
constexpr double titleHeight = 88.0;

// The points and torus curves of each lattice when there are several; the first is
// the one lattice's points' colour when there is one.
constexpr Colour sizeColours[] = {{20, 20, 20},  {21, 101, 192}, {46, 125, 50}, {142, 36, 170},
                                  {239, 108, 0}, {0, 131, 143},  {121, 85, 72}, {194, 24, 91}};

// Temperatures at which the curves are drawn: even steps, and points closing in on
// T_c from both sides, where the curves turn sharply.
std::vector<double> curveTemperatures(const Axis& x, std::optional<double> tc) {
    std::vector<double> ts;
    const int steps = 700;
    for (int i = 0; i <= steps; ++i)
        ts.push_back(x.low + (x.high - x.low) * i / steps);
    if (tc && *tc > x.low && *tc < x.high) {
        // d halves from 0.01 for as long as it stays above 1e-9, which gives 24 values and so 48
        // temperatures around T_c. With T_c itself and the 701 even steps that makes 750 before
        // the filter below.
        for (double d = 1e-2; d > 1e-9; d /= 2.0) {
            ts.push_back(*tc * (1.0 - d));
            ts.push_back(*tc * (1.0 + d));
        }
        ts.push_back(*tc);
    }
    // The padding can carry the axis to 0 or below: a lone point at T = 0.03 asks for a start at
    // -0.02. The points around T_c can also fall past either end. Sorting then merges the two
    // groups into one rising order for the curve.
    std::erase_if(ts, [&](double t) { return !(t > 0.0) || t < x.low || t > x.high; });
    std::sort(ts.begin(), ts.end());
    return ts;
}

std::string latticeName(const LatticeSize& s) {
    return std::to_string(s.width) + " x " + std::to_string(s.height);
}

// The exact values of one lattice at one temperature, computed once and read by the panels through
// their member pointers.
struct ExactSample {
    double temperature;
    ExactValues values;
};

using ExactMember = std::optional<double> ExactValues::*;

// Picks one quantity out of the samples. Temperatures without a value are left out, and a null
// `member` gives a curve without points, which addPanel would not draw.
Curve sampledCurve(const std::vector<ExactSample>& samples, ExactMember member, bool negated,
                   Colour colour, Stroke stroke) {
    Curve curve{{}, colour, stroke};
    if (!member) return curve;
    for (const ExactSample& s : samples)
        if (const std::optional<double>& v = s.values.*member)
            curve.points.push_back({s.temperature, negated ? -*v : *v});
    return curve;
}

// One lattice of the scan as every panel draws it.
struct SizeView {
    LatticeSize size;
    Colour colour;
    std::vector<ExactSample> exact; // empty when none of its points is in zero field
};

// What every panel shows alike.
struct ScanView {
    // Pointers into the caller's rows, which must outlive this view.
    std::vector<const ReportRow*> shown;
    std::vector<SizeView> sizes;
    Axis temperatureAxis;
    std::vector<double> tcs;                    // of each coupling's ferro- or antiferromagnet
    std::vector<LegendEntry> legendAfterRuns;   // single records, points in a field, short blocks
    std::vector<LegendEntry> legendAfterCurves; // T_c and why curves are missing
    // True when a lattice with J < 0 has a point in zero field; addPanel needs it to explain a
    // missing exact curve.
    bool negativeJInZeroField;
};

using Value = std::optional<Estimate> (*)(const ReportRow&);

// The five accessors share one signature so that a Panel can hold any of them as its `value`. A
// row always has a magnetization, so this one never returns an empty optional.
std::optional<Estimate> magnetizationOf(const ReportRow& r) {
    return r.magnetization;
}
std::optional<Estimate> energyOf(const ReportRow& r) {
    return r.energy;
}
std::optional<Estimate> specificHeatOf(const ReportRow& r) {
    return r.specificHeat;
}
std::optional<Estimate> susceptibilityOf(const ReportRow& r) {
    return r.susceptibility;
}
// Empty for a row without a cumulant; addPanel then draws no point for it.
std::optional<Estimate> binderOf(const ReportRow& r) {
    return r.binder;
}

// Also handed to the axis functions, so that a scale can follow the curves as well as the points.
struct PanelCurves {
    std::vector<Curve> torus;    // one per lattice
    std::vector<Curve> infinite; // one per coupling, the branch at -m0 after them
};

using ValueAxis = Axis (*)(const std::vector<RunPoint>&, const PanelCurves&);

// m lies within [-1, 1] whatever the scan.
Axis signedMagnetizationAxis(const std::vector<RunPoint>&, const PanelCurves&) {
    // The extra tenth at each end leaves room for markers at m = 1 and m = -1.
    return {-1.1, 1.1, 0.5, false, {}};
}

// |m| (and m in a positive field) within [0, 1]: the lower half would stay empty.
Axis magnetizationAxis(const std::vector<RunPoint>&, const PanelCurves&) {
    return {-0.05, 1.05, 0.2, false, {}};
}

Axis spanningAxis(const std::vector<RunPoint>& runs, const PanelCurves& curves) {
    // The limits start crossed, low above high, so that the first value sets both and an empty
    // panel can be told from a full one.
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (const RunPoint& r : runs) {
        low = std::min(low, r.value - r.error.value_or(0.0));
        high = std::max(high, r.value + r.error.value_or(0.0));
    }
    for (const std::vector<Curve>* set : {&curves.torus, &curves.infinite})
        for (const Curve& c : *set)
            for (const Point& p : c.points)
                low = std::min(low, p.y), high = std::max(high, p.y);
    // Still crossed when there is neither a point nor a curve. The fallback gives a margin of 0.03
    // * 2 = 0.06, so the axis is asked for from -2.06 to 0.06.
    if (!(low <= high)) low = -2.0, high = 0.0;
    const double margin = 0.03 * (high - low);
    return snappedAxis(low - margin, high + margin, 6);
}

// From 0, for the specific heat and the susceptibility. The infinite lattice's
// specific heat diverges at T_c, so the scale follows the points with their error
// bars and the finite tori only, and the infinite lattice, cut off, only when they
// give none.
Axis fromZeroAxis(const std::vector<RunPoint>& runs, const PanelCurves& curves) {
    double high = 0.0;
    bool anyTorus = false;
    for (const RunPoint& r : runs)
        high = std::max(high, r.value + r.error.value_or(0.0));
    for (const Curve& c : curves.torus)
        for (const Point& p : c.points)
            high = std::max(high, p.y), anyTorus = true;
    // With no torus curve and no point reaching above 0, the infinite curve sets the scale. Its
    // values are capped at 3 so that the peak at T_c does not flatten the rest: a curve reaching 5
    // gives high = 3 and an axis asked for up to 3.24.
    if (!anyTorus && high == 0.0)
        for (const Curve& c : curves.infinite)
            for (const Point& p : c.points)
                if (std::isfinite(p.y)) high = std::max(high, std::min(p.y, 3.0));
    // Nothing above 0 was found, but the axis still needs some height.
    if (!(high > 0.0)) high = 1.0;
    // Eight per cent of headroom above the highest value or bar end: 2.0 asks for 2.16.
    return snappedAxis(0.0, high * 1.08, 6);
}

// U lies between 0 (Gaussian fluctuations) and 2/3 (two sharp peaks at +-m), up to
// the noise of its points.
Axis binderAxis(const std::vector<RunPoint>& runs, const PanelCurves&) {
    // Starting from 0 and 2/3 keeps both limits in view whatever the points are; noise can only
    // widen the range. With no point beyond them the axis is asked for from -0.02 to about 0.687.
    double low = 0.0, high = 2.0 / 3.0;
    for (const RunPoint& r : runs) {
        low = std::min(low, r.value - r.error.value_or(0.0));
        high = std::max(high, r.value + r.error.value_or(0.0));
    }
    return snappedAxis(low - 0.02, high + 0.02, 6);
}

// The panels differ only in these fields, so that a change to how a panel is drawn
// reaches all of them alike.
struct Panel {
    std::string quantity;
    Value value;
    // Lines of the points' entry at the head of the legend, to which addPanel may add one about
    // small error bars.
    std::vector<std::string> runLegend;
    ExactMember torus;    // the finite torus's exact value, or nullptr
    ExactMember infinite; // the infinite lattice's, or nullptr
    std::string infiniteLegend;
    // Takes the place of the infinite curve's legend entry when no such curve was drawn and the
    // scan has J < 0 in zero field; empty when the panel has nothing to explain.
    std::vector<std::string> infiniteMissingForNegativeJ;
    bool bothSigns; // the infinite curve at +- its value (Yang's m0 in a negative field)
    std::vector<std::string> note; // in the legend after the curves
    ValueAxis valueAxis;
};

// Which estimators the points of the scan come from, for the panels' words.
struct Kinds {
    bool traceInZeroField = false;   // |m| as each block's |<m>|, chi the block estimate
    bool momentsInZeroField = false; // <|m|> and the connected chi
    bool binder = false;             // some point has U
    // Set by a single m below 0. It widens the axis to -1.1 and adds the mirrored branch of m0.
    bool signedMagnetization = false;
};

// Describes the panels in the order in which they stand on the page. The one for U comes last and
// only when a point has it, so a scan without it gets four panels.
std::vector<Panel> reportPanels(const Kinds& k) {
    const bool both = k.traceInZeroField && k.momentsInZeroField;
    const std::string mQuantity =
        "m: magnetization per spin; in zero field " +
        std::string(both ? "<|m|> (from trace.out each block's |<m>|)"
                         : (k.traceInZeroField ? "|m|: each block's |<m>|" : "<|m|>")) +
        "; in a field <m>";
    std::vector<std::string> mLegend;
    if (k.traceInZeroField) mLegend.push_back("mean of the blocks' |<m>|");
    // The second condition keeps a description of the points in the legend when neither kind has a
    // point in zero field, as in a scan made wholly in a field.
    if (k.momentsInZeroField || !k.traceInZeroField) mLegend.push_back("mean over all samples");
    mLegend.push_back("+/- standard error");
    // Without a zero-field point from trace.out the wording falls to the connected form, also when
    // the scan has no point in zero field at all.
    const std::string chiQuantity =
        both ? "chi: susceptibility per spin, N var(|m|) / T; the block estimate from trace.out"
        : k.traceInZeroField ? "chi (block estimate): susceptibility per spin, N var(m) / T"
                             : "chi: connected susceptibility per spin, N (<m^2> - <|m|>^2) / T";
    std::vector<std::string> chiLegend;
    if (k.traceInZeroField) {
        chiLegend.push_back("block estimate: var(m)");
        chiLegend.push_back("with each block's |<m>|");
    }
    if (k.momentsInZeroField || !k.traceInZeroField) chiLegend.push_back("connected, all samples");
    chiLegend.push_back("+/- jackknife error");

    // The initialisers go by the order of Panel's fields, so a field added in the middle must be
    // given a value at the same place in each entry, the one for U below included.
    std::vector<Panel> panels{
        {mQuantity,
         magnetizationOf,
         mLegend,
         nullptr,
         &ExactValues::magnetization,
         k.signedMagnetization ? "Yang: +/-m0, infinite lattice" : "Yang: m0, infinite lattice",
         {"J < 0: no exact curve for m", "(the order is staggered)"},
         k.signedMagnetization,
         {},
         k.signedMagnetization ? signedMagnetizationAxis : magnetizationAxis},
        {"e: energy per spin",
         energyOf,
         {"mean of the blocks' <e>", "+/- standard error"},
         &ExactValues::torusEnergy,
         &ExactValues::infiniteEnergy,
         "Onsager: infinite lattice",
         {},
         false,
         {},
         spanningAxis},
        {"c: specific heat per spin, N var(e) / T^2",
         specificHeatOf,
         {"var(e) pooled over the blocks", "+/- jackknife error"},
         &ExactValues::torusSpecificHeat,
         &ExactValues::infiniteSpecificHeat,
         "Onsager: infinite lattice",
         {},
         false,
         {},
         fromZeroAxis},
        {chiQuantity,
         susceptibilityOf,
         chiLegend,
         nullptr,
         nullptr,
         "",
         {},
         false,
         {"no exact curve: chi has no", "closed form"},
         fromZeroAxis},
    };
    if (k.binder)
        panels.push_back({"U: Binder cumulant, 1 - <m^4> / (3 <m^2>^2)",
                          binderOf,
                          {"moments pooled over", "the blocks", "+/- jackknife error"},
                          nullptr,
                          nullptr,
                          "",
                          {},
                          false,
                          {"no exact curve; U tends to", "2/3 below Tc, 0 above"},
                          binderAxis});
    return panels;
}

// Draws one panel with the upper edge of its plot frame at `top`. The value axis depends on the
// points and curves, so both are gathered before the frame is made. The run points are added after
// the curves and critical lines.
void addPanel(Scene& scene, const Panel& panel, double top, const ScanView& view) {
    const bool several = view.sizes.size() > 1;
    std::vector<RunPoint> points;
    for (const ReportRow* r : view.shown) {
        const std::optional<Estimate> v = panel.value(*r);
        if (!v) continue;
        // buildReportScene puts the size of each shown row into view.sizes, so the search finds an
        // entry and the iterator is used without comparing it with end. A change to how the sizes
        // are gathered must keep this.
        const auto size = std::find_if(view.sizes.begin(), view.sizes.end(),
                                       [&](const SizeView& s) { return s.size == r->size; });
        const bool inField = r->field != 0.0;
        // With several lattices the colour tells them apart, and a point in a field is known by
        // its square alone. With one lattice it has a colour of its own as well.
        const Colour colour = several ? size->colour : (inField ? fieldRunColour : runColour);
        points.push_back({r->temperature, v->value, v->error, colour,
                          inField ? MarkerShape::Square : MarkerShape::Disc, !r->shortBlocks});
    }
    PanelCurves curves;
    std::set<int> drawnCouplings;
    bool torusMissing = false, infiniteMissing = false;
    for (const SizeView& s : view.sizes) {
        if (panel.torus) {
            Curve c = sampledCurve(s.exact, panel.torus, false, several ? s.colour : torusColour,
                                   Stroke::Solid);
            // Missing means that temperatures were sampled but none gave a value. A lattice
            // without a point in zero field has no samples and does not count.
            torusMissing |= !s.exact.empty() && c.points.empty();
            if (!c.points.empty()) curves.torus.push_back(std::move(c));
        }
        // The infinite lattice is the same for every side: one curve per coupling.
        if (panel.infinite && !s.exact.empty() && drawnCouplings.insert(s.size.coupling).second) {
            // The insert stands last in the condition, so a lattice without samples does not use
            // up its coupling. If 8 x 8 has points only in a field and 16 x 16 has some in zero
            // field, both at J = 1, the curve still comes from 16 x 16.
            Curve c = sampledCurve(s.exact, panel.infinite, false, infiniteColour, Stroke::Dashed);
            infiniteMissing |= c.points.empty();
            if (!c.points.empty()) curves.infinite.push_back(std::move(c));
            if (panel.bothSigns) {
                Curve lower =
                    sampledCurve(s.exact, panel.infinite, true, infiniteColour, Stroke::Dashed);
                if (!lower.points.empty()) curves.infinite.push_back(std::move(lower));
            }
        }
    }
    const Frame f{plotLeft,
                  top,
                  plotWidth,
                  plotHeight,
                  view.temperatureAxis,
                  panel.valueAxis(points, curves)};
    addAxes(scene, f, panel.quantity, "temperature T");
    for (double tc : view.tcs)
        addCriticalLine(scene, f, tc);
    // The tori first, so that the infinite lattice's dashes lie over them and show
    // where they agree.
    for (const std::vector<Curve>* set : {&curves.torus, &curves.infinite})
        for (const Curve& c : *set)
            addClippedCurve(scene, f, c);
    addRunPoints(scene, f, points);

    // The first entry stands for the runs; the line about small bars goes into it before the
    // shared entries follow.
    std::vector<LegendEntry> legend{{Sample::Run, runColour, Stroke::Solid, panel.runLegend}};
    // A student looking for the bars should learn that they are there, only small.
    const auto barLength = [&](const RunPoint& p) {
        // Length of the bar on one side of its point, in the picture's units: an error of 0.01 on
        // an axis spanning 1.1 and drawn 220 high gives 2. A point without an error counts as 0.
        return p.error ? *p.error / (f.y.high - f.y.low) * f.height : 0.0;
    };
    // The remark needs at least one bar and none longer than the marker's radius, so a panel whose
    // points have no errors does not speak of hidden bars.
    if (std::any_of(points.begin(), points.end(),
                    [&](const RunPoint& p) { return barLength(p) > 0.0; }) &&
        std::none_of(points.begin(), points.end(),
                     [&](const RunPoint& p) { return barLength(p) > markerRadius; }))
        legend.front().lines.push_back("(each within its dot)");
    legend.insert(legend.end(), view.legendAfterRuns.begin(), view.legendAfterRuns.end());
    if (several) {
        for (const SizeView& s : view.sizes) {
            // The torus is named only when this panel has an exact value for the lattice at some
            // temperature; otherwise the colour stands for points alone.
            const bool torus =
                panel.torus &&
                std::any_of(s.exact.begin(), s.exact.end(), [&](const ExactSample& e) {
                    return (e.values.*panel.torus).has_value();
                });
            legend.push_back(
                {Sample::Line,
                 s.colour,
                 Stroke::Solid,
                 {latticeName(s.size) + (torus ? ": points, Kaufman torus" : ": points")}});
        }
    } else if (!curves.torus.empty()) {
        legend.push_back({Sample::Line,
                          torusColour,
                          Stroke::Solid,
                          {"Kaufman: " + latticeName(view.sizes.front().size) + " torus"}});
    }
    // The text gives J < 0 as the reason, so it also requires such a lattice with a point in zero
    // field.
    if (torusMissing && view.negativeJInZeroField)
        legend.push_back({Sample::None,
                          ink,
                          Stroke::Solid,
                          {"J < 0 with an odd side: no", "exact curve for the torus"}});
    // One entry serves the curves of several couplings and the mirrored branch, as they share
    // colour and dashes. The explanation of a missing curve appears only when none was drawn at
    // all.
    if (!curves.infinite.empty())
        legend.push_back({Sample::Line, infiniteColour, Stroke::Dashed, {panel.infiniteLegend}});
    else if (infiniteMissing && view.negativeJInZeroField &&
             !panel.infiniteMissingForNegativeJ.empty())
        legend.push_back({Sample::None, ink, Stroke::Solid, panel.infiniteMissingForNegativeJ});
    if (!panel.note.empty()) legend.push_back({Sample::None, ink, Stroke::Solid, panel.note});
    legend.insert(legend.end(), view.legendAfterCurves.begin(), view.legendAfterCurves.end());
    addLegend(scene, f.top, legend);
}

// "16 x 16 torus", "16 x 16 and 32 x 32 tori", "8 x 8, 16 x 16 and 32 x 32 tori".
std::string sizesText(const std::vector<SizeView>& sizes) {
    if (sizes.size() == 1) return latticeName(sizes.front().size) + " torus";
    std::string text;
    for (std::size_t k = 0; k < sizes.size(); ++k) {
        if (k > 0) text += k + 1 == sizes.size() ? " and " : ", ";
        text += latticeName(sizes[k].size);
    }
    return text + " tori";
}

std::string couplingsText(const std::vector<SizeView>& sizes) {
    // A set, so that a coupling shared by several lattices is named once and the values rise:
    // lattices with J = 1, -1 and 1 give "J = -1, 1".
    std::set<int> couplings;
    for (const SizeView& s : sizes)
        couplings.insert(s.size.coupling);
    std::string text = "J = ";
    for (int j : couplings) {
        // The prefix is 4 characters long, so a longer text already holds a number and needs a
        // comma.
        if (text.size() > 4) text += ", ";
        text += std::to_string(j);
    }
    return text;
}

} // namespace

// The order of the steps matters: the lattices and the temperature range come from the shown rows,
// the exact samples need both, and the flags and legend entries that look at the samples come
// after them.
Scene buildReportScene(const std::vector<ReportRow>& rows, const ScanCounts& counts) {
    ScanView view{};
    // A temperature that is NaN, infinite or not above 0 would spoil the range of the axis, so its
    // row is kept out of everything drawn from `shown`.
    for (const ReportRow& row : rows)
        if (row.temperature > 0.0 && std::isfinite(row.temperature)) view.shown.push_back(&row);
    const std::vector<const ReportRow*>& shown = view.shown;
    // False for an empty list, so a scan with nothing to show sets none of the flags below.
    const auto any = [&](auto predicate) {
        return std::any_of(shown.begin(), shown.end(), predicate);
    };
    Kinds kinds;
    kinds.traceInZeroField =
        any([](const ReportRow* r) { return r->field == 0.0 && !r->fromMoments; });
    kinds.momentsInZeroField =
        any([](const ReportRow* r) { return r->field == 0.0 && r->fromMoments; });
    kinds.binder = any([](const ReportRow* r) { return r->binder.has_value(); });
    kinds.signedMagnetization =
        any([](const ReportRow* r) { return r->magnetization.value < 0.0; });
    const bool anyInField = any([](const ReportRow* r) { return r->field != 0.0; });
    const bool anyZeroField = any([](const ReportRow* r) { return r->field == 0.0; });
    const bool anySingleBlock = any([](const ReportRow* r) { return r->blocks == 1; });
    const bool anyShort = any([](const ReportRow* r) { return r->shortBlocks; });
    const bool anyMoments = any([](const ReportRow* r) { return r->fromMoments; });

    std::set<LatticeSize> sizes;
    for (const ReportRow* r : shown)
        sizes.insert(r->size);
    // With no row to show, the sizes of the rows left out still serve the subtitle above the empty
    // panels.
    if (sizes.empty())
        for (const ReportRow& r : rows)
            sizes.insert(r.size);
    // Colours follow the sorted order of the lattices and repeat after the eighth: the ninth has
    // the first colour again.
    for (const LatticeSize& s : sizes)
        view.sizes.push_back({s, sizeColours[view.sizes.size() % std::size(sizeColours)], {}});

    const std::vector<Panel> panels = reportPanels(kinds);
    // The height grows with the number of panels, and the last 8 leave a margin at the foot.
    Scene scene{
        static_cast<int>(pictureWidth),
        static_cast<int>(titleHeight + static_cast<double>(panels.size()) * panelHeight + 8.0),
        paper,
        {}};
    addText(scene, plotLeft, 12.0, "ferokin temperature scan", Anchor::Left, ink, 2);
    addText(scene, plotLeft, 48.0,
            sizesText(view.sizes) + ", " + couplingsText(view.sizes) + ", " +
                std::to_string(shown.size()) + (shown.size() == 1 ? " point" : " points") +
                " from " + std::to_string(counts.blocks) + " " + counts.source +
                (counts.leftOut.empty() ? "" : " " + counts.leftOut),
            Anchor::Left);
    addText(scene, plotLeft, 66.0,
            anyMoments ? "the runs at one lattice, T and H are blocks, weighed by their "
                         "measurements; error bars: one standard error"
            : view.sizes.size() > 1
                ? "the records of one lattice at one T and H are blocks of one measurement; "
                  "error bars: one standard error"
                : "the records at one T and H are blocks of one measurement; error bars: one "
                  "standard error",
            Anchor::Left);

    double tLow = std::numeric_limits<double>::infinity(), tHigh = -tLow;
    for (const ReportRow* r : shown) {
        tLow = std::min(tLow, r->temperature);
        tHigh = std::max(tHigh, r->temperature);
    }
    // Replaces the infinities left by an empty list, so that the panels still get a finite axis.
    if (shown.empty()) tLow = 1.0, tHigh = 4.0;
    // Four per cent of the range, but at least 0.05 so that a single temperature still spans an
    // axis: T = 2 alone asks for 1.95 to 2.05, a scan from 1 to 4 for 0.88 to 4.12.
    const double pad = std::max((tHigh - tLow) * 0.04, 0.05);
    view.temperatureAxis = snappedAxis(tLow - pad, tHigh + pad, 8);

    // The exact curves, in zero field, of each lattice where they apply at all.
    std::set<int> couplings;
    for (SizeView& s : view.sizes) {
        // The absolute value merges J = 1 and J = -1, which thus share one critical line and one
        // legend entry.
        if (s.size.coupling != 0) couplings.insert(std::abs(s.size.coupling));
        const bool zeroField =
            any([&](const ReportRow* r) { return r->size == s.size && r->field == 0.0; });
        // The samples stay empty here, and addPanel takes that as the sign to draw no exact curve
        // for this lattice.
        if (!zeroField) continue;
        // J = 0 has no T_c to crowd temperatures around, so only the even steps are sampled.
        const std::optional<double> tc = s.size.coupling != 0
                                             ? std::optional(criticalTemperature(s.size.coupling))
                                             : std::nullopt;
        for (double t : curveTemperatures(view.temperatureAxis, tc))
            s.exact.push_back(
                {t, exactValues(s.size.width, s.size.height, s.size.coupling, t, 0.0)});
    }
    for (int j : couplings)
        view.tcs.push_back(criticalTemperature(j));
    // Non-empty samples stand for a point in zero field on that lattice, so this must follow the
    // loop that fills them.
    view.negativeJInZeroField =
        anyZeroField && std::any_of(view.sizes.begin(), view.sizes.end(), [](const SizeView& s) {
            return s.size.coupling < 0 && !s.exact.empty();
        });

    if (anySingleBlock)
        view.legendAfterRuns.push_back({Sample::RunWithoutBar,
                                        runColour,
                                        Stroke::Solid,
                                        {"a single record at its T", "and H: no error bar"}});
    // Points take the field colour only when there is one lattice, and the legend's sample makes
    // the same choice.
    if (anyInField)
        view.legendAfterRuns.push_back({Sample::FieldRun,
                                        view.sizes.size() > 1 ? runColour : fieldRunColour,
                                        Stroke::Solid,
                                        {"point in a field H != 0:", "no exact value"}});
    if (anyShort)
        view.legendAfterRuns.push_back({Sample::HollowRun,
                                        runColour,
                                        Stroke::Solid,
                                        {"hollow: blocks shorter than", "15 tau_eff beyond chance,",
                                         "the error bar too small"}});
    for (double tc : view.tcs)
        view.legendAfterCurves.push_back({Sample::TcLine,
                                          tcColour,
                                          Stroke::Dotted,
                                          {"Tc = " + formatted(tc, 4) + ", infinite lattice"}});
    // A scan wholly in a field gets the first note; the one on J = 0 is tried only when that does
    // not apply.
    if (!shown.empty() && !anyZeroField)
        view.legendAfterCurves.push_back(
            {Sample::None, ink, Stroke::Solid, {"no point in zero field:", "no exact curve"}});
    else if (std::any_of(view.sizes.begin(), view.sizes.end(),
                         [](const SizeView& s) { return s.size.coupling == 0; }))
        view.legendAfterCurves.push_back(
            {Sample::None, ink, Stroke::Solid, {"J = 0: no exact curve"}});

    // The slots follow one another panelHeight apart, and each frame starts axisLabelGap below the
    // top of its slot: the first at 88 plus that gap.
    for (std::size_t i = 0; i < panels.size(); ++i)
        addPanel(scene, panels[i],
                 titleHeight + static_cast<double>(i) * panelHeight + axisLabelGap, view);
    return scene;
}

} // namespace ferokin::report
