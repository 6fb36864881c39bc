#pragma once
// What the window does when its X display goes away under it.

namespace ferokin {

// From now on, a lost connection to the X display calls `onLost` (which should
// write what must not be lost and say what happened) and then ends the program at
// once, with status 1. Xlib ends a program after a fatal I/O error whatever its
// handler does, so the handler itself is the last moment at which the program can
// act; it must not touch the display again.
void watchForLostDisplay(void (*onLost)(void* context), void* context);

} // namespace ferokin
