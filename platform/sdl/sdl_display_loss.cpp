#include "platform/sdl/sdl_display_loss.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace ferokin {
namespace {

void (*lostHandler)(void*) = nullptr;
void* lostContext = nullptr;

int onFatalIoError(Display*) {
    if (lostHandler) lostHandler(lostContext);
    std::fflush(nullptr);
    // Not exit(): its clean-up would talk to the display that is gone.
    std::_Exit(1);
}

} // namespace

void watchForLostDisplay(void (*onLost)(void* context), void* context) {
    lostHandler = onLost;
    lostContext = context;
    XSetIOErrorHandler(onFatalIoError);
}

} // namespace ferokin
