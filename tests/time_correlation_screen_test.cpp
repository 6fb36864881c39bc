/*
 * Drives the time correlation screen with keys queued in advance and checks the resulting pixels
 * and labels against positions worked out by hand, against computeTimeCorrelation, or against a
 * picture taken at the first poll. Keys must be queued before showTimeCorrelation, which returns
 * on SPACE or on a quit request; afterwards shown() still holds the plot, while screen() holds
 * what leaving made of it. In these tests lag index j sits at x 220 + j, zero at y 210 and the
 * full scale at y 50, with rings in colour 14 and the zero line in colour 10.
 */
#include "analysis/time_correlation_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "analysis_screen_support.h"
#include "case_names.h"
#include "golden.h"

namespace ferokin {
namespace {

TEST(TimeCorrelationScreen, RingsSitAtTheCorrelationOverTheVarianceOnThePanelsScale) {
    // Period 12 in +-1/2, the variance 1/4: C / variance = 1, 0, 1/3, -1/3, -1/3 at
    // lags 0..4 and 1/3 at lag 10, so the rings' centres at y 50, 210, 157, 263, 263
    // and 157, one column apart from x 220 on.
    const int pattern[12] = {1, 1, 1, 1, -1, 1, -1, 1, -1, -1, -1, -1};
    auto history = std::make_unique<MagHistory>();
    const int n = 1600;
    // At lag step 1, 1600 samples give 400 lags and 1200 origins. That is 100 whole periods, so
    // the mean is 0 and the ratios come out as thirds.
    for (int k = 0; k < n; ++k)
        history->values[k] = 0.5f * static_cast<float>(pattern[k % 12]);
    ScriptedScreen screen;
    screen->typeKeys(" ");
    showTimeCorrelation(screen->services(), *history, n, 1);
    const Framebuffer& f = screen.shown();
    struct Ring {
        int lagIndex;
        int y;
    };
    // A ring is three pixels high, with black one pixel further out. For a ratio of 1/3 the centre
    // is 210 - 160/3 = 156.67, drawn at 157; -1/3 gives 263.33, drawn at 263.
    for (const auto [j, y] : {Ring{2, 157}, Ring{3, 263}, Ring{10, 157}}) {
        const int x = 220 + j;
        EXPECT_EQ(f.at(x, y - 2), 0) << "lag index " << j;
        EXPECT_EQ(f.at(x, y - 1), 14) << "lag index " << j;
        EXPECT_EQ(f.at(x, y + 1), 14) << "lag index " << j;
        EXPECT_EQ(f.at(x, y + 2), 0) << "lag index " << j;
    }
    EXPECT_EQ(f.at(222, 157), 0);  // a centre left alone (lag 3's is lag 4's left side)
    EXPECT_EQ(f.at(221, 209), 14); // lag index 1 on the zero line
    EXPECT_EQ(f.at(221, 211), 14);
}

struct FlatCase {
    float value;
    int n;
};

std::string nameOf(const FlatCase& c) {
    return std::to_string(c.n) + "SamplesAt" + nameOfNumber(c.value);
}
void PrintTo(const FlatCase& c, std::ostream* os) {
    *os << nameOf(c);
}

class TimeCorrelationScreenWithoutSpread : public ::testing::TestWithParam<FlatCase> {};

TEST_P(TimeCorrelationScreenWithoutSpread, PlotsTheZeroLineAndARelaxationTimeOfZero) {
    const auto [value, n] = GetParam();
    auto history = std::make_unique<MagHistory>();
    std::fill(history->values, history->values + n, value);
    ScriptedScreen screen;
    // The z must stay in the queue: one pending key at the end shows that the SPACE, and nothing
    // later, ended the visit.
    screen->typeKeys(" z");
    showTimeCorrelation(screen->services(), *history, n, 1);
    EXPECT_EQ(screen->pendingKeys(), 1u);
    const Framebuffer& f = screen.shown();
    EXPECT_TRUE(showsLabel(f, labels::relaxationTime, 0.0));
    // x 219 lies left of the frame, where just the ring of lag index 0 reaches. Its corners at 209
    // and 211 put the centre on y 210; rows 209 to 211 are left out of the black areas below for
    // the same reason.
    EXPECT_EQ(f.at(219, 209), 14);
    EXPECT_EQ(f.at(219, 211), 14);
    EXPECT_TRUE(allPixels(f, 221, 50, 620, 208, 0));
    EXPECT_TRUE(allPixels(f, 221, 212, 620, 370, 0));
}

// Exactly no variance, and rounding residues of either sign (see the computation's
// tests): none of them may be blown up into a plot.
INSTANTIATE_TEST_SUITE_P(Flat, TimeCorrelationScreenWithoutSpread,
                         ::testing::Values(FlatCase{1.0f, 50000}, FlatCase{0.592f, 50000},
                                           FlatCase{-0.8444f, 26540}),
                         NameOfCase{});

// The picture at the first poll, before any key: the entry's plot.
class FirstPicture {
  public:
    explicit FirstPicture(ScriptedScreen& screen) {
        // The hook holds this and a reference to the screen, so neither may move or die while the
        // screen can still poll. Construct the object before the show call, or the first poll is
        // missed. The handler already installed is copied and run first, so it is extended, not
        // lost.
        screen->onPoll = [&screen, this, poll = screen->onPoll] {
            poll();
            if (screen->pollCount() == 1) first_ = screen.shown();
        };
    }
    const Framebuffer& picture() const { return first_; }

  private:
    Framebuffer first_{};
};

// There are min(n / 2, 400) lags, and a larger step is taken only if n - lagStep * lags leaves an
// origin. 800 samples at step 2 would leave 0, so + is ignored; 801 leave 1, so the step becomes
// 2. 50000 samples allow 64 (24400 origins) but not 128, where 400 lags span 51200. With 0 or 1
// samples there is no lag and the step stays 1.
struct StepCase {
    int n;
    const char* keys;
    // A + refused at the limit is not remembered: of eight, six lead to 64 and two do nothing, so
    // six - lead back to 1.
    int lagStep;
};

// "801Samples_2Plus", "50000Samples_8Plus6Minus": the keys counted in runs.
std::string nameOf(const StepCase& c) {
    std::string name = std::to_string(c.n) + "Samples_";
    // The inner loop does the advancing. It takes at least one character, since key is *k, and
    // stops at the terminator, which never equals key.
    for (const char* k = c.keys; *k != '\0';) {
        const char key = *k;
        int run = 0;
        for (; *k == key; ++k)
            ++run;
        name += std::to_string(run) + (key == '+' ? "Plus" : "Minus");
    }
    return name;
}
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << nameOf(c);
}

class TimeCorrelationLagStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(TimeCorrelationLagStep, PlusAndMinusKeepAtLeastOneOrigin) {
    const auto [n, keys, lagStep] = GetParam();
    const auto history = noisyHistory(n);
    ScriptedScreen screen;
    screen->typeKeys(keys);
    screen->typeKeys(" ");
    showTimeCorrelation(screen->services(), *history, n, 2);
    ASSERT_FALSE(screen.spun());
    EXPECT_TRUE(showsLabel(screen.shown(), labels::lagStep, lagStep));
    // Computed afresh at the expected step, so the figure on the screen is tied to the same step
    // as the label.
    EXPECT_TRUE(showsLabel(screen.shown(), labels::relaxationTime,
                           computeTimeCorrelation(*history, n, lagStep, 2).relaxationTime));
}

INSTANTIATE_TEST_SUITE_P(Keys, TimeCorrelationLagStep,
                         ::testing::Values(StepCase{0, "+", 1}, StepCase{1, "+", 1},
                                           StepCase{800, "+", 1}, StepCase{801, "+", 2},
                                           StepCase{801, "++", 2}, StepCase{1601, "++", 4},
                                           StepCase{50000, "++++++", 64},
                                           StepCase{50000, "+++++++", 64}, StepCase{50000, "-", 1},
                                           StepCase{50000, "+-", 1}, StepCase{50000, "+++-", 4},
                                           StepCase{50000, "++++++++------", 1}),
                         NameOfCase{});

TEST(TimeCorrelationScreen, MinusAfterPlusRestoresThePlotExactly) {
    const auto history = noisyHistory(20000);
    ScriptedScreen screen;
    FirstPicture entry(screen);
    screen->typeKeys("+- ");
    showTimeCorrelation(screen->services(), *history, 20000, 2);
    // The frame is not redrawn: the ring of lag index 1 at the coarser step leaves its
    // left side on the frame's left edge. Everything else is as it was.
    Framebuffer before = entry.picture(), after = screen.shown();
    // Rings reach one pixel past the plot's rows 50 to 370, hence 49 to 371. Pixels are stored row
    // by row, 640 to a row.
    for (int y = 49; y <= 371; ++y)
        before.pixels[y * 640 + 220] = after.pixels[y * 640 + 220] = 0;
    EXPECT_TRUE(before.pixels == after.pixels);
    EXPECT_FALSE(allPixels(entry.picture(), 221, 50, 620, 209, 0)); // a plot was drawn
}

TEST(TimeCorrelationScreen, FirstPointIsARingAroundTheTopOfTheScale) {
    const auto history = noisyHistory(5000);
    ScriptedScreen screen;
    screen->typeKeys(" ");
    showTimeCorrelation(screen->services(), *history, 5000, 2);
    const Framebuffer& f = screen.shown();
    // At lag 0 the correlation equals the variance, so the ratio is 1 and the centre y is 210 -
    // 160 = 50. The ring is a hollow 3 x 3 square.
    for (int x = 219; x <= 221; ++x) {
        EXPECT_EQ(f.at(x, 49), 14);
        EXPECT_EQ(f.at(x, 51), 14);
    }
    EXPECT_EQ(f.at(219, 50), 14);
    EXPECT_EQ(f.at(221, 50), 14);
    EXPECT_EQ(f.at(220, 50), 10); // the centre is left alone: the frame's edge
}

TEST(TimeCorrelationScreen, TooShortAHistoryShowsTheFrameTheZeroLineAndNoPoints) {
    // n / 2 is 0 for both lengths. Unlike a flat history, not even lag index 0 gets a ring, so
    // rows 209 and 211 must be black here too.
    for (const int n : {0, 1}) {
        const auto history = noisyHistory(n);
        ScriptedScreen screen;
        screen->typeKeys(" ");
        showTimeCorrelation(screen->services(), *history, n, 1);
        const Framebuffer& f = screen.shown();
        EXPECT_TRUE(allPixels(f, 221, 50, 620, 209, 0)) << "n = " << n;
        EXPECT_TRUE(allPixels(f, 220, 210, 620, 210, 10)) << "n = " << n;
        EXPECT_TRUE(allPixels(f, 221, 211, 620, 370, 0)) << "n = " << n;
        EXPECT_TRUE(showsText(f, 25, 40, "Czas rel. =    0.0 MCS ", 9));
        EXPECT_TRUE(showsText(f, 1, 40, "Czasowa f.korelacji", 12));
        EXPECT_TRUE(showsText(f, 3, 29, " 1x 400 pkt", 9));
        EXPECT_TRUE(showsText(f, 3, 60, " 1 pkt na MCS", 9));
        EXPECT_TRUE(showsText(f, 28, 40, "SPACE = powrot do MENU", 15));
        EXPECT_TRUE(showsText(f, 29, 40, "+,- zmiana skali poziomej", 15));
    }
}

TEST(TimeCorrelationScreen, OnlySpaceLeavesAndOtherKeysChangeNothing) {
    const auto history = noisyHistory(5000);
    ScriptedScreen screen;
    FirstPicture entry(screen);
    screen->typeKeys("mMKx2*=");
    screen->pressSpecialKey(77);
    screen->pressSpecialKey(75);
    screen->typeKeys(" z");
    showTimeCorrelation(screen->services(), *history, 5000, 2);
    // Leaving early would keep the SPACE and the z pending, two or more keys; reading on past the
    // SPACE would take the z as well.
    EXPECT_EQ(screen->pendingKeys(), 1u) << "left before SPACE, or did not leave on it";
    EXPECT_TRUE(entry.picture().pixels == screen.shown().pixels);
}

TEST(TimeCorrelationScreen, EveryVisitStartsWithLagStepOne) {
    const auto history = noisyHistory(5000);
    ScriptedScreen screen;
    screen->typeKeys("++ ");
    showTimeCorrelation(screen->services(), *history, 5000, 2);
    // Asserted first, so that the second visit, on the same screen object, has a step other than 1
    // to forget.
    ASSERT_TRUE(showsLabel(screen.shown(), labels::lagStep, 4));
    screen->typeKeys(" ");
    showTimeCorrelation(screen->services(), *history, 5000, 2);
    EXPECT_TRUE(showsLabel(screen.shown(), labels::lagStep, 1));
}

TEST(TimeCorrelationScreen, LeavingBlanksFromColumn208) {
    const auto history = noisyHistory(5000);
    ScriptedScreen screen;
    paintScreen(*screen, 7);
    screen->typeKeys(" ");
    showTimeCorrelation(screen->services(), *history, 5000, 2);
    // Leaving clears the screen itself, so this reads screen() and not shown(). Columns 0 to 207
    // must keep the painted colour 7.
    EXPECT_TRUE(allPixels(screen->screen(), 208, 1, 639, 479, 0));
    EXPECT_TRUE(allPixels(screen->screen(), 0, 0, 207, 479, 7));
}

TEST(TimeCorrelationScreen, ReturnsOnAQuitRequest) {
    const auto history = noisyHistory(5000);
    ScriptedScreen screen;
    screen->typeKeys("+"); // and then no SPACE
    showTimeCorrelation(screen->services(), *history, 5000, 2);
    EXPECT_FALSE(screen.spun());
    EXPECT_TRUE(screen->quitRequested());
}

TEST(TimeCorrelationScreen, Golden) {
    // These arguments and the single + (lag step 2) belong to the stored picture: changing one
    // changes what is compared with it.
    const auto history = noisyHistory(20000, 0.3, 777);
    ScriptedScreen screen;
    screen->typeKeys("+ ");
    showTimeCorrelation(screen->services(), *history, 20000, 2);
    EXPECT_TRUE(matchesGolden(screen.shown(), "time_correlation_screen"));
}

} // namespace
} // namespace ferokin
