/*
 * Runs showMagHistory on scripted keys and checks the pixels and labels it draws. Each test fills
 * a history and queues its keys before the call, which reads them until SPACE or, once the script
 * has run out, a quit request. After the return screen.shown() still holds the picture with the
 * curve, while screen->screen() holds what is left once the analysis area has been blanked. The
 * pixel checks share one geometry: colour 14 for the curve, row 210 - nint(160 m) for a value m,
 * and five samples to a column from x = 221 on.
 */
#include "analysis/mag_history_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "analysis_screen_support.h"
#include "case_names.h"
#include "golden.h"
#include "model/nint.h"
#include "random_draws.h"

namespace ferokin {
namespace {

// The codes that follow a 0 for the arrow keys. They are also the ASCII codes of 'M' and 'K',
// which one of the tests below relies on.
constexpr int rightArrow = 77;
constexpr int leftArrow = 75;

// A slow wave, so that every window has a visible curve.
std::unique_ptr<MagHistory> waveHistory(int n) {
    // Sample k counts from 1 and lies at index k - 1. One period is about 251 samples, so a full
    // window shows some eight waves, and the amplitude 0.8 keeps the curve within 128 rows of the
    // centre row 210.
    auto history = std::make_unique<MagHistory>();
    for (int k = 1; k <= n; ++k)
        history->values[k - 1] = static_cast<float>(0.8 * std::sin(k / 40.0));
    return history;
}

// The rightmost column inside the frame with curve pixels, or 0 for none. (The
// curve of a full window also covers the frame's right edge, x = 621, which the
// redraw does not restore.)
int lastCurveColumn(const Framebuffer& f) {
    // Rows 50 to 370 are the whole range of the curve: m = 1 gives 210 - 160 = 50 and m = -1 gives
    // 370. The scan runs from right to left, so the first hit is the answer.
    for (int x = 620; x >= 221; --x)
        for (int y = 50; y <= 370; ++y)
            if (f.at(x, y) == 14) return x;
    return 0;
}

// One key script and the picture it must end in. The rights are pressed before the lefts, so
// surplus presses show whether the window stops at either end.
struct WindowCase {
    int n;
    int rights; // right arrows pressed, then
    int lefts;  // left arrows
    int windowStart;
    int lastColumn; // inside the frame
};

// Gives names such as 2002Samples_1Right1Left. GoogleTest accepts only letters, digits and
// underscores in a test name and wants it unique in the suite, so two cases must differ in n,
// rights or lefts.
std::string nameOf(const WindowCase& c) {
    return std::to_string(c.n) + "Samples_" + std::to_string(c.rights) + "Right" +
           std::to_string(c.lefts) + "Left";
}
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WindowCase; a failure then prints the name instead of raw bytes.
void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << nameOf(c);
}

class MagHistoryWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(MagHistoryWindow, ArrowsMoveTheWindowWithinTheHistory) {
    const WindowCase c = GetParam();
    const auto history = waveHistory(c.n);
    ScriptedScreen screen;
    for (int k = 0; k < c.rights; ++k)
        screen->pressSpecialKey(rightArrow);
    for (int k = 0; k < c.lefts; ++k)
        screen->pressSpecialKey(leftArrow);
    // SPACE goes in last: keys queued after it would not be read.
    screen->typeKeys(" ");
    showMagHistory(screen->services(), *history, c.n, 5, RunSummary{});
    ASSERT_FALSE(screen.spun());
    EXPECT_TRUE(showsLabel(screen.shown(), labels::windowStart, c.windowStart));
    EXPECT_EQ(lastCurveColumn(screen.shown()), c.lastColumn);
    // For 0 or 1 samples no curve is drawn, so there is no pixel to look for.
    if (c.lastColumn != 0) { // the pen starts at the window's first sample
        const int y = 210 - nint(160.0f * history->values[c.windowStart - 1]);
        EXPECT_EQ(screen.shown().at(221, y), 14);
    }
}

// A right arrow adds 1000 to the start only while start + 2000 < n. For n = 2002 the first press
// passes (2001 < 2002) and gives 1001, the second fails (3001). The last sample then lies 1001
// steps into the window, 200 full columns, at 221 + 200 = 421.
INSTANTIATE_TEST_SUITE_P(
    Windows, MagHistoryWindow,
    ::testing::Values(WindowCase{0, 1, 0, 1, 0},         // empty: nothing drawn
                      WindowCase{1, 1, 0, 1, 0},         // a single position: nothing drawn
                      WindowCase{2, 0, 0, 1, 221},       // the first four samples share x = 221
                      WindowCase{1996, 0, 0, 1, 620},    // sample 1996 is the last at x = 620
                      WindowCase{2001, 1, 0, 1, 620},    // the whole history fits the window
                      WindowCase{2002, 1, 0, 1001, 421}, // 1001 ... 2002
                      WindowCase{2002, 2, 0, 1001, 421}, // no further
                      WindowCase{2002, 1, 1, 1, 620},    // and back
                      WindowCase{2002, 0, 1, 1, 620},    // nothing left of 1
                      WindowCase{50000, 47, 0, 47001, 620}, WindowCase{50000, 48, 0, 48001, 620},
                      WindowCase{50000, 49, 0, 48001, 620}, // 48001 + 2000 is not below 50000
                      WindowCase{50000, 48, 48, 1, 620}, WindowCase{50000, 48, 49, 1, 620}),
    NameOfCase{});

TEST(MagHistoryScreen, FullWindowReachesTheFrameEdgeAndAShorterOneStopsBefore) {
    for (const int n : {1996, 2001}) {
        const auto history = waveHistory(n);
        ScriptedScreen screen;
        screen->typeKeys(" ");
        showMagHistory(screen->services(), *history, n, 5, RunSummary{});
        // Both lengths are checked at the row of their own last sample. Sample 2001 is 2000 steps,
        // or 400 columns, from the first and lands on x = 621; sample 1996 ends at 620, so the
        // frame's colour 10 stays.
        const int y = 210 - nint(160.0f * history->values[n - 1]);
        EXPECT_EQ(screen.shown().at(621, y), n == 2001 ? 14 : 10) << "n = " << n;
    }
}

TEST(MagHistoryScreen, CurveProductIsFormedInSinglePrecision) {
    // 160 x 0.021875f is 3.49999994 in double but rounds to exactly 3.5 in single
    // precision, which NINT takes away from zero.
    auto history = std::make_unique<MagHistory>();
    // Two equal samples, because a single one draws nothing; the line between them is flat. Single
    // precision gives nint(3.5) = 4 and row 206, double precision would give 3 and row 207.
    history->values[0] = 0.021875f;
    history->values[1] = 0.021875f;
    ScriptedScreen screen;
    screen->typeKeys(" ");
    showMagHistory(screen->services(), *history, 2, 1, RunSummary{});
    EXPECT_EQ(screen.shown().at(221, 206), 14);
    EXPECT_EQ(screen.shown().at(221, 207), 0);
}

TEST(MagHistoryScreen, LettersWithTheArrowCodesActAsArrowsAndOnlySpaceLeaves) {
    const auto history = waveHistory(5000);
    ScriptedScreen screen;
    screen->typeKeys("MMK"); // right, right, left: 1001
    // None of these may move the window or leave: the lower-case letters have other codes than the
    // arrows.
    screen->typeKeys("mk+-xX12\r");
    // A 0 directly before the SPACE. If it swallowed the code after it, the screen would miss the
    // SPACE, read on to 'z' and leave no key pending.
    screen->pressKey(0);
    screen->typeKeys(" z");
    showMagHistory(screen->services(), *history, 5000, 5, RunSummary{});
    EXPECT_TRUE(showsLabel(screen.shown(), labels::windowStart, 1001));
    EXPECT_EQ(screen->pendingKeys(), 1u) << "left before SPACE, or did not leave on it";
    EXPECT_FALSE(screen->quitRequested());
}

TEST(MagHistoryScreen, EveryVisitStartsAtTheFirstSample) {
    const auto history = waveHistory(5000);
    ScriptedScreen screen;
    screen->pressSpecialKey(rightArrow);
    screen->typeKeys(" ");
    showMagHistory(screen->services(), *history, 5000, 5, RunSummary{});
    ASSERT_TRUE(showsLabel(screen.shown(), labels::windowStart, 1001));
    // Same screen and history as before, but no arrow this time: a start kept from the first visit
    // would show 1001 again.
    screen->typeKeys(" ");
    showMagHistory(screen->services(), *history, 5000, 5, RunSummary{});
    EXPECT_TRUE(showsLabel(screen.shown(), labels::windowStart, 1));
}

TEST(MagHistoryScreen, EmptyHistoryStillShowsTheHeaderAndTheLastRunSummary) {
    const MagHistory history{};
    RunSummary summary;
    summary.meanMagnetization = -0.25;
    summary.magnetizationSpread = 0.125;
    ScriptedScreen screen;
    screen->typeKeys(" ");
    showMagHistory(screen->services(), history, 0, 10, summary);
    const Framebuffer& f = screen.shown();
    EXPECT_TRUE(allPixels(f, 221, 50, 620, 370, 0));
    EXPECT_TRUE(showsText(f, 1, 40, "Magnetyzacja od czasu", 12));
    EXPECT_TRUE(showsText(f, 3, 29, "2000 pkt od ", 9));
    EXPECT_TRUE(showsLabel(f, labels::measurementsPerMcs, 10));
    // Both numbers take six characters, so the negative one loses the zero before its point.
    EXPECT_TRUE(showsText(f, 25, 40, "<M> = -.2500  <dM> = 0.1250     ", 9));
    EXPECT_TRUE(showsText(f, 28, 40, "SPACE = powrot do MENU", 15));
    EXPECT_TRUE(showsText(f, 29, 40, "<- , ->  przesuwanie wykresu", 15));
}

TEST(MagHistoryScreen, LeavingBlanksTheAnalysisAreaOnly) {
    const auto history = waveHistory(3000);
    ScriptedScreen screen;
    // Colour 7 everywhere first, so that pixels the blanking leaves alone can be told from those
    // it sets to 0.
    paintScreen(*screen, 7);
    screen->typeKeys(" ");
    showMagHistory(screen->services(), *history, 3000, 5, RunSummary{});
    EXPECT_TRUE(allPixels(screen->screen(), 210, 1, 639, 479, 0));
    EXPECT_TRUE(allPixels(screen->screen(), 0, 0, 209, 479, 7));
    EXPECT_EQ(screen->pixel(210, 0), 7); // the fill starts at y = 1
    EXPECT_EQ(screen->pixel(639, 0), 7);
}

TEST(MagHistoryScreen, ReturnsOnAQuitRequest) {
    const auto history = waveHistory(3000);
    ScriptedScreen screen;
    screen->pressSpecialKey(rightArrow); // and then no SPACE
    showMagHistory(screen->services(), *history, 3000, 5, RunSummary{});
    EXPECT_FALSE(screen.spun());
    EXPECT_TRUE(screen->quitRequested());
}

TEST(MagHistoryScreen, Golden) {
    // A noisy relaxation from +1 towards a fluctuating state near 0.3.
    auto history = std::make_unique<MagHistory>();
    // A fixed seed gives the same noise on each run, which the comparison with a stored picture
    // needs.
    FixtureUniforms g{12345};
    double m = 1.0;
    const int n = 3600;
    double sum = 0.0, sumSquares = 0.0;
    for (int k = 1; k <= n; ++k) {
        // Each step closes 2% of the gap to 0.3 and adds noise of at most 0.06 either way for
        // uniforms from 0 to 1.
        m += 0.02 * (0.3 - m) + 0.12 * (g.next() - 0.5);
        // The clamp keeps the curve within rows 50 to 370.
        m = std::fmax(-1.0, std::fmin(1.0, m));
        history->values[k - 1] = static_cast<float>(m);
        sum += m;
        sumSquares += m * m;
    }
    RunSummary summary;
    summary.meanMagnetization = sum / n;
    // The difference of the two means can come out slightly below zero by rounding; fabs keeps the
    // root from becoming NaN.
    summary.magnetizationSpread = std::sqrt(std::fabs(sumSquares / n - (sum / n) * (sum / n)));
    ScriptedScreen screen;
    // With n = 3600 one press moves the start to 1001, so the picture shows the fluctuating state
    // and not the fall from +1.
    screen->pressSpecialKey(rightArrow);
    screen->typeKeys(" ");
    showMagHistory(screen->services(), *history, n, 4, summary);
    EXPECT_TRUE(matchesGolden(screen.shown(), "mag_history_screen"));
}

} // namespace
} // namespace ferokin
