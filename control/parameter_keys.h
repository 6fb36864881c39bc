#pragma once
// The keys that change a parameter, one table for the menu and the run: the lower-case
// letter lowers a value, the upper-case letter raises it. The menu takes all four
// parameters, a run only the temperature and the field. Values given whole from
// outside the keys (the page's fields) take the same road: set here as the context
// allows, followed by what a key of that parameter brings about.
#include <array>
#include <optional>

#include "model/model_params.h"

namespace ferokin {

enum class KeyContext { Menu, Run };

enum class ChangedParameter { None, Temperature, Field, RunLength, Equilibration };

// The four parameters that keys and values change, in this order.
inline constexpr ChangedParameter settableParameters[] = {
    ChangedParameter::Temperature, ChangedParameter::Field, ChangedParameter::RunLength,
    ChangedParameter::Equilibration};

// True when `context` lets `parameter` change: the menu all four, a run the
// temperature and the field.
bool takesParameter(KeyContext context, ChangedParameter parameter);

// Applies `key` to `params` as `context` allows. A parameter key of the context gives
// its parameter even where a bound kept the value as it was (the label is redrawn and
// the table rebuilt all the same); any other key gives None and changes nothing.
ChangedParameter applyParameterKey(ModelParams& params, int key, KeyContext context);

// Sets `parameter` to `value` when `context` takes it, and gives it back, as a key of
// that parameter does; else None and nothing changes. The value is one that
// ferokin.inp accepts (readHeaderValue): a whole number for the run and equilibration
// lengths. The keys' bounds do not apply; the file's do.
ChangedParameter setParameter(ModelParams& params, ChangedParameter parameter, double value,
                              KeyContext context);

// Values given from outside the keys, each waiting for the menu or the run to take it
// where it reads its keys; a later value of a parameter replaces one not yet taken.
struct PendingParameters {
    std::array<std::optional<double>, 4> values{}; // in the order of settableParameters
};

void offerParameter(PendingParameters& pending, ChangedParameter parameter, double value);
// The value waiting for `parameter`, now taken; none when none waits.
std::optional<double> takeParameter(PendingParameters& pending, ChangedParameter parameter);

} // namespace ferokin
