#pragma once
// The screen drawn into an SDL surface through the palette, scaled to the surface,
// only where it differs from what the surface already shows. Needs no window and
// no video subsystem: any surface of one to four bytes a pixel will do.
#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/sdl/sdl_placement.h"
#include "screen/framebuffer.h"

namespace ferokin {

// Changed screen areas are sent to the window system as at most this many
// rectangles; more would cost it more than the pixels they spare.
inline constexpr std::size_t maxChangedAreas = 64;

// What one draw put into the surface.
struct DrawnAreas {
    bool wholeSurface = false;       // all of it, the black bars too
    std::span<const SDL_Rect> rects; // the screen areas drawn, in surface pixels
};

class SurfaceDrawing {
  public:
    // Draws into `surface` what of `screen` differs from what was drawn there last
    // (all of it, on black, when the surface is new to it or after redrawAll) and
    // takes `screen` as shown. Nothing is drawn, and null is returned, when the
    // surface cannot be locked; the next draw tries again. The rectangles stay valid
    // until the next draw.
    std::optional<DrawnAreas> draw(SDL_Surface* surface, const Framebuffer& screen);

    // The surface lost its content (exposed, resized): the next draw redraws all.
    void redrawAll() { redrawAll_ = true; }
    // The next surface may be another one at the same address and size, in another
    // format: the next draw maps it afresh.
    void forgetSurface() {
        surface_ = nullptr;
        redrawAll_ = true;
    }
    bool redrawPending() const { return redrawAll_; }

  private:
    using SurfacePixel = std::array<std::uint8_t, 4>; // one colour as the surface holds it

    // Screen pixels, inclusive.
    struct ScreenArea {
        int left, top, right, bottom;
    };

    void adopt(SDL_Surface* surface);
    template <int Bytes, int Factor>
    void drawRowSpan(const Framebuffer& screen, int y, int left, int right);
    template <int Bytes, int Factor>
    void drawChanges(const Framebuffer& screen);
    template <int Bytes>
    void drawChanges(const Framebuffer& screen);

    Framebuffer shown_{};                            // the screen as the surface shows it now
    bool redrawAll_ = true;                          // the surface's content cannot be trusted
    SDL_Surface* surface_ = nullptr;                 // the surface last drawn into
    int surfaceWidth_ = 0;                           // its size when the maps below were made
    int surfaceHeight_ = 0;                          // ditto
    ScreenPlacement placement_;                      // where the screen lands in the surface
    std::array<int, screenWidth + 1> columnStart_{}; // first surface column of each screen column
    std::array<int, screenHeight + 1> rowStart_{};   // first surface row of each screen row
    std::array<SurfacePixel, 16> colours_{};         // the palette as surface pixels
    std::vector<ScreenArea> areas_;                  // this draw's changed areas
    std::vector<SDL_Rect> rects_;                    // the same in surface pixels
};

} // namespace ferokin
