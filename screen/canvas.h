#pragma once
// The canvas: the 640 x 480 screen as colour indices, and the drawing operations the
// program uses on it. Every backend shows a canvas through the palette; tests and
// pictures read it directly.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "screen/framebuffer.h"
#include "screen/palette.h"

namespace ferokin {

enum class RectangleMode { Border, Filled };

class Canvas {
  public:
    Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void setColor(Colour colour) { colour_ = static_cast<std::uint8_t>(colour); }
    // Corners in either order; both ends inclusive; clipped at the screen edge.
    // Inline, because the lattice view fills one small square per changed spin.
    void drawRectangle(RectangleMode mode, int x1, int y1, int x2, int y2) {
        changed_ = true;
        if (mode == RectangleMode::Filled)
            fill(x1, y1, x2, y2);
        else
            border(x1, y1, x2, y2);
    }
    void moveTo(int x, int y) {
        penX_ = x;
        penY_ = y;
    }
    // One-pixel line from the pen to (x, y), both ends drawn; the pen moves there.
    void lineTo(int x, int y);
    void setTextColor(Colour colour) { textColour_ = static_cast<std::uint8_t>(colour); }
    // Row 1..30, column 1..80; values outside are clamped.
    void setTextPosition(int row, int column);
    // One character per cell, each cell painted black behind its glyph; wraps to the
    // next row after column 80.
    void outText(const char* text);

    // All black, as a new video mode leaves the screen.
    void clear();

    const Framebuffer& pixels() const { return screen_; }
    std::uint8_t pixel(int x, int y) const { return screen_.at(x, y); }
    // True when something was drawn since the last markShown: a backend presents
    // the canvas only then.
    bool changed() const { return changed_; }
    void markShown() { changed_ = false; }

  private:
    void plot(long long x, long long y) {
        if (x >= 0 && x < screenWidth && y >= 0 && y < screenHeight)
            screen_.pixels[static_cast<std::size_t>(y * screenWidth + x)] = colour_;
    }
    void fill(int x1, int y1, int x2, int y2) {
        const int left = std::max(std::min(x1, x2), 0);
        const int right = std::min(std::max(x1, x2), screenWidth - 1);
        const int top = std::max(std::min(y1, y2), 0);
        const int bottom = std::min(std::max(y1, y2), screenHeight - 1);
        if (left > right || top > bottom) return;
        const int width = right - left + 1;
        std::uint8_t* row = screen_.pixels.data() + top * screenWidth + left;
        for (int y = top; y <= bottom; ++y, row += screenWidth) {
            if (width <= 4) { // a lattice cell: cheaper than a call to memset
                for (int x = 0; x < width; ++x)
                    row[x] = colour_;
            } else {
                std::memset(row, colour_, static_cast<std::size_t>(width));
            }
        }
    }
    void border(int x1, int y1, int x2, int y2);
    void line(long long x1, long long y1, long long x2, long long y2);

    Framebuffer screen_{};
    bool changed_ = false;
    std::uint8_t colour_ = 15;
    std::uint8_t textColour_ = 15;
    int penX_ = 0;
    int penY_ = 0;
    int textRow_ = 1;
    int textColumn_ = 1;
};

} // namespace ferokin
