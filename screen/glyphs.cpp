/*
 * Finds a glyph by its offset from the space: 'A', 0x41, is entry 33 of the table.
 */
#include "screen/glyphs.h"

namespace ferokin {
namespace {

const std::uint8_t glyphTable[95][16] = {
#include "glyph_table.inc"
};

} // namespace

const std::uint8_t* glyphRows(char c) {
    const int code = static_cast<unsigned char>(c);
    if (code < 0x20 || code > 0x7E) return glyphTable['?' - 0x20];
    return glyphTable[code - 0x20];
}

} // namespace ferokin
