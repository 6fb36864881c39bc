// The main screen of a whole run started from the menu, in-process on the in-memory
// screen, compared pixel for pixel with its golden pictures: once in the middle of
// the run and once back in the menu after it. The clock and the keys are fixed, and
// the random streams are seeded from the clock, so each picture is fixed too.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "control/program_state.h"
#include "control/startup.h"
#include "golden.h"
#include "platform/memory/memory_screen.h"
#include "test_support.h"

namespace ferokin {
namespace {

// 20 x 20 started ordered (m0 = 1) at T = 2.0, below the critical temperature: the
// magnetization stays near +1 yet fluctuates enough for the error bar to span
// several rows. One measurement per MCS, so the run polls the keyboard once per MCS.
constexpr int runMeasurements = 300;
const std::string parameterFile = "20 20\n1\n1.0\n2.0 0.0\n300 0 1\nMAN\n";

class RunScreenGolden : public ::testing::Test {
  protected:
    // "r" in the menu, then one empty poll per measurement, so that the run goes to
    // its end and the menu, finding the script run out, ends the program.
    void runFromTheMenu() {
        writeFile(dir.file("ferokin.inp"), parameterFile);
        screen.setClock({9, 41, 7, 30});
        screen.typeKeys("r");
        for (int k = 0; k < runMeasurements; ++k)
            screen.pressKey(0);
        const WorkingDirectory inside(dir.path());
        ASSERT_EQ(runProgram(*state, screen.services()), 0);
        ASSERT_EQ(readFile(dir.file("trace.out")).size(), 64u); // the run's one record
    }

    TemporaryDirectory dir;
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    MemoryScreen screen;
};

TEST_F(RunScreenGolden, MenuAfterARunWithTheErrorBar) {
    runFromTheMenu();
    // The screen stays as the menu left it: the run's lattice, histogram, status row and
    // error bar, with the menu words back in the bottom rows.
    EXPECT_EQ(state->summary.measurementCount, runMeasurements);
    // A spread under two rows would leave the bar's ends merged with its mean mark, and
    // a pixel moved along the bar could go unnoticed.
    EXPECT_GE(160.0 * state->summary.magnetizationSpread, 4.0);
    EXPECT_TRUE(matchesGolden(screen.screen(), "run_screen_after_run"));
}

TEST_F(RunScreenGolden, MidRunAtTheFiftiethMeasurement) {
    // The menu's first poll reads "r"; each later poll is one measurement of the run,
    // made after that measurement has drawn the status row, the bar and the histogram.
    constexpr int capturedPoll = 1 + 50;
    auto midRun = std::make_unique<Framebuffer>();
    screen.onPoll = [&] {
        if (screen.pollCount() == capturedPoll) *midRun = screen.canvas.pixels();
    };
    runFromTheMenu();
    EXPECT_TRUE(matchesGolden(*midRun, "run_screen_mid_run"));
}

} // namespace
} // namespace ferokin
