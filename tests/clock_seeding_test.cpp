#include "model/clock_seeding.h"

#include <gtest/gtest.h>

#include "display/memory_screen.h"

namespace ferokin {
namespace {

class ClockSeedingTest : public ::testing::Test {
  protected:
    std::int32_t clock() { return hundredthsSinceMidnight(screen.readClock()); }
    Model model;
    MemoryScreen screen;
};

TEST_F(ClockSeedingTest, SeedsBothGeneratorsFromTheTimeOfDay) {
    struct Case {
        ClockTime time;
        double stateA, stateB;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, 0.0, 0.0},
        {{23, 59, 59, 99}, 71699.0, 47787.0},
        {{0, 0, 1, 5}, 105.0, 315.0},
    };
    for (const auto& c : cases) {
        screen.setClock(c.time);
        seedFromClock(model, screen);
        EXPECT_EQ(model.generatorA.state, c.stateA);
        EXPECT_EQ(model.generatorB.state, c.stateB);
        EXPECT_EQ(model.lastSeedingTime, hundredthsSinceMidnight(c.time));
        EXPECT_EQ(clock(), hundredthsSinceMidnight(c.time)); // a new reading: no wait
    }
}

// Two seedings from one reading would replay the same stream, so the second one waits
// for the next hundredth.
TEST_F(ClockSeedingTest, ASecondSeedingInTheSameHundredthWaitsForTheNext) {
    screen.setClock({10, 20, 30, 40});
    const std::int32_t t = clock();
    seedFromClock(model, screen);
    const double firstA = nextUniform(model.generatorA);
    const double firstB = nextUniform(model.generatorB);

    seedFromClock(model, screen);
    EXPECT_EQ(clock(), t + 1);
    EXPECT_EQ(model.lastSeedingTime, t + 1);
    EXPECT_EQ(model.generatorA.state, static_cast<double>((t + 1) % 714025));
    EXPECT_EQ(model.generatorB.state, static_cast<double>(3 * (t + 1) % 199017));
    EXPECT_NE(nextUniform(model.generatorA), firstA);
    EXPECT_NE(nextUniform(model.generatorB), firstB);
}

TEST_F(ClockSeedingTest, WaitingAcrossMidnightSeedsFromTheNewDay) {
    screen.setClock({23, 59, 59, 99});
    seedFromClock(model, screen);
    seedFromClock(model, screen);
    EXPECT_EQ(clock(), 0);
    EXPECT_EQ(model.lastSeedingTime, 0);
    EXPECT_EQ(model.generatorA.state, 0.0);
    EXPECT_EQ(model.generatorB.state, 0.0);
}

// A clock that never moves on: only a quit request can end the wait.
class StoppedClock final : public GraphicsServices {
  public:
    int setVideoMode() override { return 1; }
    void restoreVideoMode() override {}
    int pollKey() override { return 0; }
    ClockTime readClock() override { return {12, 0, 0, 0}; }
    void waitForInput() override {}
    void waitForClockTick() override {
        if (++ticks == 1000) quit = true;
    }
    bool quitRequested() override { return quit; }
    int ticks = 0;
    bool quit = false;
};

TEST(ClockSeedingQuitTest, AQuitRequestEndsTheWaitForAStoppedClock) {
    Model model;
    StoppedClock clock;
    seedFromClock(model, clock);
    EXPECT_EQ(clock.ticks, 0);
    seedFromClock(model, clock);
    EXPECT_EQ(clock.ticks, 1000);
    EXPECT_EQ(model.lastSeedingTime, 12 * 360000);
}

} // namespace
} // namespace ferokin
