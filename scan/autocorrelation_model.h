#pragma once
// What the planner expects of ferokin's heat-bath dynamics: the integrated
// autocorrelation times of |m| and of e at a temperature, on a lattice of a size, in
// MCS. A model with a few constants for each, fitted to times measured with the
// engine (bench/autocorrelation_times.cpp):
//
//   tau = tau0 + max(smoothmin(a xi^y, b Lmin^z), b Lmin^z / (1 + (|t| Lmin / x0)^4))
//
// a xi^y is the time of the infinite lattice, from its exact correlation length xi
// (Onsager's; below Tc half as long as above at the dual temperature), with an
// amplitude a of its own on either side of Tc; b Lmin^z is the time of the lattice at
// Tc, where the shorter side Lmin takes the place of xi; the smooth minimum,
// (A^-4 + B^-4)^(-1/4), caps the one by the other. The second term keeps the time at
// its value at Tc over the lattice's critical window, |t| = |T - Tc| / Tc below
// x0 / Lmin, where the slow modes of a torus (the sign of the order, two domain walls
// across it) are as slow as at Tc itself: on 100 x 100 at T = 2.24, a correlation
// length of only 22 sites, tau(|m|) was measured at 1000 to 2400 MCS by seed.
#include "scan/scan_parameters.h"

namespace ferokin::scan {

struct QuantityModel {
    double aboveTc;  // a above Tc
    double belowTc;  // a below Tc
    double xiPower;  // y
    double atTc;     // b
    double latticeZ; // z, the dynamic exponent at Tc
};

// Fitted to the times the engine shows (from its runs of 0.5 to 2 million MCS, to
// within about a tenth away from Tc and a third near it):
//   |m|: 2.0 xi^2 above Tc (xi = 1.4 to 26: T = 3.5 to 2.32), 2.3 xi^2 below (xi = 1.2
//        to 9: T = 1.8 to 2.2), and 0.150 L^2.17 at Tc (61, 277, 1246, 3285 MCS on 16,
//        32, 64, 100; measured 58, 241, 1059 and 2000 to 3700);
//   e:   1.0 xi^1.4 above Tc, 1.55 xi^1.4 below, 0.19 L^1.8 at Tc (28, 97, 339, 756;
//        measured 28, 95, 344, 738).
struct AutocorrelationModel {
    QuantityModel absMagnetization{2.0, 2.3, 2.0, 0.150, 2.17};
    QuantityModel energy{1.0, 1.55, 1.4, 0.19, 1.8};
    double criticalWindow = 1.5; // x0
    double floorMcs = 1.0;       // tau0
};

inline constexpr AutocorrelationModel autocorrelationModel{};

struct AutocorrelationTimes {
    double absMagnetization = 0.0; // tau(|m|), in MCS
    double energy = 0.0;           // tau(e), in MCS
};

// Tc = 2 J / ln(1 + sqrt 2), in the units of the program's temperature.
double criticalTemperature(int coupling);

// The infinite lattice's correlation length in lattice spacings, exactly (K = J / T):
// 1 / (-ln tanh K - 2K) above Tc, 1 / (2 (2K + ln tanh K)) below; infinite at Tc.
double correlationLength(double temperature, int coupling);

// The expected times in zero field; a field shortens them, so that a plan made with
// these is longer than needed there, never shorter.
AutocorrelationTimes expectedAutocorrelationTimes(double temperature, LatticeSize size,
                                                  int coupling);

// The free energy per unit length of an interface between the two ordered phases, in
// the units of the temperature (Onsager's): 2 J + T ln tanh(J / T) below Tc, 0 from Tc up.
double interfaceTension(double temperature, int coupling);

// Just below Tc a torus also visits states beyond a barrier: two domain walls across
// it, or none of either order, which weigh 2 sigma Lmin / T in units of T more than the
// ordered states and still count in the exact values (the specific heat most). Single
// spin flips reach them from the ordered state about once in
//
//   tau_tunnel = b Lmin^z exp(2 sigma Lmin / T)  MCS,
//
// the time at Tc (|m|'s) times Boltzmann's factor of the barrier: on 100 x 100 at
// T = 2.2495 (barrier 3.1) 71 000 MCS, against about one excursion in 180 000 MCS
// counted in blocks of 44 000; a rough estimate, short by more on small lattices
// further from Tc (16 x 16 at T = 2.15: 1150 against 26 000 measured). The barrier
// comes with it; from Tc up there is none (0).
struct TunnellingTime {
    double barrier = 0.0; // 2 sigma Lmin / T
    double mcs = 0.0;     // tau_tunnel
};
TunnellingTime expectedTunnellingTime(double temperature, LatticeSize size, int coupling);

} // namespace ferokin::scan
