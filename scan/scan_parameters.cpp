/*
 * Turns the text of lattice sizes into LatticeSize values and back. The reader cuts a list at its
 * commas, splits each item at its x and checks each side as a number, with the message worded at
 * the outermost level. What the formatting functions write, the reader accepts again.
 */
#include "scan/scan_parameters.h"

#include <algorithm>
#include <charconv>

#include "model/lattice.h"

namespace ferokin::scan {
namespace {

bool readSide(std::string_view text, int& side) {
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    // from_chars stops at the first character that is no digit, so "32a" fails the end test; a
    // number too large for int comes back as an error.
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), side);
    return problem == std::errc() && end == text.data() + text.size() && side >= 1 &&
           side <= maxLatticeSide;
}

bool readLatticeSize(std::string_view text, LatticeSize& size) {
    // The split is at the first x: "8x8x8" leaves "8x8" for the height, which readSide refuses.
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) {
        if (!readSide(text, size.width)) return false;
        size.height = size.width;
        return true;
    }
    return readSide(text.substr(0, x), size.width) && readSide(text.substr(x + 1), size.height);
}

} // namespace

bool readLatticeSizes(std::string_view text, bool list, std::vector<LatticeSize>& sizes,
                      std::string& error) {
    const std::string expected =
        list ? "lattice sizes L or LxM separated by commas, each side 1 to 100"
             : "a lattice size L or LxM, each side 1 to 100";
    std::vector<LatticeSize> read;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list ? text.find(',', start) : std::string_view::npos;
        // After the last comma the length is npos - start, which substr cuts to what is left.
        // "16," therefore ends in an empty item and is refused.
        const std::string_view item = text.substr(start, comma - start);
        LatticeSize size;
        if (!readLatticeSize(item, size)) {
            error = "expected " + expected + ", found '" + std::string(text) + "'";
            return false;
        }
        // "32,32x32" is a repeat too, since the short form has its height filled in before the
        // comparison.
        if (std::find(read.begin(), read.end(), size) != read.end()) {
            error = "the size " + formatLatticeSize(size) + " is given twice in '" +
                    std::string(text) + "'";
            return false;
        }
        read.push_back(size);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    // Assigned after the last item has passed, so a failure leaves the caller's sizes as they
    // were.
    sizes = read;
    return true;
}

std::string formatLatticeSize(LatticeSize size) {
    std::string text = std::to_string(size.width);
    if (size.height != size.width) text += "x" + std::to_string(size.height);
    return text;
}

std::string formatLatticeSizes(const std::vector<LatticeSize>& sizes) {
    std::string text;
    for (const LatticeSize size : sizes) {
        if (!text.empty()) text += ',';
        text += formatLatticeSize(size);
    }
    return text;
}

std::string sizeDirectoryName(LatticeSize size) {
    return "L" + formatLatticeSize(size);
}

} // namespace ferokin::scan
