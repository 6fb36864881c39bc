/*
 * Batch runs still read real time, delegated to the clock member.
 */
#include "platform/headless/headless_platform.h"

#include "platform/posix/real_clock.h"

namespace ferokin {

ClockTime HeadlessPlatform::readClock() {
    return clock_.read();
}

} // namespace ferokin
