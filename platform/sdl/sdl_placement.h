#pragma once
// Where the 640 x 480 screen lands in a window of any size. No SDL here: the program
// entry sees it through sdl_window.h.
#include "screen/framebuffer.h"

namespace ferokin {

// The largest rectangle of the screen's aspect ratio that fits, centred, with black
// bars on the other sides.
struct ScreenPlacement {
    int x = 0;      // left edge in the window, pixels
    int y = 0;      // top edge in the window, pixels
    int width = 0;  // scaled width, pixels
    int height = 0; // scaled height, pixels
};

inline ScreenPlacement placeScreen(int windowWidth, int windowHeight) {
    if (windowWidth <= 0 || windowHeight <= 0) return {};
    ScreenPlacement p;
    if (windowWidth * screenHeight <= windowHeight * screenWidth) {
        p.width = windowWidth;
        p.height = windowWidth * screenHeight / screenWidth;
    } else {
        p.height = windowHeight;
        p.width = windowHeight * screenWidth / screenHeight;
    }
    p.x = (windowWidth - p.width) / 2;
    p.y = (windowHeight - p.height) / 2;
    return p;
}

} // namespace ferokin
