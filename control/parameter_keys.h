#pragma once
// The keys that change a parameter, one table for the menu and the run: the lower-case
// letter lowers a value, the upper-case letter raises it. The menu takes all four
// parameters, a run only the temperature and the field.
#include "model/model_params.h"

namespace ferokin {

enum class KeyContext { Menu, Run };

enum class ChangedParameter { None, Temperature, Field, RunLength, Equilibration };

// Applies `key` to `params` as `context` allows. A parameter key of the context gives
// its parameter even where a bound kept the value as it was (the label is redrawn and
// the table rebuilt all the same); any other key gives None and changes nothing.
ChangedParameter applyParameterKey(ModelParams& params, int key, KeyContext context);

} // namespace ferokin
