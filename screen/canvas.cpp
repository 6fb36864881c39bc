/*
 * Turns lines, frames and text into colour indices in the framebuffer. A line runs from the pen,
 * where moveTo or the last lineTo left it, and sends its pixels through plot, which drops those
 * off the screen. Text advances cell by cell from a position of its own. Whatever draws here for a
 * caller sets changed_, which tells a backend to present the canvas.
 */
#include "screen/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "screen/glyphs.h"
#include "screen/line_clipping.h"

namespace ferokin {

// Resets the pixels only: pen, colours and text position stay as they were.
void Canvas::clear() {
    screen_.pixels.fill(0);
    changed_ = true;
}

void Canvas::border(int x1, int y1, int x2, int y2) {
    fill(x1, y1, x2, y1);
    fill(x1, y2, x2, y2);
    fill(x1, y1, x1, y2);
    fill(x2, y1, x2, y2);
}

void Canvas::lineTo(int x, int y) {
    changed_ = true;
    line(penX_, penY_, x, y);
    penX_ = x;
    penY_ = y;
}

void Canvas::line(long long x1, long long y1, long long x2, long long y2) {
    // A line that reaches far beyond the screen is first cut to a box a little larger
    // than the screen, so that the pixel loop stays short whatever the coordinates.
    constexpr long long margin = 1024;
    const double left = -margin, right = screenWidth + margin;
    const double top = -margin, bottom = screenHeight + margin;
    const auto outside = [&](long long x, long long y) {
        return x < left || x > right || y < top || y > bottom;
    };
    if (outside(x1, y1) || outside(x2, y2)) {
        Segment s{static_cast<double>(x1), static_cast<double>(y1), static_cast<double>(x2),
                  static_cast<double>(y2)};
        // Nothing is drawn when the whole line misses the box, yet lineTo still moves the pen.
        if (!clipSegment({left, top, right, bottom}, s)) return;
        x1 = std::llround(s.x1);
        y1 = std::llround(s.y1);
        x2 = std::llround(s.x2);
        y2 = std::llround(s.y2);
    }
    const long long dx = std::llabs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const long long dy = -std::llabs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    // Bresenham's error term, with dy kept negative so that one loop serves every slope. Both
    // tests read the same e2, so one pass can step in x and y together: (0, 0) to (2, 1) plots (0,
    // 0), (1, 1), (2, 1).
    long long err = dx + dy;
    for (;;) {
        plot(x1, y1);
        if (x1 == x2 && y1 == y2) break;
        const long long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

void Canvas::setTextPosition(int row, int column) {
    textRow_ = std::clamp(row, 1, textRows);
    textColumn_ = std::clamp(column, 1, textColumns);
}

void Canvas::outText(const char* text) {
    changed_ = true;
    for (; *text != '\0'; ++text) {
        // Below the last row characters are passed over without drawing; nothing scrolls, and
        // setTextPosition brings the text back.
        if (textRow_ <= textRows) {
            const int x0 = cellWidth * (textColumn_ - 1);
            const int y0 = cellHeight * (textRow_ - 1);
            const std::uint8_t* rows = glyphRows(*text);
            for (int dy = 0; dy < cellHeight; ++dy) {
                auto pixel = screen_.pixels.begin() + (y0 + dy) * screenWidth + x0;
                for (int dx = 0; dx < cellWidth; ++dx)
                    pixel[dx] = (rows[dy] & (0x80 >> dx)) ? textColour_ : std::uint8_t{0};
            }
        }
        if (++textColumn_ > textColumns) {
            textColumn_ = 1;
            ++textRow_;
        }
    }
}

} // namespace ferokin
