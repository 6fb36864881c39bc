#pragma once
// The heat-bath acceptance table: five precomputed probabilities, so that the update
// step never evaluates an exponential.
#include "model/model_params.h"

namespace ferokin {

struct FlipTable {
    // upProbability[n]: the probability that an updated spin becomes 1 when n of its
    // four neighbours are 1.
    double upProbability[5] = {};
};

// Rebuilds all five entries from the temperature, the field and the coupling.
void rebuildFlipTable(FlipTable& table, const ModelParams& params);

} // namespace ferokin
