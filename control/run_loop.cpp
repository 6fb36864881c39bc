#include "control/run_loop.h"

namespace ferokin {

void waitForMenuKey(GraphicsServices& services) {
    while (!services.quitRequested()) {
        const int key = services.pollKey();
        if (key == ' ' || key == 'm' || key == 'M') return;
        if (key == 0) services.waitForInput();
    }
}

} // namespace ferokin
