#pragma once
// The browser's keyboard events as the program's key codes (screen/key_codes.h). Pure:
// the page hands over KeyboardEvent.key and .code as strings, and nothing here needs a
// browser.
#include <array>
#include <string_view>

#include "screen/key_codes.h"

namespace ferokin {

// The modifier keys held with the key, as the event reports them.
struct WebKeyModifiers {
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
};

// What one key-down event means to the program.
struct WebKeyCodes {
    std::array<int, 2> codes{}; // the key codes, in order: one character, or 0 and a scan code
    int count = 0;              // how many of `codes` are in use
    bool saveScreen = false;    // F12 or PrintScreen: save the screen, pass nothing on
    bool taken = false;         // a key the program reads: the page keeps it from the browser
};

// `key` is the character typed (the layout and Shift applied: "a", "A", "+") or the
// key's name ("ArrowLeft", "Enter", "F12"); `code` names the physical key ("KeyA",
// "Numpad4") and decides only where the browser could not name the key
// ("Unidentified"). Printable ASCII is its own code. A key held with Ctrl, Alt or Meta
// alone is the browser's shortcut and gives nothing; Ctrl and Alt together are AltGr,
// which types characters. Other characters, dead keys and modifiers alone give nothing. A
// held F12 saves only once. The keypad follows Num Lock as the browser reports it:
// "4" with it on, "ArrowLeft" with it off.
WebKeyCodes translateWebKey(std::string_view key, std::string_view code, bool repeat,
                            WebKeyModifiers modifiers);

} // namespace ferokin
