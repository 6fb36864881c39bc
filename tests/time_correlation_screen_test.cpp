#include "analysis/time_correlation_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "analysis_screen_support.h"
#include "golden.h"
#include "model/nint.h"
#include "random_draws.h"

namespace ferokin {
namespace {

// A magnetization that relaxes towards `level` with noise: correlated over some tens
// of samples.
std::unique_ptr<MagHistory> noisyHistory(int n, double level = 0.2, std::int64_t seed = 4711) {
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

// The sums as written: one lag after the other, each over the origins in order.
struct Reference {
    int lagCount = 0;
    int originCount = 0;
    double correlation[maxLagCount] = {};
    int pointY[maxLagCount] = {};
    double relaxationTime = 0.0;
};

Reference reference(const MagHistory& h, int n, int lagStep, int measurementsPerMcs) {
    Reference r;
    r.lagCount = std::min(n / 2, 400);
    r.originCount = n - lagStep * r.lagCount;
    if (r.lagCount == 0) return r;
    const int n0 = r.originCount;
    double s1 = 0.0, s2 = 0.0;
    for (int i = 1; i <= n0; ++i) {
        s1 += h.values[i - 1];
        s2 += static_cast<double>(h.values[i - 1]) * h.values[i - 1];
    }
    const double mean = s1 / n0;
    const double var = s2 / n0 - mean * mean;
    double a = 0.0;
    bool counting = true;
    for (int j = 0; j < r.lagCount; ++j) {
        double c = 0.0;
        for (int i = 1; i <= n0; ++i)
            c += static_cast<double>(h.values[i - 1]) * h.values[i + j * lagStep - 1];
        r.correlation[j] = c / n0 - mean * mean;
        if (var <= 0) continue; // compared only where there is a spread
        r.pointY[j] = 210 - nint(160 * r.correlation[j] / var);
        if (r.correlation[j] < 0) counting = false;
        if (counting) a += r.correlation[j] / var;
    }
    r.relaxationTime = lagStep * a / measurementsPerMcs;
    return r;
}

struct SumCase {
    int n;
    int lagStep;
};

class TimeCorrelationSums : public ::testing::TestWithParam<SumCase> {};

TEST_P(TimeCorrelationSums, AreTheInOrderSumsToTheLastBit) {
    const auto [n, lagStep] = GetParam();
    for (const double level : {0.2, -0.7}) {
        const auto history = noisyHistory(n, level);
        const TimeCorrelation result = computeTimeCorrelation(*history, n, lagStep, 3);
        const Reference expected = reference(*history, n, lagStep, 3);
        ASSERT_EQ(result.lagCount, expected.lagCount);
        ASSERT_EQ(result.originCount, expected.originCount);
        for (int j = 0; j < expected.lagCount; ++j)
            ASSERT_EQ(result.correlation[j], expected.correlation[j]) << "lag index " << j;
        if (expected.originCount == 1) {
            // A single origin has no spread: its variance is exactly 0.
            EXPECT_EQ(result.variance, 0.0);
            EXPECT_FALSE(result.hasSpread);
            EXPECT_EQ(result.pointY[0], 210);
            EXPECT_EQ(result.relaxationTime, 0.0);
            continue;
        }
        ASSERT_TRUE(result.hasSpread);
        for (int j = 0; j < expected.lagCount; ++j)
            ASSERT_EQ(result.pointY[j], expected.pointY[j]) << "lag index " << j;
        EXPECT_EQ(result.relaxationTime, expected.relaxationTime);
        EXPECT_EQ(result.pointY[0], 50); // C(0) is the variance itself
    }
}

INSTANTIATE_TEST_SUITE_P(Lags, TimeCorrelationSums,
                         ::testing::Values(SumCase{50000, 1}, SumCase{50000, 64}, SumCase{50000, 3},
                                           SumCase{801, 2}, SumCase{1000, 1}, SumCase{799, 1},
                                           SumCase{33, 1}, SumCase{37, 1}, SumCase{2, 1}));

TEST(TimeCorrelation, RelaxationSumStopsBeforeTheFirstNegativeLagAndNotAtZero) {
    // Period 12 with C = 1, 0, 1/3, -1/3, ... (times the variance 1): the zero is
    // summed, the third term too, and nothing from the first negative one on, though
    // later lags are positive again.
    const int pattern[12] = {1, 1, 1, 1, -1, 1, -1, 1, -1, -1, -1, -1};
    auto history = std::make_unique<MagHistory>();
    const int n = 1600; // N0 = 1200, a whole number of periods: mean 0
    for (int k = 0; k < n; ++k)
        history->values[k] = static_cast<float>(pattern[k % 12]);
    const TimeCorrelation result = computeTimeCorrelation(*history, n, 1, 1);
    EXPECT_EQ(result.variance, 1.0);
    EXPECT_EQ(result.pointY[0], 50);
    EXPECT_EQ(result.pointY[1], 210);
    EXPECT_EQ(result.pointY[2], 157);
    EXPECT_EQ(result.pointY[3], 263);
    EXPECT_EQ(result.pointY[10], 157);
    EXPECT_DOUBLE_EQ(result.relaxationTime, 4.0 / 3.0);
    EXPECT_EQ(computeTimeCorrelation(*history, n, 1, 4).relaxationTime, result.relaxationTime / 4);
}

struct FlatCase {
    float value;
    int n;
};

class TimeCorrelationWithoutSpread : public ::testing::TestWithParam<FlatCase> {};

TEST_P(TimeCorrelationWithoutSpread, PlotsTheZeroLineAndARelaxationTimeOfZero) {
    const auto [value, n] = GetParam();
    auto history = std::make_unique<MagHistory>();
    std::fill(history->values, history->values + n, value);
    const TimeCorrelation result = computeTimeCorrelation(*history, n, 1, 1);
    EXPECT_FALSE(result.hasSpread) << "variance " << result.variance;
    EXPECT_EQ(result.relaxationTime, 0.0);
    for (int j = 0; j < result.lagCount; ++j)
        ASSERT_EQ(result.pointY[j], 210);

    ScriptedScreen screen;
    screen->typeKeys(" z");
    showTimeCorrelation(screen->services(), *history, n, 1);
    EXPECT_EQ(screen->pendingKeys(), 1u);
    const Framebuffer& f = screen.shown();
    EXPECT_TRUE(showsLabel(f, labels::relaxationTime, 0.0));
    EXPECT_EQ(f.at(219, 209), 14);
    EXPECT_EQ(f.at(219, 211), 14);
    EXPECT_TRUE(allPixels(f, 221, 50, 620, 208, 0));
    EXPECT_TRUE(allPixels(f, 221, 212, 620, 370, 0));
}

// All equal: exactly no variance (1, -1, 0) or a rounding residue of either sign.
INSTANTIATE_TEST_SUITE_P(Flat, TimeCorrelationWithoutSpread,
                         ::testing::Values(FlatCase{1.0f, 50000}, FlatCase{-1.0f, 50000},
                                           FlatCase{0.0f, 50000}, FlatCase{0.592f, 50000},
                                           FlatCase{0.383754f, 50000}, FlatCase{-0.8444f, 26540},
                                           FlatCase{0.2f, 3}));

TEST(TimeCorrelation, FlatCasesIncludeRoundingResiduesOfBothSigns) {
    // Guards the table above: without these the threshold would go untested.
    auto history = std::make_unique<MagHistory>();
    std::fill(history->values, history->values + 50000, 0.592f);
    EXPECT_LT(computeTimeCorrelation(*history, 50000, 1, 1).variance, 0.0);
    std::fill(history->values, history->values + 26540, -0.8444f);
    EXPECT_GT(computeTimeCorrelation(*history, 26540, 1, 1).variance, 0.0);
}

// The picture at the first poll, before any key: the entry's plot.
class FirstPicture {
  public:
    explicit FirstPicture(ScriptedScreen& screen) {
        screen->onPoll = [&screen, this, poll = screen->onPoll] {
            poll();
            if (screen->pollCount() == 1) first_ = screen.shown();
        };
    }
    const Framebuffer& picture() const { return first_; }

  private:
    Framebuffer first_{};
};

struct StepCase {
    int n;
    const char* keys;
    int lagStep;
};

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
                                           StepCase{50000, "++++++++------", 1}));

TEST(TimeCorrelationScreen, MinusAfterPlusRestoresThePlotExactly) {
    const auto history = noisyHistory(20000);
    ScriptedScreen screen;
    FirstPicture entry(screen);
    screen->typeKeys("+- ");
    showTimeCorrelation(screen->services(), *history, 20000, 2);
    // The frame is not redrawn: the ring of lag index 1 at the coarser step leaves its
    // left side on the frame's left edge. Everything else is as it was.
    Framebuffer before = entry.picture(), after = screen.shown();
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
    for (int x = 219; x <= 221; ++x) {
        EXPECT_EQ(f.at(x, 49), 14);
        EXPECT_EQ(f.at(x, 51), 14);
    }
    EXPECT_EQ(f.at(219, 50), 14);
    EXPECT_EQ(f.at(221, 50), 14);
    EXPECT_EQ(f.at(220, 50), 10); // the centre is left alone: the frame's edge
}

TEST(TimeCorrelationScreen, TooShortAHistoryShowsTheFrameTheZeroLineAndNoPoints) {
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
    EXPECT_EQ(screen->pendingKeys(), 1u) << "left before SPACE, or did not leave on it";
    EXPECT_TRUE(entry.picture().pixels == screen.shown().pixels);
}

TEST(TimeCorrelationScreen, EveryVisitStartsWithLagStepOne) {
    const auto history = noisyHistory(5000);
    ScriptedScreen screen;
    screen->typeKeys("++ ");
    showTimeCorrelation(screen->services(), *history, 5000, 2);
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
    const auto history = noisyHistory(20000, 0.3, 777);
    ScriptedScreen screen;
    screen->typeKeys("+ ");
    showTimeCorrelation(screen->services(), *history, 20000, 2);
    EXPECT_TRUE(matchesGolden(screen.shown(), "time_correlation_screen"));
}

} // namespace
} // namespace ferokin
