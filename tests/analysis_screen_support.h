#pragma once
// Running an analysis screen on the in-memory screen: the picture it showed while
// waiting for its last key (the screen blanks its area when it leaves), and checks of
// texts and labels by drawing them the same way on a second screen.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "display/memory_screen.h"
#include "display/numeric_label.h"

namespace ferokin {

// A screen that keeps what was shown at every poll and ends a screen that polls far
// more often than its keys can explain (a loop that spins instead of waiting).
class ScriptedScreen {
  public:
    explicit ScriptedScreen(long pollLimit = 10000) : screen_(std::make_unique<MemoryScreen>()) {
        screen_->setVideoMode();
        screen_->onPoll = [this, pollLimit] {
            shown_ = screen_->screen();
            if (screen_->pollCount() > pollLimit) {
                spun_ = true;
                screen_->requestQuit();
            }
        };
    }
    MemoryScreen& operator*() { return *screen_; }
    MemoryScreen* operator->() { return screen_.get(); }
    // The picture at the most recent poll, before the key it returned was handled.
    const Framebuffer& shown() const { return shown_; }
    bool spun() const { return spun_; }

  private:
    std::unique_ptr<MemoryScreen> screen_;
    Framebuffer shown_{};
    bool spun_ = false;
};

// Compares the cells that `draw` paints on a black screen with the same cells of
// `actual`.
template <typename Draw>
::testing::AssertionResult sameCells(const Framebuffer& actual, int row, int column, int cells,
                                     Draw draw, const std::string& what) {
    auto expected = std::make_unique<MemoryScreen>();
    expected->setVideoMode();
    draw(*expected);
    for (int c = column; c < column + cells; ++c)
        for (int y = 16 * (row - 1); y < 16 * row; ++y)
            for (int x = 8 * (c - 1); x < 8 * c; ++x)
                if (actual.at(x, y) != expected->pixel(x, y))
                    return ::testing::AssertionFailure()
                           << "row " << row << ", column " << c << " does not show " << what;
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult showsText(const Framebuffer& actual, int row, int column,
                                            const std::string& text, int colour) {
    return sameCells(
        actual, row, column, static_cast<int>(text.size()),
        [&](MemoryScreen& s) {
            s.canvas.setTextColor(static_cast<Colour>(colour));
            s.canvas.setTextPosition(row, column);
            s.canvas.outText(text.c_str());
        },
        "\"" + text + "\"");
}

inline ::testing::AssertionResult showsLabel(const Framebuffer& actual, const NumericLabel& label,
                                             double value) {
    const int cells = static_cast<int>((label.prefix ? std::strlen(label.prefix) : 0) +
                                       static_cast<std::size_t>(label.shownLength) +
                                       (label.suffix ? std::strlen(label.suffix) : 0));
    return sameCells(
        actual, label.row, label.column, cells,
        [&](MemoryScreen& s) { drawNumericLabel(s.canvas, label, value); },
        "the label of " + std::to_string(value));
}

// Paints the whole screen in `colour`, so that a test sees what a screen blanks.
inline void paintScreen(MemoryScreen& screen, int colour) {
    screen.canvas.setColor(static_cast<Colour>(colour));
    screen.canvas.drawRectangle(RectangleMode::Filled, 0, 0, 639, 479);
}

// True when every pixel of the rectangle has `colour`.
inline bool allPixels(const Framebuffer& f, int x1, int y1, int x2, int y2, int colour) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (f.at(x, y) != colour) return false;
    return true;
}

} // namespace ferokin
