// The real ferokin binary in a real X session (Xvfb), driven with xdotool as a user
// drives it; the screens are the program's own F12 pictures.
#include "x11_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

#include "control/program_state.h"
#include "control/startup.h"
#include "platform/memory/memory_screen.h"
#include "screen_test_support.h"

namespace ferokin {
namespace {

const std::string parameterFile = "100 100\n1\n0.0\n2.269 0.0\n2000 0 1\nMAN\n";

class X11Session : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { server = new XServer(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    static XServer* server;
};
XServer* X11Session::server = nullptr;

bool inside(int x, int y, int x1, int y1, int x2, int y2) {
    return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

// What the screens waited for show: the menu, or a run (its "Menu" key in place of
// the menu's words).
bool inTheMenu(const Framebuffer& shot) {
    return showsText(shot, 28, 31, "uszaj", 9);
}
bool inARun(const Framebuffer& shot) {
    return showsText(shot, 28, 31, "enu", 9);
}

TEST_F(X11Session, StartUpScreenIsDrawnExactly) {
    RunningProgram program(*server, parameterFile);
    const Framebuffer shot = program.screenshotShowing(inTheMenu);

    // The same start-up in-process: every pixel that does not depend on the random
    // lattice must agree.
    const TemporaryDirectory dir;
    writeFile(dir.file("ferokin.inp"), parameterFile);
    auto state = std::make_unique<ProgramState>();
    MemoryScreen reference;
    {
        const WorkingDirectory here(dir.path());
        runProgram(*state, reference.services()); // the empty key script ends it in the menu
    }
    int up = 0;
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) {
            const bool lattice = inside(x, y, 226, 7, 630, 411);
            const bool bar = inside(x, y, 176, 50, 184, 370);
            const bool magnetizationLabel = inside(x, y, 152, 384, 199, 399);
            if (!lattice && !bar && !magnetizationLabel) {
                ASSERT_EQ(shot.at(x, y), reference.pixel(x, y)) << "(" << x << ", " << y << ")";
            }
        }
    // Cells are whole 3 x 3 squares of colour 12 or 0; gaps and margins stay black.
    for (int i = 1; i <= 100; ++i)
        for (int j = 1; j <= 100; ++j) {
            const int colour = shot.at(225 + 4 * i, 6 + 4 * j);
            ASSERT_TRUE(colour == 12 || colour == 0) << "cell " << i << ", " << j;
            for (int dx = 0; dx < 3; ++dx)
                for (int dy = 0; dy < 3; ++dy)
                    ASSERT_EQ(shot.at(225 + 4 * i + dx, 6 + 4 * j + dy), colour);
            ASSERT_EQ(shot.at(228 + 4 * i, 9 + 4 * j), 0);
            up += colour == 12;
        }
    // The bar ends where the fraction of up cells puts it.
    const double m = (up - 5000.0) / 5000.0;
    const int end = 210 - static_cast<int>(std::lround(160.0 * m));
    for (int y = 50; y <= 370; ++y) {
        const bool filled = (y >= std::min(end, 210) && y <= std::max(end, 210));
        ASSERT_EQ(shot.at(180, y), filled ? 11 : 0) << "bar row " << y << " for m = " << m;
    }
}

TEST_F(X11Session, RunEndedByNextWritesOneRecordAndTheErrorBar) {
    RunningProgram program(*server, parameterFile);
    program.key("r");
    program.screenshotShowing(inARun);
    program.key("n");
    ASSERT_TRUE(waitUntil([&] { return !readFile(program.file("trace.out")).empty(); }, 10000));
    const Framebuffer shot = program.screenshotShowing(inTheMenu);
    std::istringstream in(readFile(program.file("trace.out")));
    std::string record, more;
    ASSERT_TRUE(std::getline(in, record));
    EXPECT_FALSE(std::getline(in, more));
    EXPECT_EQ(record.size(), 63u);
    const int mcs = std::stoi(record.substr(1, 7));
    EXPECT_GT(mcs, 0);
    EXPECT_LT(mcs, 2000);
    int errorBar = 0;
    for (int y = 49; y <= 371; ++y)
        errorBar += shot.at(140, y) == 12;
    EXPECT_GT(errorBar, 0);
    EXPECT_TRUE(showsText(shot, 28, 31, "uszaj", 9)); // back in the menu
}

TEST_F(X11Session, TemperatureAndFieldKeysChangeTheLabels) {
    RunningProgram program(*server, parameterFile);
    program.key("T");
    program.key("h");
    const Framebuffer shot = program.screenshotShowing(
        [](const Framebuffer& s) { return showsText(s, 28, 16, "-0.001", 9); });
    EXPECT_TRUE(showsText(shot, 29, 16, " 2.274", 9));
    EXPECT_TRUE(showsText(shot, 28, 16, "-0.001", 9));
}

// The arrows share their scan codes with the letters H, K, M and P; in the menu they
// are no letters: the field stays, and the next key still acts.
TEST_F(X11Session, ArrowKeysChangeNothingInTheMenu) {
    RunningProgram program(*server, parameterFile);
    for (const char* arrow : {"Up", "Left", "Right", "Down"})
        program.key(arrow);
    program.key("T"); // read after the arrows
    const Framebuffer shot = program.screenshotShowing(
        [](const Framebuffer& s) { return showsText(s, 29, 16, " 2.274", 9); });
    EXPECT_TRUE(showsText(shot, 28, 16, " 0.000", 9));
    EXPECT_TRUE(showsText(shot, 29, 16, " 2.274", 9));
}

TEST_F(X11Session, EachAnalysisScreenAppearsAndLeadsBack) {
    RunningProgram program(*server, parameterFile);
    const struct {
        const char* key;
        const char* title;
        int column;
        int colour;
        const char* leave;
    } screens[] = {
        {"1", "Magnetyzacja od czasu", 40, 12, "space"},
        {"2", "Czasowa f.korelacji", 40, 12, "space"},
        {"3", "Przestrzenna f.korelacji (diag) ", 36, 15, "m"},
        {"4", "Przestrzenna f.korelacji (kier. X) ", 38, 15, "M"},
    };
    for (const auto& s : screens) {
        program.key(s.key);
        const Framebuffer analysis = program.screenshotShowing([&](const Framebuffer& shot) {
            return showsText(shot, 1, s.column, s.title, s.colour);
        });
        EXPECT_TRUE(showsText(analysis, 1, s.column, s.title, s.colour)) << s.key;
        EXPECT_TRUE(showsText(analysis, 28, 40, "SPACE = powrot do MENU", 15)) << s.key;
        program.key(s.leave);
        const Framebuffer menu = program.screenshotShowing(inTheMenu);
        EXPECT_TRUE(showsText(menu, 2, 8, "Magnetyzacja", 12)) << s.key;
        EXPECT_TRUE(showsText(menu, 28, 31, "uszaj", 9)) << s.key;
        EXPECT_EQ(menu.at(631, 412), 15) << s.key; // the lattice frame is back
    }
}

TEST_F(X11Session, ExitKeyEndsWithStatusZeroAndTheWindowGoes) {
    RunningProgram program(*server, parameterFile);
    program.key("x");
    EXPECT_EQ(program.waitForExit(10000), 0);
    EXPECT_FALSE(program.windowExists());
}

TEST_F(X11Session, ClosingTheWindowDuringARunKeepsTheRecord) {
    RunningProgram program(*server, parameterFile);
    program.key("r");
    program.screenshotShowing(inARun);
    program.closeWindow();
    EXPECT_EQ(program.waitForExit(10000), 0);
    const std::string trace = readFile(program.file("trace.out"));
    EXPECT_EQ(trace.size(), 64u) << trace;
    const std::string moments = readFile(program.file("moments.csv"));
    EXPECT_EQ(std::count(moments.begin(), moments.end(), '\n'), 2) << moments;
    EXPECT_FALSE(program.windowExists());
}

// The X server going away during a run: Xlib ends the program from its fatal I/O
// error handler, which first has the run's record written. A server of its own, so
// that the other tests keep theirs.
TEST(X11SessionLost, LosingTheDisplayDuringARunKeepsTheRecord) {
    auto own = std::make_unique<XServer>();
    RunningProgram program(*own, parameterFile);
    program.key("r");
    program.screenshotShowing(inARun);
    own.reset();
    EXPECT_EQ(program.waitForExit(10000), 1);
    EXPECT_EQ(readFile(program.file("trace.out")).size(), 64u);
    const std::string moments = readFile(program.file("moments.csv"));
    EXPECT_EQ(std::count(moments.begin(), moments.end(), '\n'), 2) << moments;
    EXPECT_NE(readFile(program.file("ferokin.stderr"))
                  .find("the display went away; the current run's record is in trace.out and "
                        "moments.csv"),
              std::string::npos)
        << readFile(program.file("ferokin.stderr"));
}

} // namespace
} // namespace ferokin
