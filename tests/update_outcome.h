#pragma once
// One update attempt with its outcome as a value, for tests that look at it later.
#include "model/update_step.h"

namespace ferokin {

struct UpdateResult {
    // The site whose spin changed, 1-based; (0, 0) when the spin kept its value.
    int changedI = 0;
    int changedJ = 0;
    // At a measurement point (attemptCount a multiple of measurementInterval), after
    // mcsCount and, where due, equilibrationState (to ClearPending) were set.
    bool measurementPoint = false;
};

inline UpdateResult updateStep(Model& model) {
    UpdateResult result;
    result.measurementPoint = updateStep(model, [&result](int i, int j) {
        result.changedI = i;
        result.changedJ = j;
    });
    return result;
}

} // namespace ferokin
