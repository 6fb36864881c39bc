// The standard error stream held back while SDL probes its video drivers: written
// out when a display is found, dropped when none is.
#include "platform/sdl/sdl_held_errors.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ferokin {
namespace {

TEST(HeldErrorOutput, WhatADriverWritesAppearsOnlyWhenReleased) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        bool release;
        const char* expected; // stderr of the whole process, as a regular expression
    };
    const Case cases[] = {{true, "^before\nheld back\nby the descriptor\nafter\n$"},
                          {false, "^before\nafter\n$"}};
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                std::fputs("before\n", stderr);
                {
                    HeldErrorOutput held;
                    // As libraries write: through stdio, and to the descriptor itself.
                    std::fputs("held back\n", stderr);
                    const char raw[] = "by the descriptor\n";
                    if (::write(STDERR_FILENO, raw, std::strlen(raw)) < 0) std::_Exit(2);
                    if (c.release) held.release();
                }
                std::fputs("after\n", stderr);
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), c.expected)
            << (c.release ? "released" : "dropped");
    }
}

} // namespace
} // namespace ferokin
