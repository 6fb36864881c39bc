#pragma once
// What the window does when its X display goes away under it.

namespace ferokin {

// While it is started, a lost connection to the X display calls `onLost` (which
// should write what must not be lost and say what happened) and then ends the
// program at once, with status 1. Xlib ends a program after a fatal I/O error
// whatever its handler does, so the handler itself is the last moment at which the
// program can act; it must not touch the display again.
//
// Xlib keeps one such handler for the whole process, so there is one watch at a
// time: starting one takes over from any other. Stopping it, or its end, puts back
// the handler that was there before.
class LostDisplayWatch {
  public:
    using Handler = void (*)(void* context);

    LostDisplayWatch() = default;
    ~LostDisplayWatch() { stop(); }
    LostDisplayWatch(const LostDisplayWatch&) = delete;
    LostDisplayWatch& operator=(const LostDisplayWatch&) = delete;

    void start(Handler onLost, void* context);
    void stop();
    bool active() const;
};

} // namespace ferokin
