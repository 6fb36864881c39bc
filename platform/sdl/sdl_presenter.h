#pragma once
// The canvas shown in an SDL window: drawn where it changed, and presented no more
// often than the display refreshes or the processor budget allows.
#include <SDL.h>

#include <chrono>

#include "platform/sdl/sdl_surface_drawing.h"
#include "screen/canvas.h"

namespace ferokin {

class SdlPresenter {
  public:
    using Nanoseconds = std::chrono::nanoseconds;

    // Shows `canvas`, which must outlive it.
    explicit SdlPresenter(Canvas& canvas);

    // Shows the canvas in `window` from now on, or nowhere when it is null.
    void showIn(SDL_Window* window);
    // Presents the canvas now, whatever the pace.
    void present();
    // Presents the canvas when it changed and the frame time since the last one is up.
    void presentIfDue();
    // True when the frame interval has passed: the next presentIfDue shows what has
    // changed by then.
    bool frameDue() const;
    // Time until a waiting frame may go out; negative when none is waiting.
    Nanoseconds untilDue() const;

    // The window lost its content: the next frame draws all of it.
    void redrawAll() { drawing_.redrawAll(); }
    // The window went to another display, which may refresh at another rate.
    void followDisplay();

  private:
    bool pending() const { return window_ && (canvas_.changed() || drawing_.redrawPending()); }
    void showChanges();

    using Clock = std::chrono::steady_clock;

    Canvas& canvas_;
    SDL_Window* window_ = nullptr;    // where the canvas is shown, or null
    SurfaceDrawing drawing_;          // the canvas as the window's surface holds it
    Nanoseconds refreshInterval_;     // the display's frame time
    Nanoseconds frameInterval_;       // shortest time between frames
    double presentCost_ = 0;          // recent processor time per frame, ns
    Clock::time_point lastPresent_{}; // when the last frame went out
};

} // namespace ferokin
