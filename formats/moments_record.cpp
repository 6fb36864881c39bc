#include "formats/moments_record.h"

#include <cassert>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>

namespace ferokin {

RunMoments computeRunMoments(const Model& model, std::uint64_t chain) {
    const RunStatistics& s = model.statistics;
    RunMoments moments;
    moments.width = model.lattice.width;
    moments.height = model.lattice.height;
    moments.coupling = model.params.coupling2 / 2;
    moments.temperature = model.params.temperature;
    moments.field = model.params.externalField;
    moments.seed = model.fixedSeed;
    moments.chain = chain;
    moments.measurementCount = s.measurementCount;
    // Without samples the means are not-a-number, written "nan": a row that has
    // nothing to average says so rather than giving zeros, as trace.out does.
    const double count = s.measurementCount;
    const auto mean = [&](double sum) {
        return s.measurementCount == 0 ? std::numeric_limits<double>::quiet_NaN() : sum / count;
    };
    moments.meanMagnetization = mean(s.sumMagnetization);
    moments.meanAbsMagnetization = mean(s.sumAbsMagnetization);
    moments.meanMagnetizationSquared = mean(s.sumMagnetizationSquared);
    moments.meanMagnetizationFourth = mean(s.sumMagnetizationFourth);
    moments.meanEnergy = mean(s.sumEnergy);
    moments.meanEnergySquared = mean(s.sumEnergySquared);
    return moments;
}

namespace {

// Room for a real with 17 significant digits, a sign, a point and an exponent.
constexpr int realTextCapacity = 32;

// A real that reads back as the same double; "nan" whatever the sign of the NaN.
void formatReal(double value, char (&text)[realTextCapacity]) {
    if (std::isnan(value))
        std::snprintf(text, sizeof text, "nan");
    else
        std::snprintf(text, sizeof text, "%.17g", value);
}

} // namespace

std::size_t formatMomentsRow(const RunMoments& moments, char (&row)[momentsRowCapacity]) {
    const double reals[] = {moments.temperature,
                            moments.field,
                            moments.meanMagnetization,
                            moments.meanAbsMagnetization,
                            moments.meanMagnetizationSquared,
                            moments.meanMagnetizationFourth,
                            moments.meanEnergy,
                            moments.meanEnergySquared};
    char text[8][realTextCapacity];
    for (int k = 0; k < 8; ++k)
        formatReal(reals[k], text[k]);
    char seed[realTextCapacity] = "";
    if (moments.seed) std::snprintf(seed, sizeof seed, "%" PRIu64, *moments.seed);
    const int length = std::snprintf(
        row, sizeof row,
        "%" PRId32 ",%" PRId32 ",%" PRId32 ",%s,%s,%s,%" PRIu64 ",%" PRId32 ",%s,%s,%s,%s,%s,%s\n",
        moments.width, moments.height, moments.coupling, text[0], text[1], seed, moments.chain,
        moments.measurementCount, text[2], text[3], text[4], text[5], text[6], text[7]);
    // The capacity holds the longest row; a shortfall is a mistake in it.
    assert(length > 0 && static_cast<std::size_t>(length) < sizeof row);
    return static_cast<std::size_t>(length);
}

} // namespace ferokin
