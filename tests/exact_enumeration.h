#pragma once
// Exact averages of small tori from all 2^N states and their Boltzmann weights, for
// checking the dynamics against the distribution itself rather than against a
// restatement of the update rule. The energy is the program's: each site's bonds to
// the right and downward, wrapped, so that on a side of 1 a site's bond to itself
// is the constant s s = 1 and on a side of 2 a pair of sites shares two bonds.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ferokin {

struct ExactAverages {
    double energy;           // per spin, without the field term, as measureEnergy reports it
    double absMagnetization; // <|m|>
    double magnetization;    // <m>
    double specificHeat;     // per spin, N var(e) / T^2
};

// An L x M torus with coupling J in field H at temperature T; L x M at most 20 sites.
inline ExactAverages exactAverages(int width, int height, double coupling, double field,
                                   double temperature) {
    const int sites = width * height;
    struct State {
        double bonds, spins; // sums of s s' over the bonds and of s, in +-1 spins
    };
    std::vector<State> states;
    states.reserve(std::size_t{1} << sites);
    for (std::uint32_t bits = 0; bits < (std::uint32_t{1} << sites); ++bits) {
        const auto s = [&](int i, int j) {
            return (bits >> ((i % width) + width * (j % height)) & 1u) ? 1 : -1;
        };
        int bonds = 0, spins = 0;
        for (int i = 0; i < width; ++i)
            for (int j = 0; j < height; ++j) {
                bonds += s(i, j) * (s(i + 1, j) + s(i, j + 1));
                spins += s(i, j);
            }
        states.push_back({static_cast<double>(bonds), static_cast<double>(spins)});
    }
    // Weights relative to the most probable state, so that none overflows.
    const auto exponent = [&](const State& st) {
        return (coupling * st.bonds + field * st.spins) / temperature;
    };
    double largest = -INFINITY;
    for (const State& st : states)
        largest = std::max(largest, exponent(st));
    double z = 0, e = 0, eSquared = 0, absM = 0, m = 0;
    for (const State& st : states) {
        const double w = std::exp(exponent(st) - largest);
        const double energy = -coupling * st.bonds / sites;
        z += w;
        e += w * energy;
        eSquared += w * energy * energy;
        absM += w * std::fabs(st.spins / sites);
        m += w * st.spins / sites;
    }
    const double heat = sites * (eSquared / z - (e / z) * (e / z)) / (temperature * temperature);
    return {e / z, absM / z, m / z, heat};
}

} // namespace ferokin
