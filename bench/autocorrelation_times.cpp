// The integrated autocorrelation times of |m| and e of the engine's heat-bath
// dynamics at one temperature on one lattice, in MCS: what ferokin-scan's planner
// (scan/autocorrelation_model.h) is fitted to. One measurement per MCS after an
// equilibration, the times summed over Sokal's automatic window. A run of a few
// thousand times tau gives them to a few per cent. Also the mean time between
// reversals of the order (m from above half its mean |m| to below minus half of it),
// the slow mode below Tc on a small torus that neither time shows: it passes through
// states with two domain walls across the lattice, which the torus's exact energy and
// specific heat include.
//
// Usage: autocorrelation_times L T MCS [SEED [M0]]   (equilibration: MCS / 10, at
// least 2000; M0 1 starts ordered, 0 at random)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/flip_table.h"
#include "model/initial_lattice.h"
#include "model/model_state.h"
#include "model/observables.h"
#include "model/update_step.h"

namespace {

ferokin::Model model;

void advance(ferokin::Model& m) {
    while (!ferokin::updateToMeasurement(m)) {
    }
    // Far from the 32-bit count's end, as the run loop's runs are.
    if (m.counters.attemptCount > 1000000000) {
        m.counters.attemptCount = 0;
        m.counters.nextMeasurement = m.counters.measurementInterval;
    }
}

// Sokal's automatic window: tau(W) = 1/2 + sum of the normalized autocorrelation
// over lags 1..W, at the smallest W with W >= 6 tau(W), where the sum has caught all
// but a few per mille of an exponential tail and its noise is still small. The lags
// are summed directly, N operations a lag, for W up to N / 20.
struct Estimate {
    double tau = 0.0;
    long window = 0;
    bool windowFound = false; // false: the run is too short for the window
};

Estimate integratedTime(const std::vector<double>& x) {
    const std::size_t n = x.size();
    double mean = 0.0;
    for (const double v : x)
        mean += v;
    mean /= static_cast<double>(n);
    std::vector<double> d(n);
    for (std::size_t i = 0; i < n; ++i)
        d[i] = x[i] - mean;
    const auto covariance = [&](std::size_t lag) {
        double sum = 0.0;
        for (std::size_t i = 0; i + lag < n; ++i)
            sum += d[i] * d[i + lag];
        return sum / static_cast<double>(n - lag);
    };
    const double variance = covariance(0);
    Estimate estimate;
    estimate.tau = 0.5;
    if (!(variance > 0.0)) return estimate;
    for (std::size_t lag = 1; lag <= n / 20; ++lag) {
        estimate.tau += covariance(lag) / variance;
        estimate.window = static_cast<long>(lag);
        if (static_cast<double>(lag) >= 6.0 * estimate.tau) {
            estimate.windowFound = true;
            break;
        }
    }
    return estimate;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: autocorrelation_times L T MCS [SEED [M0]]\n", stderr);
        return 2;
    }
    const int side = std::atoi(argv[1]);
    const double temperature = std::atof(argv[2]);
    const long mcs = std::atol(argv[3]);
    const std::uint64_t seed = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 1;
    const double m0 = argc > 5 ? std::atof(argv[5]) : 1.0;
    if (side < 2 || side > ferokin::maxLatticeSide || !(temperature > 0.0) || mcs < 1000) {
        std::fputs("autocorrelation_times: L in 2..100, T above 0, MCS at least 1000\n", stderr);
        return 2;
    }
    model.lattice.width = side;
    model.lattice.height = side;
    model.params.temperature = temperature;
    model.params.coupling2 = 2;
    model.params.measurementsPerMcs = 1;
    ferokin::seedGenerator(model.generator, seed, 0);
    ferokin::fillInitialLattice(model.lattice, model.generator, (1.0 + m0) / 2.0);
    ferokin::rebuildFlipTable(model.flipTable, model.params);
    model.counters.runAttempts = 2000000000;
    model.counters.measurementInterval = side * side;
    model.counters.nextMeasurement = model.counters.measurementInterval;
    for (long k = std::max(2000L, mcs / 10); k > 0; --k)
        advance(model);
    std::vector<double> absM, e, m;
    for (long k = 0; k < mcs; ++k) {
        advance(model);
        const double magnetization = ferokin::measureMagnetization(model.lattice);
        absM.push_back(std::fabs(magnetization));
        m.push_back(magnetization);
        e.push_back(ferokin::measureEnergy(model.lattice, model.params.coupling2));
    }
    std::printf("L %d T %.4f MCS %ld seed %llu\n", side, temperature, mcs,
                static_cast<unsigned long long>(seed));
    const struct {
        const char* name;
        const std::vector<double>& series;
    } quantities[] = {{"|m|", absM}, {"e", e}};
    for (const auto& q : quantities) {
        const Estimate estimate = integratedTime(q.series);
        std::printf("%-4s tau %9.1f  window %ld%s\n", q.name, estimate.tau, estimate.window,
                    estimate.windowFound ? "" : " (too short a run for the window: more MCS)");
    }
    double meanAbs = 0.0;
    for (const double v : absM)
        meanAbs += v;
    meanAbs /= static_cast<double>(absM.size());
    long reversals = 0;
    int side0 = 0;
    for (const double v : m) {
        const int now = v > meanAbs / 2.0 ? 1 : v < -meanAbs / 2.0 ? -1 : 0;
        if (now != 0 && side0 != 0 && now != side0) ++reversals;
        if (now != 0) side0 = now;
    }
    if (reversals > 0)
        std::printf("reversals of the order: %ld, one in %.0f MCS\n", reversals,
                    static_cast<double>(mcs) / static_cast<double>(reversals));
    else
        std::printf("reversals of the order: none in %ld MCS\n", mcs);
    return 0;
}
