#include "formats/fixed_format.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace ferokin {
namespace {

void rightAlign(const char* text, int width, char* out) {
    const int length = static_cast<int>(std::strlen(text));
    if (length > width) {
        std::memset(out, '*', static_cast<std::size_t>(width));
        return;
    }
    std::memset(out, ' ', static_cast<std::size_t>(width - length));
    std::memcpy(out + (width - length), text, static_cast<std::size_t>(length));
}

} // namespace

void formatInteger(std::int32_t value, int width, char* out) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    rightAlign(text, width, out);
}

void formatFixed(double value, int width, int decimals, char* out) {
    char text[64];
    if (!std::isfinite(value)) {
        std::snprintf(text, sizeof text, "%s%s", std::signbit(value) ? "-" : "",
                      std::isnan(value) ? "nan" : "inf");
        rightAlign(text, width, out);
        return;
    }
    // The rounding is to the nearest integer of the double product, ties to even,
    // which is what makes 0.25 show as 0.2 with one decimal.
    const double scaled = std::nearbyint(std::fabs(value) * std::pow(10.0, decimals));
    if (scaled >= 1e18) { // far wider than any field
        std::memset(out, '*', static_cast<std::size_t>(width));
        return;
    }
    const long long n = static_cast<long long>(scaled);
    char digits[32];
    std::snprintf(digits, sizeof digits, "%0*lld", decimals + 1, n);
    const int length = static_cast<int>(std::strlen(digits));
    // Digits before the point; a value below one gets none, and the leading zero is
    // put back below only where the field has room for it.
    const char* sign = (n != 0 && std::signbit(value)) ? "-" : "";
    const bool belowOne = n < static_cast<long long>(std::pow(10.0, decimals));
    std::snprintf(text, sizeof text, "%s%.*s.%s", sign, belowOne ? 0 : length - decimals, digits,
                  digits + length - decimals);
    const int textLength = static_cast<int>(std::strlen(text));
    if (textLength > width) {
        std::memset(out, '*', static_cast<std::size_t>(width));
        return;
    }
    if (belowOne && textLength < width) {
        char withZero[64];
        std::snprintf(withZero, sizeof withZero, "%s0%s", sign, text + std::strlen(sign));
        rightAlign(withZero, width, out);
        return;
    }
    rightAlign(text, width, out);
}

} // namespace ferokin
