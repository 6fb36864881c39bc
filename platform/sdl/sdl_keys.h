#pragma once
// SDL keyboard events as the program's key codes (screen/key_codes.h).
#include <SDL.h>

#include <array>

#include "screen/key_codes.h"

namespace ferokin {

// What one event means to the program's keyboard.
struct KeyCodes {
    std::array<int, SDL_TEXTINPUTEVENT_TEXT_SIZE> codes{}; // the key codes, in typing order
    int count = 0;                                         // how many of `codes` are in use
    bool saveScreen = false; // F12 or PrintScreen: save the screen, pass nothing on
};

// Printable characters come only from text input events, so that the keyboard
// layout and the shift state are respected; a key-down event gives codes only for
// keys that type no text, so no key is ever delivered twice. The keypad's digits and
// point type text with Num Lock on and are the navigation keys printed beside them
// with it off; SDL's idea of the Num Lock state can lag behind the keyboard's, so
// what decides is whether the key's text input event follows: `next` is the event
// queued right after `event`, or null when there is none. Events that are not
// keyboard events give nothing.
KeyCodes translateKeyEvent(const SDL_Event& event, const SDL_Event* next);

} // namespace ferokin
