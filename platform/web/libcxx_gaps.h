#pragma once
// What the program uses from the C++ standard library and Emscripten 3.1.6's library
// lacks. Force-included in the browser build only.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace std {

// The shortest text that reads back as the same double, by trying precisions until
// one does. It takes the %g form, which can differ from to_chars's choice between
// fixed and exponent form; the program only shows these texts.
inline to_chars_result to_chars(char* first, char* last, double value) {
    char text[32];
    int length = 0;
    for (int precision = 1; precision <= 17; ++precision) {
        length = std::snprintf(text, sizeof text, "%.*g", precision, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    if (length < 0 || length > last - first) return {last, errc::value_too_large};
    for (int k = 0; k < length; ++k)
        first[k] = text[k];
    return {first + length, errc{}};
}

// A decimal number as from_chars reads one in its general format: an optional minus,
// digits with an optional point, an optional exponent; no blanks, no plus, no
// hexadecimal. The text found is handed to strtod, whose locale in this library is
// always "C", and a number beyond a double's range either way is out of range, as
// the desktop's library has it. "inf" and "nan" are refused here, where from_chars would take them:
// no caller takes a number that is not finite.
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    const auto digit = [&](const char* p) { return p < last && *p >= '0' && *p <= '9'; };
    const char* p = first;
    if (p < last && *p == '-') ++p;
    const char* digits = p;
    while (digit(p))
        ++p;
    bool any = p > digits;
    if (p < last && *p == '.') {
        ++p;
        any = any || digit(p);
        while (digit(p))
            ++p;
    }
    if (!any) return {first, errc::invalid_argument};
    if (p < last && (*p == 'e' || *p == 'E')) {
        const char* exponent = p + 1;
        if (exponent < last && (*exponent == '-' || *exponent == '+')) ++exponent;
        if (digit(exponent)) {
            p = exponent;
            while (digit(p))
                ++p;
        }
    }
    char text[512];
    if (p - first >= static_cast<std::ptrdiff_t>(sizeof text))
        return {first, errc::invalid_argument};
    for (const char* q = first; q < p; ++q)
        text[q - first] = *q;
    text[p - first] = '\0';
    errno = 0;
    const double read = std::strtod(text, nullptr);
    if (errno == ERANGE) return {p, errc::result_out_of_range};
    value = read;
    return {p, errc{}};
}

// The complete elliptic integrals of the first and second kind, modulus k (|k| <= 1),
// by the arithmetic-geometric mean: K = pi / (2 AGM(1, k')) and
// E = K (1 - sum 2^(n-1) c_n^2), c_0 = k. It converges quadratically: a few rounds
// reach the last digit, and rounding may keep a and b apart by one unit in the last
// place, hence the bound on the rounds.
struct EllipticIntegrals {
    double first;
    double second;
};

inline EllipticIntegrals completeEllipticIntegrals(double k) {
    const double complement = std::sqrt((1.0 - k) * (1.0 + k));
    if (complement == 0.0) return {HUGE_VAL, 1.0};
    double a = 1.0, b = complement;
    double sum = k * k / 2, weight = 0.5;
    for (int round = 0; round < 64 && a - b > 4e-16 * a; ++round) {
        const double c = (a - b) / 2;
        const double mean = (a + b) / 2;
        b = std::sqrt(a * b);
        a = mean;
        weight *= 2;
        sum += weight * c * c;
    }
    const double first = std::numbers::pi / (2 * a);
    return {first, first * (1 - sum)};
}

inline double comp_ellint_1(double k) {
    return completeEllipticIntegrals(k).first;
}

inline double comp_ellint_2(double k) {
    return completeEllipticIntegrals(k).second;
}

} // namespace std
