#pragma once
// The platform layer: drawing, keys and the clock, as the program uses them.
//
// The drawing half is the same on every platform, because every backend shows one
// framebuffer of colour indices and only maps them through the palette; so it is
// implemented once, here, and each backend supplies the platform half (mode switch,
// keys, clock, waiting).
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "display/framebuffer.h"

namespace ferokin {

enum class RectangleMode { Border, Filled };

// Time of day as the clock service delivers it.
struct ClockTime {
    int hour = 0;       // 0..23
    int minute = 0;     // 0..59
    int second = 0;     // 0..59
    int hundredths = 0; // 0..99
};

// Hundredths of a second since midnight, 0..8639999.
constexpr std::int32_t hundredthsSinceMidnight(ClockTime t) {
    return 100 * (3600 * t.hour + 60 * t.minute + t.second) + t.hundredths;
}

constexpr ClockTime clockTimeOf(std::int32_t hundredths) {
    return {hundredths / 360000, hundredths / 6000 % 60, hundredths / 100 % 60, hundredths % 100};
}

class GraphicsServices {
  public:
    GraphicsServices() = default;
    GraphicsServices(const GraphicsServices&) = delete;
    GraphicsServices& operator=(const GraphicsServices&) = delete;
    virtual ~GraphicsServices() = default;

    // --- Platform half ---

    // 640 x 480, 16 colours, black screen. Non-zero on success, 0 when the display
    // cannot do it.
    virtual int setVideoMode() = 0;
    // Back to the mode that was active when the program started.
    virtual void restoreVideoMode() = 0;
    // Code of a waiting key, consumed, or 0 when none; never waits. A key without a
    // character code gives 0 at one call and its scan code at the next.
    virtual int pollKey() = 0;
    virtual ClockTime readClock() = 0;
    // Sleeps until a key or a quit request arrives or a short while has passed;
    // returns at once when a key or a quit request is already waiting. Loops that
    // wait for a key call it after every empty poll, so that waiting never spins a
    // core; the screen is shown before the wait and the window stays live.
    virtual void waitForInput() = 0;
    // Sleeps until the clock is due to show its next hundredth of a second.
    virtual void waitForClockTick() = 0;
    // True once the user asked the program to end (window closed, SIGINT, SIGTERM).
    virtual bool quitRequested() = 0;

    // --- Drawing half ---

    void setColor(int colour) { colour_ = static_cast<std::uint8_t>(colour & 15); }
    // Corners in either order; both ends inclusive; clipped at the screen edge.
    // Inline, because the lattice view fills one small square per changed spin.
    void drawRectangle(RectangleMode mode, int x1, int y1, int x2, int y2) {
        screenChanged_ = true;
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
    void setTextColor(int colour) { textColour_ = static_cast<std::uint8_t>(colour & 15); }
    // Row 1..30, column 1..80; values outside are clamped.
    void setTextPosition(int row, int column);
    // One character per cell, each cell painted black behind its glyph; wraps to the
    // next row after column 80.
    void outText(const char* text);

    const Framebuffer& screen() const { return screen_; }

  protected:
    void clearScreen();
    // Set by every drawing operation; backends that present the screen clear it.
    bool screenChanged_ = false;
    Framebuffer screen_{};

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

    std::uint8_t colour_ = 15;
    std::uint8_t textColour_ = 15;
    int penX_ = 0;
    int penY_ = 0;
    int textRow_ = 1;
    int textColumn_ = 1;
};

} // namespace ferokin
