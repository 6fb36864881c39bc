#pragma once
// The platform without a window, for batch runs where no display is wanted (a scan
// of many runs, a machine without one): the canvas is drawn as always but shown
// nowhere, no key ever arrives, nothing waits for the clock, and SIGINT, SIGTERM and
// SIGHUP become a quit request as in the window. The page's scan workers run it too,
// compiled for the browser, where no signal comes: the page ends a worker instead.
#include "platform/posix/quit_signals.h"
#include "platform/posix/real_clock.h"
#include "screen/platform.h"

namespace ferokin {

class HeadlessPlatform final : public Platform {
  public:
    int setVideoMode() override { return 1; }
    void restoreVideoMode() override {}
    int pollKey() override { return 0; }
    ClockTime readClock() override;
    bool frameDue() override { return false; } // nothing is ever shown
    // No key can come: it returns at once, and a loop waiting for a key sees the
    // quit request instead.
    void waitForInput() override { waitedForInput_ = true; }
    // Returns at once: a batch run is never paced.
    void waitForClockTick() override {}
    bool quitRequested() override { return waitedForInput_ || signals_.raised(); }
    int quitSignal() override { return signals_.signal(); }

  private:
    QuitSignals signals_;
    RealClock clock_;
    bool waitedForInput_ = false;
};

} // namespace ferokin
