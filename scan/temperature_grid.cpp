/*
 * Spreads a scan's temperatures by taking both ends through asinh, stepping evenly there and
 * coming back through sinh. The results are rounded to trace.out's decimals and then checked to
 * rise strictly; when they don't, the list is emptied and the error carries the reason.
 */
#include "scan/temperature_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "scan/autocorrelation_model.h"

namespace ferokin::scan {
namespace {

double roundToRecord(double temperature) {
    const double scale = std::pow(10.0, temperatureDecimals);
    // Dividing a whole number by 10000 gives the double nearest to the decimal, the same one that
    // reading "2.2692" back yields.
    return std::round(temperature * scale) / scale;
}

} // namespace

bool planTemperatures(double from, double to, int points, int coupling,
                      std::vector<double>& temperatures, std::string& error) {
    temperatures.clear();
    if (points == 1) {
        temperatures.push_back(roundToRecord(from));
        return true;
    }
    const double tc = criticalTemperature(coupling);
    const double width = gridWidth * coupling;
    const auto stretch = [&](double t) { return std::asinh((t - tc) / width); };
    const auto unstretch = [&](double s) { return tc + width * std::sinh(s); };
    const double low = stretch(from), high = stretch(to);
    std::vector<double> stretched;
    if (points >= 3 && from < tc && tc < to) {
        // Tc a point of its own: the steps on either side as near as whole numbers of
        // them allow, one side a little finer than the other.
        const int below = std::clamp(
            static_cast<int>(std::lround((points - 1) * -low / (high - low))), 1, points - 2);
        // Counts steps, not points: for 32 points from 1.5 to 3.5 with Tc at 2.2692, low is about
        // -2.74 and high 3.21, so 31 * 2.74 / 5.94 rounds to 14 below and leaves 17 above. The
        // clamp keeps at least one step on each side.
        const int above = points - 1 - below;
        // Stops short of 0, which the next loop starts with, so that Tc enters once.
        for (int k = 0; k < below; ++k)
            stretched.push_back(low * (below - k) / below);
        for (int k = 0; k <= above; ++k)
            stretched.push_back(high * k / above);
    } else {
        // Two points take this branch even around Tc and are just the ends.
        for (int k = 0; k < points; ++k)
            stretched.push_back(low + (high - low) * k / (points - 1));
    }
    for (std::size_t k = 0; k < stretched.size(); ++k) {
        // The ends as given, not as asinh and sinh bring them back.
        const double t = k == 0 ? from : k + 1 == stretched.size() ? to : unstretch(stretched[k]);
        temperatures.push_back(roundToRecord(t));
    }
    // Compares the rounded values, since rounding can merge neighbours that were distinct before
    // it.
    for (std::size_t k = 1; k < temperatures.size(); ++k) {
        if (temperatures[k] <= temperatures[k - 1]) {
            error = std::to_string(points) + " temperatures from " + formatTemperature(from) +
                    " to " + formatTemperature(to) + " come closer than trace.out's " +
                    std::to_string(temperatureDecimals) + " decimals tell apart (" +
                    formatTemperature(temperatures[k - 1]) +
                    " twice): fewer points or a "
                    "wider range";
            temperatures.clear();
            return false;
        }
    }
    return true;
}

std::string formatTemperature(double temperature) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", temperatureDecimals, temperature);
    return text;
}

} // namespace ferokin::scan
