#pragma once
// The pace of a run started from the menu: at most one measurement per new
// hundredth of the clock, so that the lattice can be watched and the in-run keys
// used while it runs. Batch runs are not paced.
#include <cstdint>

#include "screen/platform.h"

namespace ferokin {

struct RunPace {
    std::int32_t lastReading = -1; // clock reading (hundredths) of the last paced step
};

// Remembers the clock reading at a run's start, so that its first measurement, too,
// waits for a new hundredth.
void startPacing(RunPace& pace, Platform& platform);

// Waits (sleeping, the window live) until the clock shows a hundredth other than the
// last paced one, and remembers it. A quit request ends the wait, so that a clock
// that has stopped cannot hold the program.
void paceMeasurement(RunPace& pace, Platform& platform);

} // namespace ferokin
