/*
 * Evaluates the planner's model of how slowly a run forgets its state. Temperature and coupling
 * give the exact correlation length, which expectedTime() turns into a time with the fitted
 * constants of one quantity, capped by the lattice's time at Tc. The tunnelling estimate starts
 * from that same time at Tc and multiplies it by a barrier factor. All functions are pure and
 * expect a positive temperature and coupling.
 */
#include "scan/autocorrelation_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ferokin::scan {

double criticalTemperature(int coupling) {
    return 2.0 * coupling / std::log(1.0 + std::sqrt(2.0));
}

double correlationLength(double temperature, int coupling) {
    const double k = coupling / temperature;
    const double logTanh = std::log(std::tanh(k));
    // Both inverse lengths vanish at Tc; rounding may leave a tiny value of the other
    // sign there, which is as good as zero.
    const double inverse = temperature > criticalTemperature(coupling) ? -logTanh - 2.0 * k
                                                                       : 2.0 * (2.0 * k + logTanh);
    // The negated comparison also catches NaN, which the logarithm gives for a negative coupling.
    if (!(inverse > 0.0)) return std::numeric_limits<double>::infinity();
    return 1.0 / inverse;
}

namespace {

// b Lmin^z, the time at Tc of a lattice whose shorter side is `side`.
double timeAtTc(const QuantityModel& quantity, int side) {
    return quantity.atTc * std::pow(side, quantity.latticeZ);
}

// On 100 x 100 at T = 2.24, |m| has a xi^2 = 2.3 x 22^2 = 1113 MCS, but the window is 0.86 and the
// second term 3282 / 1.54, about 2130, so the max takes that one. At T = 3 the window is 21, its
// term vanishes, and 2.0 x 2.14^2 + 1 leaves about 10.
double expectedTime(const QuantityModel& quantity, double temperature, int side, int coupling) {
    const AutocorrelationModel& model = autocorrelationModel;
    const double tc = criticalTemperature(coupling);
    const double atTc = timeAtTc(quantity, side);
    const double xi = correlationLength(temperature, coupling);
    double capped = atTc;
    if (!std::isinf(xi)) {
        const double infinite = (temperature > tc ? quantity.aboveTc : quantity.belowTc) *
                                std::pow(xi, quantity.xiPower);
        // Where both times are equal this gives 2^(-1/4) = 0.84 of either; where they differ
        // widely, practically the smaller.
        capped = std::pow(std::pow(infinite, -4.0) + std::pow(atTc, -4.0), -0.25);
    }
    const double window = std::fabs(temperature - tc) / tc * side / model.criticalWindow;
    return model.floorMcs + std::max(capped, atTc / (1.0 + std::pow(window, 4.0)));
}

} // namespace

AutocorrelationTimes expectedAutocorrelationTimes(double temperature, LatticeSize size,
                                                  int coupling) {
    const int side = std::min(size.width, size.height);
    return {expectedTime(autocorrelationModel.absMagnetization, temperature, side, coupling),
            expectedTime(autocorrelationModel.energy, temperature, side, coupling)};
}

double interfaceTension(double temperature, int coupling) {
    if (temperature >= criticalTemperature(coupling)) return 0.0;
    // Just below Tc the two terms cancel and rounding could leave a negative tension, hence the
    // floor at 0.
    return std::max(0.0,
                    2.0 * coupling + temperature * std::log(std::tanh(coupling / temperature)));
}

TunnellingTime expectedTunnellingTime(double temperature, LatticeSize size, int coupling) {
    const int side = std::min(size.width, size.height);
    const double barrier = 2.0 * interfaceTension(temperature, coupling) * side / temperature;
    // With a barrier of 0 the exponential is 1 and the time is the one at Tc, so the barrier and
    // not the time tells that there is nothing to cross.
    return {barrier, timeAtTc(autocorrelationModel.absMagnetization, side) * std::exp(barrier)};
}

} // namespace ferokin::scan
