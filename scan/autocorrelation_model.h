#pragma once
// What the planner expects of ferokin's heat-bath dynamics: the integrated
// autocorrelation times of |m| and of e at a temperature, on a lattice of a size, in
// MCS. A model with a few constants, fitted to times measured with ferokin itself:
//
//   tau = tau0 + a * l^z,   l = (xi^-4 + (Lmin / c)^-4)^(-1/4)
//
// xi is the infinite lattice's exact correlation length at the temperature (Onsager's,
// half as long below Tc as above at the same distance), capped smoothly by the shorter
// side: at Tc, l = Lmin / c and tau grows like Lmin^z, the critical slowing down of
// local updates; far from Tc, l = xi is a site or two and tau is tau0, a few MCS.
#include "scan/scan_parameters.h"

namespace ferokin::scan {

// The fitted constants, with a = b c^z so that at Tc tau = tau0 + b Lmin^z: tau(|m|) =
// 3 + 0.150 Lmin^2.17 (64 MCS on 16 x 16, 280 on 32 x 32, 3288 on 100 x 100; measured
// with ferokin: about 55, 250-330, and at least 1100-3000 from T = 2.26 to 2.30) and
// tau(e) = 3 + 0.155 Lmin^1.9 (33, 115, 981; measured: about 30, 100-110, 450-950). On
// 100 x 100 the model gives tau(|m|) = 2370 at T = 2.26 and 1120 at 2.30 (xi = 42).
struct AutocorrelationModel {
    double cap = 1.5;                 // c: at Tc the lattice acts as a length Lmin / c
    double floorMcs = 3.0;            // tau0: the times far from Tc
    double magnetizationZ = 2.17;     // z of |m|, the dynamic exponent of local updates
    double magnetizationAtTc = 0.150; // b of |m|
    double energyZ = 1.9;             // z of e, an effective exponent over L = 16..100
    double energyAtTc = 0.155;        // b of e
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

} // namespace ferokin::scan
