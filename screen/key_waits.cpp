/*
 * Reads keys from the platform's polls, either one at a time or until a menu key comes.
 */
#include "screen/key_waits.h"

#include "screen/key_codes.h"

namespace ferokin {

int pollWholeKey(Platform& platform) {
    const int key = platform.pollKey();
    // A scan code is fetched only when one follows: the right arrow, 77, becomes 333.
    if (key != noCharacterCode || !platform.scanCodeFollows()) return key;
    return wholeKeyOf(platform.pollKey());
}

void waitForMenuKey(Platform& platform) {
    while (!platform.quitRequested()) {
        const int key = platform.pollKey();
        if (key == ' ' || key == 'm' || key == 'M') return;
        if (key == noCharacterCode) platform.waitForInput();
    }
}

} // namespace ferokin
