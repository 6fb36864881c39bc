#include "platform/web/web_keys.h"

namespace ferokin {
namespace {

struct NamedKey {
    std::string_view name; // KeyboardEvent.key (or .code) of the key
    int code;              // its character code, or 0 for a key without one
    int scanCode;          // for a key without a character code: its PC scan code
};

constexpr NamedKey namedKeys[] = {
    {"Enter", 13, 0},
    {"Escape", 27, 0},
    {"Backspace", 8, 0},
    {"Tab", 9, 0},
    {"ArrowUp", 0, scanCodes::up},
    {"ArrowDown", 0, scanCodes::down},
    {"ArrowLeft", 0, scanCodes::left},
    {"ArrowRight", 0, scanCodes::right},
    {"Home", 0, scanCodes::home},
    {"End", 0, scanCodes::end},
    {"PageUp", 0, scanCodes::pageUp},
    {"PageDown", 0, scanCodes::pageDown},
    {"Insert", 0, scanCodes::insert},
    {"Delete", 0, scanCodes::del},
    {"F1", 0, scanCodes::f1},
    {"F2", 0, scanCodes::f1 + 1},
    {"F3", 0, scanCodes::f1 + 2},
    {"F4", 0, scanCodes::f1 + 3},
    {"F5", 0, scanCodes::f1 + 4},
    {"F6", 0, scanCodes::f1 + 5},
    {"F7", 0, scanCodes::f1 + 6},
    {"F8", 0, scanCodes::f1 + 7},
    {"F9", 0, scanCodes::f1 + 8},
    {"F10", 0, scanCodes::f1 + 9},
    {"F11", 0, scanCodes::f11},
};

void add(WebKeyCodes& keys, int code) {
    keys.codes[static_cast<std::size_t>(keys.count++)] = code;
    keys.taken = true;
}

// A key known by its name; false when the name is not one the program reads.
bool translateNamed(std::string_view name, bool repeat, WebKeyCodes& keys) {
    if (name == "F12" || name == "PrintScreen") {
        keys.saveScreen = !repeat; // held down, it would save one screen many times
        keys.taken = true;
        return true;
    }
    // The keypad's Enter has a key name of its own only as a code.
    if (name == "NumpadEnter") name = "Enter";
    for (const NamedKey& k : namedKeys) {
        if (k.name != name) continue;
        add(keys, k.code);
        if (k.code == noCharacterCode) add(keys, k.scanCode);
        return true;
    }
    return false;
}

} // namespace

WebKeyCodes translateWebKey(std::string_view key, std::string_view code, bool repeat,
                            WebKeyModifiers modifiers) {
    WebKeyCodes keys;
    const bool altGr = modifiers.ctrl && modifiers.alt;
    const bool shortcut = modifiers.meta || (!altGr && (modifiers.ctrl || modifiers.alt));
    if (shortcut) return keys;
    if (key.size() == 1) {
        const auto c = static_cast<unsigned char>(key[0]);
        if (c >= 32 && c < 127) add(keys, c);
        return keys;
    }
    if (translateNamed(key, repeat, keys)) return keys;
    if (key == "Unidentified") translateNamed(code, repeat, keys);
    return keys;
}

} // namespace ferokin
