#pragma once
// Menu key "2": the normalised time autocorrelation of the magnetization history,
// with a relaxation time in MCS.
#include <cstdint>

#include "analysis/time_correlation.h"
#include "model/measurement_stores.h"
#include "screen/graphics_services.h"

namespace ferokin {

// Returns on SPACE (or a quit request), the analysis area blanked.
void showTimeCorrelation(GraphicsServices services, const MagHistory& history,
                         std::int32_t measurementCount, std::int32_t measurementsPerMcs);

} // namespace ferokin
