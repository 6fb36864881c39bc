// The start-up screen of the whole program, for fixed parameter files and a fixed
// clock, compared pixel for pixel with its golden picture. These are also the
// pictures the README shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "control/program_state.h"
#include "control/startup.h"
#include "golden.h"
#include "platform/memory/memory_screen.h"
#include "test_support.h"

namespace ferokin {
namespace {

Framebuffer startUpScreen(const std::string& parameterFile, ClockTime clock) {
    const TemporaryDirectory dir;
    writeFile(dir.file("ferokin.inp"), parameterFile);
    auto state = std::make_unique<ProgramState>();
    MemoryScreen screen;
    screen.setClock(clock);
    const WorkingDirectory inside(dir.path());
    // With no keys scripted the menu sees its script run out and the program ends;
    // the screen keeps what start-up drew.
    EXPECT_EQ(runProgram(*state, screen.services()), 0);
    return screen.screen();
}

TEST(StartUpGolden, RandomLatticeNearTheCriticalTemperature) {
    EXPECT_TRUE(matchesGolden(
        startUpScreen("100 100\n1\n0.0\n2.269 0.0\n2000 0 1\nMAN\n", {12, 34, 56, 78}),
        "startup_100x100"));
}

TEST(StartUpGolden, SmallLatticeInAField) {
    EXPECT_TRUE(
        matchesGolden(startUpScreen("37, 23\n1\n0.4\n1.5 -0.05\n500 100 4\nman\n", {8, 0, 0, 5}),
                      "startup_37x23"));
}

} // namespace
} // namespace ferokin
