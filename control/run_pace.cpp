/*
 * Spaces measurements by the clock: each call waits for a reading unlike the stored one, then
 * stores it for the next.
 */
#include "control/run_pace.h"

namespace ferokin {

void startPacing(RunPace& pace, Platform& platform) {
    pace.lastReading = hundredthsSinceMidnight(platform.readClock());
}

void paceMeasurement(RunPace& pace, Platform& platform) {
    std::int32_t t = hundredthsSinceMidnight(platform.readClock());
    // Tests for a different reading, not a later one, so the restart at midnight also ends the
    // wait.
    while (t == pace.lastReading && !platform.quitRequested()) {
        platform.waitForClockTick();
        t = hundredthsSinceMidnight(platform.readClock());
    }
    pace.lastReading = t;
}

} // namespace ferokin
