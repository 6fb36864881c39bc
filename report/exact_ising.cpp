#include "report/exact_ising.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ferokin::report {
namespace {

// Beyond this K = 1/T every result equals its ground-state value in double precision
// (the first excitation weighs exp(-8K)), and sinh 2K would soon overflow.
constexpr double groundStateCoupling = 40.0;

// A function of K with its first and second derivatives.
struct Derivatives {
    double value;
    double first;
    double second;
};

// Kaufman's gamma_k, defined by cosh gamma_k = cosh 2K coth 2K - cos(pi k / n), with
// gamma_0 = 2K + ln tanh K taken with its sign (negative above the critical
// temperature). The derivatives come from differentiating cosh gamma_k = c(K) - cos:
// sinh(g) g' = c', cosh(g) g'^2 + sinh(g) g'' = c''.
Derivatives kaufmanGamma(int k, int n, double coupling) {
    const double u = std::sinh(2.0 * coupling);
    const double v = std::cosh(2.0 * coupling);
    if (k == 0) {
        // ln tanh K = ln(1 - 2 / (e^2K + 1)), exact also where tanh K rounds to 1.
        const double logTanh = std::log1p(-2.0 / (std::exp(2.0 * coupling) + 1.0));
        return {2.0 * coupling + logTanh, 2.0 + 2.0 / u, -4.0 * v / (u * u)};
    }
    // cosh gamma - 1 written without cancellation: (u - 1)^2 / u + 2 sin^2(pi k / 2n).
    const double halfAngle = std::sin(std::numbers::pi * k / (2.0 * n));
    const double delta = (u - 1.0) * (u - 1.0) / u + 2.0 * halfAngle * halfAngle;
    const double sinhGamma = std::sqrt(delta * (delta + 2.0));
    const double gamma = std::log1p(delta + sinhGamma);
    // c = cosh^2 2K / sinh 2K.
    const double c1 = 2.0 * v * (1.0 - 1.0 / (u * u));
    const double c2 = 4.0 * u - 4.0 / u + 8.0 * v * v / (u * u * u);
    const double g1 = c1 / sinhGamma;
    const double g2 = (c2 - (1.0 + delta) * g1 * g1) / sinhGamma;
    return {gamma, g1, g2};
}

// ln|P| of a product P of factors 2 cosh a or 2 sinh a, with (ln P)' and (ln P)''.
struct LogProduct {
    double logValue = 0.0;
    double first = 0.0;
    double second = 0.0;
};

void addCoshFactor(LogProduct& p, const Derivatives& a) {
    const double x = std::abs(a.value);
    const double e = std::exp(-2.0 * x);
    const double t = std::tanh(a.value);
    const double sech2 = 4.0 * e / ((1.0 + e) * (1.0 + e));
    p.logValue += x + std::log1p(e);
    p.first += t * a.first;
    p.second += sech2 * a.first * a.first + t * a.second;
}

// a.value > 0.
void addSinhFactor(LogProduct& p, const Derivatives& a) {
    const double e = std::exp(-2.0 * a.value);
    const double oneMinusE = -std::expm1(-2.0 * a.value);
    const double coth = 1.0 / std::tanh(a.value);
    const double csch2 = 4.0 * e / (oneMinusE * oneMinusE);
    p.logValue += a.value + std::log1p(-e);
    p.first += coth * a.first;
    p.second += -csch2 * a.first * a.first + coth * a.second;
}

Derivatives scaled(const Derivatives& d, double factor) {
    return {d.value * factor, d.first * factor, d.second * factor};
}

// ln Z of the n x m torus (n the side the products run over) with its first and
// second derivatives in K:
//   Z = 1/2 (2 sinh 2K)^(mn/2) (Z1 + Z2 + Z3 + Z4),
//   Z1 = prod 2 cosh(m g_(2r+1) / 2), Z2 = prod 2 sinh(m g_(2r+1) / 2),
//   Z3 = prod 2 cosh(m g_(2r) / 2),   Z4 = prod 2 sinh(m g_(2r) / 2),  r = 0..n-1.
// Each Zi stays a logarithm; only Z4 can vanish or be negative, through its factor
// 2 sinh(m g_0 / 2), which is therefore kept apart so that nothing divides by it.
Derivatives torusLogPartition(int n, int m, double coupling) {
    const double half = 0.5 * m;
    LogProduct oddCosh, oddSinh, evenCosh, evenSinhRest;
    for (int r = 0; r < n; ++r) {
        const Derivatives odd = scaled(kaufmanGamma(2 * r + 1, n, coupling), half);
        addCoshFactor(oddCosh, odd);
        addSinhFactor(oddSinh, odd);
        const Derivatives even = scaled(kaufmanGamma(2 * r, n, coupling), half);
        addCoshFactor(evenCosh, even);
        if (r > 0) addSinhFactor(evenSinhRest, even);
    }
    const Derivatives a0 = scaled(kaufmanGamma(0, n, coupling), half);
    // Z4 = 2 sinh(a0) R = tanh(a0) * 2 cosh(a0) R.
    LogProduct z4Magnitude = evenSinhRest;
    z4Magnitude.logValue += std::abs(a0.value) + std::log1p(std::exp(-2.0 * std::abs(a0.value)));
    const double t0 = std::tanh(a0.value);

    const double top =
        std::max({oddCosh.logValue, oddSinh.logValue, evenCosh.logValue, z4Magnitude.logValue});
    const LogProduct* const plain[] = {&oddCosh, &oddSinh, &evenCosh};
    double weight[3];
    double sum = 0.0, first = 0.0; // the sum and its first derivative, over e^top
    for (int i = 0; i < 3; ++i) {
        weight[i] = std::exp(plain[i]->logValue - top);
        sum += weight[i];
        first += weight[i] * plain[i]->first;
    }
    // 2 sinh(a0) R over e^top is w4 tanh(a0), with w4 = 2 cosh(a0) R / e^top, and its
    // derivative w4 (a0' + tanh(a0) G), where R'/R = G and R''/R = G^2 + H.
    const double w4 = std::exp(z4Magnitude.logValue - top);
    const double g = evenSinhRest.first, h = evenSinhRest.second;
    sum += w4 * t0;
    first += w4 * (a0.first + t0 * g);
    const double mean = first / sum; // Z'/Z of the four-term sum
    // Z''/Z - (Z'/Z)^2 = sum over the terms of w_i (Zi''/Zi - 2 mean Zi'/Zi + mean^2) / sum,
    // which is w_i ((G_i - mean)^2 + H_i): centred, so the large parts never cancel.
    double spread = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double d = plain[i]->first - mean;
        spread += weight[i] * (d * d + plain[i]->second);
    }
    const double d4 = g - mean;
    spread += w4 * (t0 * (d4 * d4 + a0.first * a0.first + h) + a0.second + 2.0 * a0.first * d4);

    const double sites = static_cast<double>(n) * m;
    const double u = std::sinh(2.0 * coupling);
    const double v = std::cosh(2.0 * coupling);
    return {-std::numbers::ln2 + 0.5 * sites * std::log(2.0 * u) + top + std::log(sum),
            sites * v / u + mean, -2.0 * sites / (u * u) + spread / sum};
}

} // namespace

Thermal torusThermal(int width, int height, double temperature) {
    const double coupling = 1.0 / temperature;
    if (coupling > groundStateCoupling) return {-2.0, 0.0};
    const Derivatives logZ = torusLogPartition(width, height, coupling);
    const double sites = static_cast<double>(width) * height;
    // E = -d lnZ / dK (J = 1), C = K^2 d^2 lnZ / dK^2.
    return {-logZ.first / sites, coupling * coupling * logZ.second / sites};
}

Thermal infiniteThermal(double temperature) {
    const double coupling = 1.0 / temperature;
    if (coupling > groundStateCoupling) return {-2.0, 0.0};
    const double u = std::sinh(2.0 * coupling);
    const double v2 = 1.0 + u * u; // cosh^2 2K
    const double coth = std::sqrt(v2) / u;
    const double kappa = 2.0 * u / v2;
    const double twoTanh2Minus1 = (u - 1.0) * (u + 1.0) / v2; // 2 tanh^2 2K - 1
    // Near the critical point kappa rounds to 1 long before K(kappa) is large; the
    // descending Landen transformation K(kappa) = (1 + k1) K(k1) with
    // k1 = (1 - kappa') / (1 + kappa'), which is u^2 or u^-2, keeps 1 - k1 exact.
    const double landen = u < 1.0 ? u * u : 1.0 / (u * u);
    if (landen >= 1.0) return {-coth, std::numeric_limits<double>::infinity()};
    const double k1 = (1.0 + landen) * std::comp_ellint_1(landen);
    const double e1 = std::comp_ellint_2(kappa);
    const double energy = -coth * (1.0 + 2.0 / std::numbers::pi * twoTanh2Minus1 * k1);
    const double kc = coupling * coth;
    const double heat = 4.0 / std::numbers::pi * kc * kc *
                        (k1 - e1 - (std::numbers::pi / 2.0 + twoTanh2Minus1 * k1) / v2);
    return {energy, heat};
}

double spontaneousMagnetization(double temperature) {
    const double coupling = 1.0 / temperature;
    if (coupling > groundStateCoupling) return 1.0;
    const double u = std::sinh(2.0 * coupling);
    if (u <= 1.0) return 0.0;
    // 1 - u^-4 = (u - 1)(u + 1)(u^2 + 1) / u^4, exact near the critical point.
    const double u2 = u * u;
    return std::pow((u - 1.0) * (u + 1.0) * (u2 + 1.0) / (u2 * u2), 0.125);
}

ExactValues exactValues(int width, int height, int coupling, double temperature, double field) {
    ExactValues exact;
    if (coupling == 0 || field != 0.0 || !(temperature > 0.0)) return exact;
    const double scale = std::abs(static_cast<double>(coupling));
    const double reduced = temperature / scale;
    if (!(reduced <= 1e7)) return exact;
    const Thermal infinite = infiniteThermal(reduced);
    exact.infiniteEnergy = scale * infinite.energy;
    exact.infiniteSpecificHeat = infinite.specificHeat;
    if (coupling > 0 || (width % 2 == 0 && height % 2 == 0)) {
        const Thermal torus = torusThermal(width, height, reduced);
        exact.torusEnergy = scale * torus.energy;
        exact.torusSpecificHeat = torus.specificHeat;
    }
    if (coupling > 0) exact.magnetization = spontaneousMagnetization(reduced);
    return exact;
}

double criticalTemperature(int coupling) {
    return std::abs(static_cast<double>(coupling)) * criticalTemperatureJ1;
}

std::optional<Peak> torusSpecificHeatPeak(int width, int height, int coupling) {
    if (coupling == 0 || (coupling < 0 && (width % 2 != 0 || height % 2 != 0))) return std::nullopt;
    const auto heat = [&](double t) { return torusThermal(width, height, t).specificHeat; };
    // A grid 1 % apart from T = 0.2 to 10, which holds the peak of every torus (a ring
    // of one row peaks near 0.8, a large torus near T_c), then a golden-section search
    // between the grid's neighbours of its largest value: the curve has a single
    // maximum, which therefore lies between them.
    const double ratio = 1.01;
    double best = 0.2, bestValue = heat(best);
    for (double t = best * ratio; t < 10.0; t *= ratio) {
        const double v = heat(t);
        if (v > bestValue) best = t, bestValue = v;
    }
    const double golden = (std::sqrt(5.0) - 1.0) / 2.0;
    double low = best / ratio, high = best * ratio;
    double a = high - golden * (high - low), b = low + golden * (high - low);
    double fa = heat(a), fb = heat(b);
    while (high - low > 1e-10 * high) {
        if (fa < fb) {
            low = a, a = b, fa = fb;
            b = low + golden * (high - low), fb = heat(b);
        } else {
            high = b, b = a, fb = fa;
            a = high - golden * (high - low), fa = heat(a);
        }
    }
    const double t = 0.5 * (low + high);
    return Peak{std::abs(static_cast<double>(coupling)) * t, heat(t)};
}

} // namespace ferokin::report
