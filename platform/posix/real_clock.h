#pragma once
// The time of day as the native platforms read it.
#include <cstdint>

#include "screen/platform.h"

namespace ferokin {

inline constexpr std::int64_t nanosecondsPerHundredth = 10'000'000;

// The local time of day to the hundredth (a leap second reads as 59). The
// conversion to local time is made once a second: the run loop reads the clock
// after every measurement, thousands of times a second in a batch run.
class RealClock {
  public:
    ClockTime read();

  private:
    std::int64_t second_ = -1; // of the epoch, whose local time is in local_
    ClockTime local_;
};

// Nanoseconds of the real-time clock since the epoch.
std::int64_t realTimeNanoseconds();

} // namespace ferokin
