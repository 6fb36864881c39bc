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
    if (!(inverse > 0.0)) return std::numeric_limits<double>::infinity();
    return 1.0 / inverse;
}

AutocorrelationTimes expectedAutocorrelationTimes(double temperature, LatticeSize size,
                                                  int coupling) {
    const AutocorrelationModel& model = autocorrelationModel;
    const double lattice = std::min(size.width, size.height) / model.cap;
    const double xi = correlationLength(temperature, coupling);
    // The fourth powers make the cap sharp: a correlation length half the lattice's is
    // shortened by 1.5 %, one as long by 16 %.
    const double length =
        std::isinf(xi) ? lattice : std::pow(std::pow(xi, -4.0) + std::pow(lattice, -4.0), -0.25);
    const auto time = [&](double atTc, double z) {
        return model.floorMcs + atTc * std::pow(model.cap, z) * std::pow(length, z);
    };
    return {time(model.magnetizationAtTc, model.magnetizationZ),
            time(model.energyAtTc, model.energyZ)};
}

} // namespace ferokin::scan
