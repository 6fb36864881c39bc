#pragma once
// Reading text back from a screen: the cells are compared with the same text drawn
// on a blank reference screen.
#include <gtest/gtest.h>

#include <string>

#include "display/memory_screen.h"

namespace ferokin {

inline ::testing::AssertionResult cellsShow(const Framebuffer& screen, int row, int column,
                                            const std::string& text, int colour) {
    MemoryScreen reference;
    reference.setVideoMode();
    reference.setTextColor(colour);
    reference.setTextPosition(row, column);
    reference.outText(text.c_str());
    const int right = 8 * (column - 1 + static_cast<int>(text.size()));
    for (int y = 16 * (row - 1); y < 16 * row; ++y)
        for (int x = 8 * (column - 1); x < right; ++x)
            if (screen.at(x, y) != reference.pixel(x, y))
                return ::testing::AssertionFailure()
                       << "row " << row << ", column " << column << " does not show \"" << text
                       << "\" in colour " << colour << ": pixel (" << x << ", " << y << ") is "
                       << int(screen.at(x, y)) << ", expected " << int(reference.pixel(x, y));
    return ::testing::AssertionSuccess();
}

} // namespace ferokin
