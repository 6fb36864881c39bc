#pragma once
// What the program uses from the C++ standard library and Emscripten 3.1.6's library
// lacks. Force-included in the browser build only.
#include <charconv>
#include <cmath>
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
