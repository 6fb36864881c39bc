#pragma once
// The platform for a real window, through SDL2. The only code that sees SDL.
//
// The window shows the canvas through the palette, scaled by a whole factor
// (2 when the desktop has room, else 1), resizable with the aspect ratio kept and
// nearest-neighbour scaling. It is presented at most at the display's refresh rate
// and always while the program waits. F12 and PrintScreen save the screen as a PNG
// in the working directory. Closing the window, SIGINT, SIGTERM and SIGHUP become a quit
// request for as long as the object lives.
#include <memory>

#include "platform/sdl/sdl_placement.h"
#include "screen/canvas.h"
#include "screen/platform.h"

namespace ferokin {

// The whole factor the window opens with on a desktop whose usable area is this size.
int initialScale(int usableWidth, int usableHeight);

class SdlWindow final : public Platform {
  public:
    // The window shows `canvas`, which must outlive it.
    explicit SdlWindow(Canvas& canvas);
    ~SdlWindow() override;

    int setVideoMode() override;
    void restoreVideoMode() override;
    int pollKey() override;
    bool scanCodeFollows() const override;
    ClockTime readClock() override;
    bool frameDue() override;
    void waitForInput() override;
    void waitForClockTick() override;
    bool quitRequested() override;
    int quitSignal() override;

  private:
    // The SDL side (the window, its events, its presentation); SDL stays out of
    // this header, which the program entry includes.
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace ferokin
