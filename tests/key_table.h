#pragma once
// Every key the program reads, with the codes it must give: written out by hand, the
// numbers as a DOS keyboard gives them (a character's ASCII code; a key without one as
// 0 and its PC scan code), so that both translations, the window's and the page's,
// are held to one table that does not come from the program's own constants. Each
// row names the key as both platforms deliver it.
#include <SDL_keycode.h>

#include <vector>

namespace ferokin {

struct ExpectedKey {
    const char* name;    // the key as a person names it
    SDL_Keycode sdlKey;  // the window's key-down event
    Uint16 sdlModifiers; // held with it
    const char* sdlText; // the text input event that follows it; null for a key that types none
    const char* webKey;  // the page's KeyboardEvent.key
    const char* webCode; // and KeyboardEvent.code
    std::vector<int> codes;
    bool savesScreen = false; // saves the screen and gives no code
};

inline const ExpectedKey expectedKeys[] = {
    // The letters the menu, a run and the analysis screens read, in both cases.
    {"c", SDLK_c, KMOD_NONE, "c", "c", "KeyC", {99}},
    {"C", SDLK_c, KMOD_LSHIFT, "C", "C", "KeyC", {67}},
    {"d", SDLK_d, KMOD_NONE, "d", "d", "KeyD", {100}},
    {"D", SDLK_d, KMOD_LSHIFT, "D", "D", "KeyD", {68}},
    {"h", SDLK_h, KMOD_NONE, "h", "h", "KeyH", {104}},
    {"H", SDLK_h, KMOD_LSHIFT, "H", "H", "KeyH", {72}},
    {"m", SDLK_m, KMOD_NONE, "m", "m", "KeyM", {109}},
    {"M", SDLK_m, KMOD_LSHIFT, "M", "M", "KeyM", {77}},
    {"n", SDLK_n, KMOD_NONE, "n", "n", "KeyN", {110}},
    {"N", SDLK_n, KMOD_LSHIFT, "N", "N", "KeyN", {78}},
    {"r", SDLK_r, KMOD_NONE, "r", "r", "KeyR", {114}},
    {"R", SDLK_r, KMOD_LSHIFT, "R", "R", "KeyR", {82}},
    {"s", SDLK_s, KMOD_NONE, "s", "s", "KeyS", {115}},
    {"S", SDLK_s, KMOD_LSHIFT, "S", "S", "KeyS", {83}},
    {"t", SDLK_t, KMOD_NONE, "t", "t", "KeyT", {116}},
    {"T", SDLK_t, KMOD_LSHIFT, "T", "T", "KeyT", {84}},
    {"x", SDLK_x, KMOD_NONE, "x", "x", "KeyX", {120}},
    {"X", SDLK_x, KMOD_LSHIFT, "X", "X", "KeyX", {88}},
    // The analysis screens' digits, their space and their lag step keys.
    {"1", SDLK_1, KMOD_NONE, "1", "1", "Digit1", {49}},
    {"2", SDLK_2, KMOD_NONE, "2", "2", "Digit2", {50}},
    {"3", SDLK_3, KMOD_NONE, "3", "3", "Digit3", {51}},
    {"4", SDLK_4, KMOD_NONE, "4", "4", "Digit4", {52}},
    {"Space", SDLK_SPACE, KMOD_NONE, " ", " ", "Space", {32}},
    {"+ (shifted =)", SDLK_EQUALS, KMOD_LSHIFT, "+", "+", "Equal", {43}},
    {"-", SDLK_MINUS, KMOD_NONE, "-", "-", "Minus", {45}},
    // Keys without a character of their own.
    {"Enter", SDLK_RETURN, KMOD_NONE, nullptr, "Enter", "Enter", {13}},
    {"Escape", SDLK_ESCAPE, KMOD_NONE, nullptr, "Escape", "Escape", {27}},
    {"Up", SDLK_UP, KMOD_NONE, nullptr, "ArrowUp", "ArrowUp", {0, 72}},
    {"Left", SDLK_LEFT, KMOD_NONE, nullptr, "ArrowLeft", "ArrowLeft", {0, 75}},
    {"Right", SDLK_RIGHT, KMOD_NONE, nullptr, "ArrowRight", "ArrowRight", {0, 77}},
    {"Down", SDLK_DOWN, KMOD_NONE, nullptr, "ArrowDown", "ArrowDown", {0, 80}},
    {"F1", SDLK_F1, KMOD_NONE, nullptr, "F1", "F1", {0, 59}},
    {"F2", SDLK_F2, KMOD_NONE, nullptr, "F2", "F2", {0, 60}},
    {"F3", SDLK_F3, KMOD_NONE, nullptr, "F3", "F3", {0, 61}},
    {"F4", SDLK_F4, KMOD_NONE, nullptr, "F4", "F4", {0, 62}},
    {"F5", SDLK_F5, KMOD_NONE, nullptr, "F5", "F5", {0, 63}},
    {"F6", SDLK_F6, KMOD_NONE, nullptr, "F6", "F6", {0, 64}},
    {"F7", SDLK_F7, KMOD_NONE, nullptr, "F7", "F7", {0, 65}},
    {"F8", SDLK_F8, KMOD_NONE, nullptr, "F8", "F8", {0, 66}},
    {"F9", SDLK_F9, KMOD_NONE, nullptr, "F9", "F9", {0, 67}},
    {"F10", SDLK_F10, KMOD_NONE, nullptr, "F10", "F10", {0, 68}},
    {"F11", SDLK_F11, KMOD_NONE, nullptr, "F11", "F11", {0, 133}},
    // Saving the screen.
    {"F12", SDLK_F12, KMOD_NONE, nullptr, "F12", "F12", {}, true},
    {"PrintScreen", SDLK_PRINTSCREEN, KMOD_NONE, nullptr, "PrintScreen", "PrintScreen", {}, true},
};

} // namespace ferokin
