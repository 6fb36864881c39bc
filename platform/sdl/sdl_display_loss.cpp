#include "platform/sdl/sdl_display_loss.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace ferokin {
namespace {

// Xlib's I/O error handler takes no context argument, so what it must reach lives
// here, for as long as a watch is started.
struct ActiveWatch {
    const LostDisplayWatch* owner = nullptr; // the started watch, or null
    LostDisplayWatch::Handler onLost = nullptr;
    void* context = nullptr;
    XIOErrorHandler previous = nullptr; // Xlib's handler before the first start
};
ActiveWatch armed;

int onFatalIoError(Display*) {
    if (armed.onLost) armed.onLost(armed.context);
    std::fflush(nullptr);
    // Not exit(): its clean-up would talk to the display that is gone.
    std::_Exit(1);
}

} // namespace

void LostDisplayWatch::start(Handler onLost, void* context) {
    if (!armed.owner) armed.previous = XSetIOErrorHandler(onFatalIoError);
    armed.owner = this;
    armed.onLost = onLost;
    armed.context = context;
}

void LostDisplayWatch::stop() {
    if (armed.owner != this) return;
    XSetIOErrorHandler(armed.previous);
    armed = {};
}

bool LostDisplayWatch::active() const {
    return armed.owner == this;
}

} // namespace ferokin
