#pragma once
// SDL keyboard events as the codes of a DOS-style keyboard: printable ASCII as typed,
// Enter 13, Esc 27, Backspace 8, Tab 9, and keys without a character code as 0
// followed by their PC scan code.
#include <SDL.h>

#include <array>

namespace ferokin {

// PC scan codes of the keys without a character code.
namespace scanCodes {
inline constexpr int f1 = 59; // F2..F10 follow: 60..68
inline constexpr int home = 71;
inline constexpr int up = 72;
inline constexpr int pageUp = 73;
inline constexpr int left = 75;
inline constexpr int right = 77;
inline constexpr int end = 79;
inline constexpr int down = 80;
inline constexpr int pageDown = 81;
inline constexpr int insert = 82;
inline constexpr int del = 83;
inline constexpr int f11 = 133;
} // namespace scanCodes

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
