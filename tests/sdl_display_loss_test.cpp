// The lost-display watch and Xlib's one process-wide I/O error handler. Xlib calls the
// handler only when a connection breaks; the tests call it themselves, so that no X
// server is needed.
#include "platform/sdl/sdl_display_loss.h"

#include <gtest/gtest.h>

// After GoogleTest, whose names Xlib's macros (None, Bool) would rewrite.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace ferokin {
namespace {

XIOErrorHandler installedHandler() {
    const XIOErrorHandler handler = XSetIOErrorHandler(nullptr);
    XSetIOErrorHandler(handler);
    return handler;
}

int handlerFromBefore(Display*) {
    std::fputs("the handler from before\n", stderr);
    std::_Exit(7);
}

void reportLoss(void* context) {
    std::fprintf(stderr, "lost, told %s\n", static_cast<const char*>(context));
}

// Xlib's handler as the tests found it, put back after each.
class LostDisplayWatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        outside_ = XSetIOErrorHandler(handlerFromBefore);
    }
    void TearDown() override { XSetIOErrorHandler(outside_); }

  private:
    XIOErrorHandler outside_ = nullptr;
};

TEST_F(LostDisplayWatchTest, ReportsTheLossOnlyWhileStartedThenGivesXlibItsHandlerBack) {
    char window[] = "the window";
    {
        LostDisplayWatch watch;
        EXPECT_EQ(installedHandler(), handlerFromBefore);
        watch.start(reportLoss, window);
        EXPECT_TRUE(watch.active());
        EXPECT_EXIT(installedHandler()(nullptr), ::testing::ExitedWithCode(1),
                    "lost, told the window");

        watch.stop();
        EXPECT_FALSE(watch.active());
        EXPECT_EQ(installedHandler(), handlerFromBefore);
        EXPECT_EXIT(installedHandler()(nullptr), ::testing::ExitedWithCode(7),
                    "the handler from before");

        watch.start(reportLoss, window); // left to the end of the watch to stop
    }
    EXPECT_EQ(installedHandler(), handlerFromBefore);
}

TEST_F(LostDisplayWatchTest, ASecondWatchTakesOverAndTheFirstCanNoLongerStopIt) {
    char first[] = "the first", second[] = "the second";
    LostDisplayWatch a, b;
    a.start(reportLoss, first);
    b.start(reportLoss, second);
    EXPECT_FALSE(a.active());
    a.stop();
    EXPECT_TRUE(b.active());
    EXPECT_EXIT(installedHandler()(nullptr), ::testing::ExitedWithCode(1), "lost, told the second");
    b.stop();
    EXPECT_EQ(installedHandler(), handlerFromBefore);
}

} // namespace
} // namespace ferokin
