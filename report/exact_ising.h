#pragma once
// Exact results for the nearest-neighbour Ising model on the square lattice in zero
// field, for comparison with a temperature scan: the energy and specific heat per
// spin of the finite L x M torus (Kaufman's partition function) and of the infinite
// lattice (Onsager), and the spontaneous magnetization (Yang).
//
// The energy is the program's: -J times the sum over the bonds to the right and
// downward, periodic, so a side of 2 carries each bond twice and a side of 1 bonds a
// spin to itself. Temperatures are in units of the coupling, Boltzmann's constant 1.
#include <optional>

namespace ferokin::report {

// 2 / ln(1 + sqrt 2) for J = 1.
inline constexpr double criticalTemperatureJ1 = 2.269185314213022;

// Values per spin of the ferromagnet with J = 1.
struct Thermal {
    double energy;       // <E> / N
    double specificHeat; // (<E^2> - <E>^2) / (N T^2)
};

// The L x M torus, any sides from 1, at a temperature above 0.
Thermal torusThermal(int width, int height, double temperature);

// The infinite lattice; the specific heat is infinite at the critical temperature.
Thermal infiniteThermal(double temperature);

// (1 - sinh(2/T)^-4)^(1/8) below the critical temperature, 0 above.
double spontaneousMagnetization(double temperature);

// The exact values that apply to one run; empty where no exact result applies.
struct ExactValues {
    std::optional<double> torusEnergy;          // e_L
    std::optional<double> infiniteEnergy;       // e_inf
    std::optional<double> magnetization;        // m_Yang
    std::optional<double> torusSpecificHeat;    // c_L
    std::optional<double> infiniteSpecificHeat; // c_inf
};

// The model with coupling J at temperature T is the one with J = 1 at T / |J|, with
// energies scaled by |J|. Nothing applies for J = 0, in a field, or at a temperature
// outside (0, 1e7 |J|]. J < 0 (the antiferromagnet) has the energy and specific heat
// of the ferromagnet with |J| when both sides are even (flip every other spin), no
// finite-lattice values when a side is odd (the seam is frustrated), and no exact
// uniform magnetization (its order is staggered).
ExactValues exactValues(int width, int height, int coupling, double temperature, double field);

// 2 |J| / ln(1 + sqrt 2).
double criticalTemperature(int coupling);

// The largest specific heat per spin of a finite torus and the temperature where it
// lies. For the L x L torus it grows as (8 / pi) K_c^2 ln L = 0.4945 ln L (J = 1).
struct Peak {
    double temperature;
    double value;
};

// Found numerically from torusThermal, to about 1e-9 in T; empty where exactValues has
// no torus values (J = 0, or J < 0 with an odd side). J scales the temperature only.
std::optional<Peak> torusSpecificHeatPeak(int width, int height, int coupling);

} // namespace ferokin::report
