/*
 * Runs a table of single key presses through applyParameterKey and checks the parameters that
 * result. Each case starts from its own copy of the values before the press, so the cases don't
 * depend on each other or on their order. The cases pair values at a bound, which must stay put,
 * with values just inside one, which must take the full step.
 */
#include "control/parameter_keys.h"

#include <gtest/gtest.h>

#include "formats/parameter_file.h"

namespace ferokin {
namespace {

// Raised by its keys, a value stops where ferokin.inp's bounds do, so that the record of
// the run can still write it; within them the keys step as always.
TEST(ParameterKeys, RaisedValuesStopAtTheFilesBounds) {
    const struct {
        const char* name;
        ModelParams before;
        int key;
        KeyContext context;
        // Fields a case doesn't name keep the defaults of ModelParams here and in before, so
        // comparing all three also shows that the key left the others alone.
        ModelParams after;
    } cases[] = {
        {"T below its bound",
         {.temperature = 999.99},
         'T',
         KeyContext::Menu,
         {.temperature = 999.99 + temperatureKeyStep}},
        {"T at its bound in the menu",
         {.temperature = 999.9999},
         'T',
         KeyContext::Menu,
         {.temperature = 999.9999}},
        {"T at its bound in a run",
         {.temperature = 999.998},
         'T',
         KeyContext::Run,
         {.temperature = 999.998}},
        {"H at its upper bound",
         {.externalField = 99.9995},
         'H',
         KeyContext::Run,
         {.externalField = 99.9995}},
        {"H at its lower bound",
         {.externalField = -99.9995},
         'h',
         KeyContext::Menu,
         {.externalField = -99.9995}},
        {"H within its bounds",
         {.externalField = 99.998},
         'H',
         KeyContext::Menu,
         {.externalField = 99.998 + fieldKeyStep}},
        {"the equilibration at its bound",
         {.equilibrationMcs = 9999950},
         'D',
         KeyContext::Menu,
         {.equilibrationMcs = 9999950}},
        {"the equilibration below its bound",
         {.equilibrationMcs = 9999899},
         'D',
         KeyContext::Menu,
         {.equilibrationMcs = 9999999}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelParams params = c.before;
        // A key stopped at a bound must still report a parameter: T at 999.9999 stays there, yet
        // the result may not be None.
        EXPECT_NE(applyParameterKey(params, c.key, c.context), ChangedParameter::None);
        EXPECT_EQ(params.temperature, c.after.temperature);
        EXPECT_EQ(params.externalField, c.after.externalField);
        // A step that would overshoot is dropped whole, not cut short: 9999950 stays as it is,
        // while 9999899 gains 100 and becomes 9999999.
        EXPECT_EQ(params.equilibrationMcs, c.after.equilibrationMcs);
        EXPECT_LE(params.temperature, maxTemperature);
        EXPECT_LE(params.externalField, maxFieldMagnitude);
        EXPECT_GE(params.externalField, -maxFieldMagnitude);
    }
}

} // namespace
} // namespace ferokin
