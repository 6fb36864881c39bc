#include "control/parameter_keys.h"

namespace ferokin {
namespace {

struct ParameterKey {
    int key;
    ChangedParameter parameter;
    int direction; // -1 lowers, +1 raises
};

constexpr ParameterKey parameterKeys[] = {
    {'t', ChangedParameter::Temperature, -1},   {'T', ChangedParameter::Temperature, +1},
    {'h', ChangedParameter::Field, -1},         {'H', ChangedParameter::Field, +1},
    {'s', ChangedParameter::RunLength, -1},     {'S', ChangedParameter::RunLength, +1},
    {'d', ChangedParameter::Equilibration, -1}, {'D', ChangedParameter::Equilibration, +1},
};

// The menu lowers the temperature only while it is above this; a run has no limit.
inline constexpr double lowestMenuTemperature = static_cast<double>(0.01f);
inline constexpr std::int32_t mcsKeyStep = 100;
inline constexpr std::int32_t longestKeyRunLength = 25000;

} // namespace

ChangedParameter applyParameterKey(ModelParams& params, int key, KeyContext context) {
    for (const ParameterKey& k : parameterKeys) {
        if (k.key != key) continue;
        const bool lower = k.direction < 0;
        switch (k.parameter) {
        case ChangedParameter::Temperature:
            if (!lower)
                params.temperature += temperatureKeyStep;
            else if (context == KeyContext::Run || params.temperature > lowestMenuTemperature)
                params.temperature -= temperatureKeyStep;
            break;
        case ChangedParameter::Field:
            params.externalField += k.direction * fieldKeyStep;
            break;
        case ChangedParameter::RunLength:
            if (context == KeyContext::Run) return ChangedParameter::None;
            if (lower ? params.runLengthMcs > mcsKeyStep
                      : params.runLengthMcs < longestKeyRunLength)
                params.runLengthMcs += k.direction * mcsKeyStep;
            break;
        case ChangedParameter::Equilibration:
            if (context == KeyContext::Run) return ChangedParameter::None;
            if (!lower || params.equilibrationMcs > 0)
                params.equilibrationMcs += k.direction * mcsKeyStep;
            break;
        case ChangedParameter::None:
            break;
        }
        return k.parameter;
    }
    return ChangedParameter::None;
}

} // namespace ferokin
