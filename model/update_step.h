#pragma once
#include "model/model_state.h"

namespace ferokin {

// What one update attempt did.
struct UpdateResult {
    // The site whose spin changed, 1-based; (0, 0) when the spin kept its value.
    int changedI = 0;
    int changedJ = 0;
    // At a measurement point (attemptCount a multiple of measurementInterval), after
    // mcsCount and, where due, equilibrationState (to ClearPending) were set; the caller then runs
    // the measurement step.
    bool measurementPoint = false;
};

// One heat-bath update attempt at a random site, then the measurement-point test.
// The caller redraws the changed cell.
UpdateResult updateStep(Model& model);

} // namespace ferokin
