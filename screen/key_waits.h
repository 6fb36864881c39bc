#pragma once
// Waiting for a key without spinning a core.
#include "screen/platform.h"

namespace ferokin {

// The next key as one code: a character code, wholeKeyOf(scan code) for a key
// without one (which pollKey gives as 0 and then its scan code), or 0 when no key
// waits. For the menu and the run, where an arrow is no letter.
int pollWholeKey(Platform& platform);

// Waits for SPACE, "m" or "M" (or a quit request); other keys are read and dropped.
void waitForMenuKey(Platform& platform);

} // namespace ferokin
