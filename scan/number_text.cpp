/*
 * Converts between text and numbers with from_chars and to_chars, which ignore the locale; the
 * readers accept a text only when all of it is the number.
 */
#include "scan/number_text.h"

#include <charconv>
#include <cmath>

namespace ferokin::scan {

bool readWholeNumber(std::string_view text, std::uint64_t& value) {
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12a" leaves end before the last character, and a number too large sets problem.
    return problem == std::errc() && end == text.data() + text.size();
}

bool readDecimal(std::string_view text, double& value) {
    // from_chars takes no '+', and reads "inf" and "nan", which no parameter can be.
    if (text.empty()) return false;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    return problem == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

std::string formatNumber(double value) {
    // The shortest form of a double has at most 24 characters, so it fits.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

} // namespace ferokin::scan
