// Placeholder until the window backend lands: no display.
#include "display/sdl_window.h"

namespace ferokin {

struct SdlWindow::Impl {};
SdlWindow::SdlWindow() = default;
SdlWindow::~SdlWindow() = default;
int SdlWindow::setVideoMode() {
    return 0;
}
void SdlWindow::restoreVideoMode() {}
int SdlWindow::pollKey() {
    return 0;
}
ClockTime SdlWindow::readClock() {
    return {};
}
void SdlWindow::waitForInput() {}
void SdlWindow::waitForClockTick() {}
bool SdlWindow::quitRequested() {
    return true;
}

} // namespace ferokin
