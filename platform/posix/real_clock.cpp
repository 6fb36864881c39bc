/*
 * Reads the system's real-time clock, as plain nanoseconds or as local time of day, converted
 * again only when the second changes.
 */
#include "platform/posix/real_clock.h"

#include <algorithm>
#include <ctime>

namespace ferokin {

std::int64_t realTimeNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

ClockTime RealClock::read() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec != second_) {
        std::tm local{};
        localtime_r(&now.tv_sec, &local);
        // A leap second, 60, is held at 59.
        local_ = {local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), 0};
        second_ = now.tv_sec;
    }
    ClockTime t = local_;
    // Taken afresh on every read, since the kept time has 0 here.
    t.hundredths = static_cast<int>(now.tv_nsec / nanosecondsPerHundredth);
    return t;
}

} // namespace ferokin
