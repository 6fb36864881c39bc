#pragma once
// Golden pictures: a screen compared pixel for pixel with tests/golden/<name>.png.
// On a mismatch the test writes <name>_actual.png and <name>_diff.png (wrong pixels
// white, the rest dark grey or black) beside the expectation. scripts/update-golden.sh
// regenerates the expectations after a deliberate change; look at them before
// committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "png_reading.h"
#include "screen/framebuffer.h"
#include "screen/png_files.h"

namespace ferokin {

inline ::testing::AssertionResult matchesGolden(const Framebuffer& screen,
                                                const std::string& name) {
    const std::string stem = std::string(FEROKIN_SOURCE_DIR) + "/tests/golden/" + name;
    std::string error;
    const char* update = std::getenv("FEROKIN_UPDATE_GOLDEN");
    if (update && *update == '1') {
        if (!writePng(stem + ".png", screen, error)) return ::testing::AssertionFailure() << error;
        return ::testing::AssertionSuccess() << "updated " << stem << ".png";
    }
    Framebuffer expected;
    if (!readPng(stem + ".png", expected, error))
        return ::testing::AssertionFailure()
               << error << " (run scripts/update-golden.sh to create it)";
    Framebuffer diff;
    int wrong = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) {
            const std::size_t p = static_cast<std::size_t>(y * screenWidth + x);
            const bool same = screen.pixels[p] == expected.pixels[p];
            diff.pixels[p] = same ? (screen.pixels[p] ? 8 : 0) : 15;
            if (!same && wrong++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    if (wrong == 0) return ::testing::AssertionSuccess();
    writePng(stem + "_actual.png", screen, error);
    writePng(stem + "_diff.png", diff, error);
    return ::testing::AssertionFailure()
           << name << ": " << wrong << " pixels differ, the first at (" << firstX << ", " << firstY
           << "); see " << stem << "_actual.png and " << stem << "_diff.png";
}

} // namespace ferokin
