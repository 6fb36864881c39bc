/*
 * Changes the temperature, the field and the two lengths, by steps from keys or by whole values,
 * and returns which one was addressed so that the caller can redraw and rebuild. applyParameterKey
 * finds the key in a table and setParameter stores a given value; both ask takesParameter first,
 * which is where the menu and a run differ. Values from outside the keys wait in
 * PendingParameters, one slot each, until the caller takes them and passes them to setParameter.
 */
#include "control/parameter_keys.h"

#include <cmath>

#include "formats/parameter_file.h"

namespace ferokin {
namespace {

// direction is tested for its sign and also used as a factor, so it must be -1 or +1: a 0 would
// raise the temperature yet leave the other values still.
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

// The slot of a settable parameter in PendingParameters.
std::size_t slotOf(ChangedParameter parameter) {
    // Needs the settable enumerators to stay consecutive: Temperature gives slot 0, Equilibration
    // slot 3. None must not be passed, as the unsigned subtraction would wrap to a huge index.
    return static_cast<std::size_t>(parameter) -
           static_cast<std::size_t>(ChangedParameter::Temperature);
}

} // namespace

bool takesParameter(KeyContext context, ChangedParameter parameter) {
    switch (parameter) {
    case ChangedParameter::Temperature:
    case ChangedParameter::Field:
        return true;
    case ChangedParameter::RunLength:
    case ChangedParameter::Equilibration:
        return context == KeyContext::Menu;
    case ChangedParameter::None:
        break;
    }
    return false;
}

ChangedParameter applyParameterKey(ModelParams& params, int key, KeyContext context) {
    for (const ParameterKey& k : parameterKeys) {
        if (k.key != key) continue;
        if (!takesParameter(context, k.parameter)) return ChangedParameter::None;
        const bool lower = k.direction < 0;
        switch (k.parameter) {
        // Raised, the temperature and the field stop where ferokin.inp's bounds do, so
        // that the run's record can still write them.
        case ChangedParameter::Temperature:
            if (!lower) {
                // The sum is tested before it is stored, so a step past the bound is dropped
                // whole, not cut to fit.
                if (params.temperature + temperatureKeyStep <= maxTemperature)
                    params.temperature += temperatureKeyStep;
            } else if (context == KeyContext::Run || params.temperature > lowestMenuTemperature) {
                params.temperature -= temperatureKeyStep;
            }
            break;
        case ChangedParameter::Field: {
            const double field = params.externalField + k.direction * fieldKeyStep;
            if (std::fabs(field) <= maxFieldMagnitude) params.externalField = field;
            break;
        }
        case ChangedParameter::RunLength:
            // Tests the value before the step: 200 goes down to 100 and stops there, and 150 goes
            // to 50, so lowering never reaches 0. A length already above 25000 can be lowered but
            // not raised.
            if (lower ? params.runLengthMcs > mcsKeyStep
                      : params.runLengthMcs < longestKeyRunLength)
                params.runLengthMcs += k.direction * mcsKeyStep;
            break;
        case ChangedParameter::Equilibration:
            // For raising, the step is taken off the bound beforehand, so the new value cannot
            // pass maxEquilibrationMcs.
            if (lower ? params.equilibrationMcs > 0
                      : params.equilibrationMcs <= maxEquilibrationMcs - mcsKeyStep)
                params.equilibrationMcs += k.direction * mcsKeyStep;
            break;
        case ChangedParameter::None:
            break;
        }
        return k.parameter;
    }
    return ChangedParameter::None;
}

ChangedParameter setParameter(ModelParams& params, ChangedParameter parameter, double value,
                              KeyContext context) {
    if (!takesParameter(context, parameter)) return ChangedParameter::None;
    switch (parameter) {
    case ChangedParameter::Temperature:
        params.temperature = value;
        break;
    case ChangedParameter::Field:
        params.externalField = value;
        break;
    case ChangedParameter::RunLength:
        // The cast drops a fraction and is undefined outside the 32-bit range, so the caller must
        // have checked the value.
        params.runLengthMcs = static_cast<std::int32_t>(value);
        break;
    case ChangedParameter::Equilibration:
        params.equilibrationMcs = static_cast<std::int32_t>(value);
        break;
    case ChangedParameter::None:
        break;
    }
    return parameter;
}

void offerParameter(PendingParameters& pending, ChangedParameter parameter, double value) {
    pending.values[slotOf(parameter)] = value;
}

std::optional<double> takeParameter(PendingParameters& pending, ChangedParameter parameter) {
    std::optional<double>& slot = pending.values[slotOf(parameter)];
    // Copied before the reset, because slot refers to the stored value itself.
    const std::optional<double> value = slot;
    slot.reset();
    return value;
}

} // namespace ferokin
