#pragma once
// The services for a real window, through SDL2. The only code that sees SDL.
#include <memory>

#include "display/graphics_services.h"

namespace ferokin {

class SdlWindow final : public GraphicsServices {
  public:
    SdlWindow();
    ~SdlWindow() override;

    int setVideoMode() override;
    void restoreVideoMode() override;
    int pollKey() override;
    ClockTime readClock() override;
    void waitForInput() override;
    void waitForClockTick() override;
    bool quitRequested() override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace ferokin
