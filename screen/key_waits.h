#pragma once
// Waiting for a key without spinning a core.
#include "screen/platform.h"

namespace ferokin {

// Waits for SPACE, "m" or "M" (or a quit request); other keys are read and dropped.
void waitForMenuKey(Platform& platform);

} // namespace ferokin
