#pragma once
// The services as the program uses them: a canvas to draw on and the platform that
// shows it, reads keys and the clock, and waits. Passed by value: two references.
#include "screen/canvas.h"
#include "screen/platform.h"

namespace ferokin {

struct GraphicsServices {
    Canvas& canvas;
    Platform& platform;
};

} // namespace ferokin
