#include "control/run_pace.h"

namespace ferokin {

void startPacing(RunPace& pace, GraphicsServices& services) {
    pace.lastReading = hundredthsSinceMidnight(services.readClock());
}

void paceMeasurement(RunPace& pace, GraphicsServices& services) {
    std::int32_t t = hundredthsSinceMidnight(services.readClock());
    while (t == pace.lastReading && !services.quitRequested()) {
        services.waitForClockTick();
        t = hundredthsSinceMidnight(services.readClock());
    }
    pace.lastReading = t;
}

} // namespace ferokin
