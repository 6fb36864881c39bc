#pragma once
// Checks shared by the screen tests: text cells compared glyph by glyph, and lattice
// patterns built without the program's own initial fill.
#include <gtest/gtest.h>

#include <string>

#include "model/lattice.h"
#include "random_draws.h"
#include "screen/framebuffer.h"
#include "screen/glyphs.h"

namespace ferokin {

// The cells from (row, column) on show `text` in `colour`, each glyph pixel in the
// colour and every other pixel of the cell black.
inline ::testing::AssertionResult showsText(const Framebuffer& screen, int row, int column,
                                            const std::string& text, int colour) {
    for (std::size_t k = 0; k < text.size(); ++k) {
        const int x0 = cellWidth * (column - 1 + static_cast<int>(k));
        const int y0 = cellHeight * (row - 1);
        const std::uint8_t* rows = glyphRows(text[k]);
        for (int dy = 0; dy < cellHeight; ++dy)
            for (int dx = 0; dx < cellWidth; ++dx) {
                const int expected = (rows[dy] & (0x80 >> dx)) ? colour : 0;
                if (screen.at(x0 + dx, y0 + dy) != expected)
                    return ::testing::AssertionFailure()
                           << "text \"" << text << "\" at (" << row << ", " << column
                           << "): character " << k << " differs at pixel (" << x0 + dx << ", "
                           << y0 + dy << "): " << int(screen.at(x0 + dx, y0 + dy)) << " instead of "
                           << expected;
            }
    }
    return ::testing::AssertionSuccess();
}

inline void fillLattice(Lattice& lattice, int width, int height, std::int32_t s) {
    lattice.width = width;
    lattice.height = height;
    for (int i = 1; i <= width; ++i)
        for (int j = 1; j <= height; ++j)
            setSpin(lattice, i, j, s);
}

// Spin up with probability p, from a generator started at `state`.
inline void fillRandomLattice(Lattice& lattice, int width, int height, double p,
                              std::int64_t state) {
    FixtureUniforms g{state};
    lattice.width = width;
    lattice.height = height;
    for (int i = 1; i <= width; ++i)
        for (int j = 1; j <= height; ++j)
            setSpin(lattice, i, j, g.next() < p ? 1 : 0);
}

} // namespace ferokin
