#pragma once
// Running an analysis screen on the in-memory screen: the picture it showed while
// waiting for its last key (the screen blanks its area when it leaves), and checks of
// texts and labels by drawing them the same way on a second screen. Also the
// histories and lattices that the screens' tests and their computations' tests share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "model/lattice.h"
#include "model/measurement_stores.h"
#include "platform/memory/memory_screen.h"
#include "random_draws.h"
#include "screen/numeric_label.h"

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

// A magnetization that relaxes towards `level` with noise: correlated over some tens
// of samples.
inline std::unique_ptr<MagHistory> noisyHistory(int n, double level = 0.2,
                                                std::int64_t seed = 4711) {
    auto history = std::make_unique<MagHistory>();
    FixtureUniforms g{seed};
    double m = 0.9;
    for (int k = 1; k <= n; ++k) {
        m += 0.05 * (level - m) + 0.1 * (g.next() - 0.5);
        m = std::clamp(m, -1.0, 1.0);
        history->values[k - 1] = static_cast<float>(m);
    }
    return history;
}

inline std::unique_ptr<Lattice> makeLattice(int width, int height,
                                            const std::function<int(int, int)>& up) {
    auto lattice = std::make_unique<Lattice>();
    lattice->width = width;
    lattice->height = height;
    for (int i = 1; i <= width; ++i)
        for (int j = 1; j <= height; ++j)
            setSpin(*lattice, i, j, up(i, j));
    return lattice;
}

inline std::unique_ptr<Lattice> randomLattice(int width, int height, std::int64_t seed) {
    FixtureUniforms g{seed};
    return makeLattice(width, height, [&](int, int) { return g.next() < 0.5 ? 1 : 0; });
}

inline std::unique_ptr<Lattice> checkerboard(int width, int height) {
    return makeLattice(width, height, [](int i, int j) { return (i + j) % 2; });
}

// Vertical stripes two columns wide: along the axes G = 1, 0.5, 0, 0.5, 1 for
// r = 0..4, never negative.
inline std::unique_ptr<Lattice> stripes() {
    return makeLattice(8, 8, [](int i, int) { return (i - 1) / 2 % 2; });
}

} // namespace ferokin
