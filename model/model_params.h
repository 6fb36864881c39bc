#pragma once
// The physical and run parameters.
#include <cstdint>

namespace ferokin {

struct ModelParams {
    double temperature = 0.0;      // T, in the units of the coupling (Boltzmann's constant 1)
    double externalField = 0.0;    // H, favouring spin up when positive
    std::int32_t coupling2 = 0;    // twice the coupling J (the file gives J)
    std::int32_t runLengthMcs = 0; // length of one run in MCS
    std::int32_t equilibrationMcs =
        0; // MCS count at which a run clears its statistics once; 0 never
    std::int32_t measurementsPerMcs = 0; // measurements per MCS, from the file only
    char modeWord[4] = {};               // "AUT" in its first three characters selects batch mode
};

// The steps of the temperature and field keys: single-precision constants added to
// the double parameters, as the program has always done.
inline constexpr double temperatureKeyStep = static_cast<double>(0.005f);
inline constexpr double fieldKeyStep = static_cast<double>(0.001f);

} // namespace ferokin
