#pragma once
// The time of day as the native platforms read it.
#include <cstdint>

#include "screen/platform.h"

namespace ferokin {

inline constexpr std::int64_t nanosecondsPerHundredth = 10'000'000;

// The local time of day to the hundredth (a leap second reads as 59).
ClockTime readRealClock();

// Nanoseconds of the real-time clock since the epoch.
std::int64_t realTimeNanoseconds();

} // namespace ferokin
