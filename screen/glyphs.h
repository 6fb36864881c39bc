#pragma once
// The 8 x 16 glyphs of GNU Unifont for printable ASCII, built into the program.
#include <cstdint>

namespace ferokin {

// Sixteen rows of one glyph, most significant bit leftmost. Characters outside
// printable ASCII get the glyph of '?'.
const std::uint8_t* glyphRows(char c);

} // namespace ferokin
