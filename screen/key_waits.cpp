#include "screen/key_waits.h"

#include "screen/key_codes.h"

namespace ferokin {

void waitForMenuKey(Platform& platform) {
    while (!platform.quitRequested()) {
        const int key = platform.pollKey();
        if (key == ' ' || key == 'm' || key == 'M') return;
        if (key == noCharacterCode) platform.waitForInput();
    }
}

} // namespace ferokin
