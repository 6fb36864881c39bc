#pragma once
// Menu key "1": the stored magnetization against time, 2000 samples at a time.
#include <cstdint>

#include "model/measurement_stores.h"
#include "model/run_summary.h"
#include "screen/graphics_services.h"

namespace ferokin {

// Returns on SPACE (or a quit request), the analysis area blanked.
void showMagHistory(GraphicsServices services, const MagHistory& history,
                    std::int32_t measurementCount, std::int32_t measurementsPerMcs,
                    const RunSummary& summary);

} // namespace ferokin
