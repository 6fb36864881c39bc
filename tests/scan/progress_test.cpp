// The scan's progress: the time left, from the chains that have ended, and its text.
#include <gtest/gtest.h>

#include <vector>

#include "scan/progress.h"

namespace ferokin::scan {
namespace {

TEST(Progress, TimeLeftFollowsTheJobsThroughTheChainsStillToRun) {
    const struct {
        const char* what;
        std::vector<ChainRun> chains;
        int atOnce;
        double now;
        std::optional<double> left;
    } cases[] = {
        {"no chain ended: no rate yet", {{100, 0.0, {}}, {100, {}, {}}}, 2, 1.0, std::nullopt},
        // 100 attempts a second: the running one needs 2 s more, the waiting one takes
        // the free job from now to 2 s.
        {"one running, one waiting", {{100, 0.0, 1.0}, {300, 0.0, {}}, {100, {}, {}}}, 2, 1.0, 2.0},
        // One job: the three waiting ones after the running one, 1 + 3 s.
        {"one job",
         {{100, 0.0, 1.0}, {200, 1.0, {}}, {100, {}, {}}, {100, {}, {}}, {100, {}, {}}},
         1,
         2.0,
         4.0},
        // Longest first on two jobs: 4 s and 1 + 1 + 1 s side by side.
        {"two jobs",
         {{100, 0.0, 1.0}, {400, {}, {}}, {100, {}, {}}, {100, {}, {}}, {100, {}, {}}},
         2,
         1.0,
         4.0},
        {"a chain slower than the rate: nearly done",
         {{100, 0.0, 1.0}, {100, 0.0, {}}},
         2,
         5.0,
         0.0},
        {"all ended", {{100, 0.0, 1.0}, {100, 0.0, 2.0}}, 2, 2.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<double> left = estimateSecondsLeft(c.chains, c.atOnce, c.now);
        ASSERT_EQ(left.has_value(), c.left.has_value());
        if (left) {
            EXPECT_NEAR(*left, *c.left, 1e-9);
        }
    }
}

TEST(Progress, ReadsAsABarOrALine) {
    Progress progress{123, 456, 3, 40, 75.2, 12.4};
    EXPECT_EQ(formatProgressBar(progress, 20, false),
              "[#####...............]  123 of 456 records, 0:12 left");
    EXPECT_EQ(formatProgressLine(progress, false),
              "ferokin-scan: 3 of 40 chains, 123 of 456 records, about 0:12 left");
    EXPECT_EQ(formatProgressLine(progress, true),
              "ferokin-scan: 3 of 40 chains, 123 of 456 records, in 1:15");
    progress.secondsLeft.reset();
    EXPECT_EQ(formatProgressBar(progress, 4, false),
              "[#...]  123 of 456 records, time left unknown yet");
    EXPECT_EQ(formatDuration(3600 * 12 + 31), "12:00:31");
    EXPECT_EQ(formatDuration(59.6), "1:00");
}

} // namespace
} // namespace ferokin::scan
