#pragma once
// The temperatures of a scan, denser near Tc where the curves bend and the finite
// lattice's peaks are: evenly spaced in asinh((T - Tc) / w), so that the spacing is
// about w times the step near Tc and grows like the distance from Tc far from it.
#include <string>
#include <vector>

namespace ferokin::scan {

// w, in units of J: near Tc the default 32 temperatures from 1.5 to 3.5 lie about 0.02
// apart, at the ends 0.15 and 0.24.
inline constexpr double gridWidth = 0.1;

// The decimals of a temperature in trace.out: the planned temperatures are rounded to
// them, so that a record's temperature is the planned one exactly.
inline constexpr int temperatureDecimals = 4;

// `points` temperatures from `from` to `to`, both included, rounded to
// temperatureDecimals; Tc itself is one of them when it lies inside and there are at
// least three. One point needs from == to. False, with the reason, when two of them
// would round to the same value.
bool planTemperatures(double from, double to, int points, int coupling,
                      std::vector<double>& temperatures, std::string& error);

// The temperature as trace.out and the files of the plan show it: "2.2692".
std::string formatTemperature(double temperature);

} // namespace ferokin::scan
