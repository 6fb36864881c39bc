#pragma once
// The window's events: keys into a queue, closing as a quit request, and what the
// rest of the window must know.
#include <SDL.h>

#include <deque>

#include "screen/canvas.h"

namespace ferokin {

// What the events taken ask of the window's presentation.
struct WindowChanges {
    bool redraw = false;         // the window lost its content (exposed, resized)
    bool displayChanged = false; // it went to another display
};

class SdlInput {
  public:
    // F12 and PrintScreen save `canvas`, which must outlive it.
    explicit SdlInput(const Canvas& canvas) : canvas_(canvas) {}

    // Takes every event SDL has; the video subsystem must be up.
    WindowChanges takeEvents();

    bool keyWaiting() const { return !keys_.empty(); }
    // The oldest key code not yet taken, or 0 when there is none.
    int takeKey();
    // The last takeKey gave the prefix of a two-code key (a key's codes are queued
    // together or not at all), not an empty queue.
    bool scanCodeFollows() const { return scanCodeFollows_; }
    void dropKeys() { keys_.clear(); }
    // The user closed the window.
    bool closed() const { return closed_; }

  private:
    // `next` is the event queued after this one, or null.
    void handle(const SDL_Event& event, const SDL_Event* next, WindowChanges& changes);

    const Canvas& canvas_;
    std::deque<int> keys_; // key codes not yet taken
    bool closed_ = false;
    bool scanCodeFollows_ = false;
};

} // namespace ferokin
