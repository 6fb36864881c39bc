/*
 * Checks translateWebKey, which takes a browser key event (key, code, repeat flag, modifiers) and
 * answers with key codes, a request to save the screen and a flag that the key is taken from the
 * browser. One test runs hand-written cases, including keys left to the browser; another goes
 * through the expectedKeys table; the last covers the keys that save the screen and give no codes.
 * The tests share only constants and helpers, so they can run in any order.
 */
#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "key_table.h"

namespace ferokin {
namespace {

// Copies just the first `count` entries, so whatever lies beyond them in `codes` cannot affect a
// comparison. Left gives {0, 75}; a count of 0 gives an empty vector, which equals a case's {}.
std::vector<int> codesOf(const WebKeyCodes& keys) {
    return {keys.codes.begin(), keys.codes.begin() + keys.count};
}

constexpr WebKeyModifiers none{};
constexpr WebKeyModifiers ctrl{true, false, false};
constexpr WebKeyModifiers alt{false, true, false};
constexpr WebKeyModifiers meta{false, false, true};
// Ctrl and Alt together must still let a typed symbol through: "@" gives its code with both set,
// while the cases with Ctrl or Alt alone expect nothing.
constexpr WebKeyModifiers altGr{true, true, false};

struct WebKeyCase {
    const char* name;
    const char* key;  // KeyboardEvent.key
    const char* code; // KeyboardEvent.code
    // Empty means the key stays with the browser; the loop derives the expected `taken` from this.
    std::vector<int> codes;
    WebKeyModifiers modifiers = none;
    bool repeat = false;
};

TEST(WebKeys, BrowserKeysBecomeDosKeyCodes) {
    // Character keys expect one code, arrows and function keys a 0 followed by a second code. F1
    // to F10 run from 59 to 68, but F11 is 133, so it cannot be computed by counting on.
    const WebKeyCase cases[] = {
        {"lower-case letter", "r", "KeyR", {'r'}},
        {"upper-case letter", "T", "KeyT", {'T'}},
        {"digit", "1", "Digit1", {'1'}},
        {"shifted symbol", "+", "Equal", {'+'}},
        {"space", " ", "Space", {' '}},
        {"tilde, the last printable", "~", "Backquote", {'~'}},
        {"held letter repeats", "t", "KeyT", {'t'}, none, true},
        {"AltGr symbol", "@", "KeyQ", {'@'}, altGr},
        {"Enter", "Enter", "Enter", {13}},
        {"keypad Enter", "Enter", "NumpadEnter", {13}},
        {"Esc", "Escape", "Escape", {27}},
        {"Backspace", "Backspace", "Backspace", {8}},
        {"Tab", "Tab", "Tab", {9}},
        {"Up", "ArrowUp", "ArrowUp", {0, 72}},
        {"Down", "ArrowDown", "ArrowDown", {0, 80}},
        {"Left", "ArrowLeft", "ArrowLeft", {0, 75}},
        {"Right", "ArrowRight", "ArrowRight", {0, 77}},
        {"held Right", "ArrowRight", "ArrowRight", {0, 77}, none, true},
        {"Home", "Home", "Home", {0, 71}},
        {"End", "End", "End", {0, 79}},
        {"PgUp", "PageUp", "PageUp", {0, 73}},
        {"PgDn", "PageDown", "PageDown", {0, 81}},
        {"Insert", "Insert", "Insert", {0, 82}},
        {"Delete", "Delete", "Delete", {0, 83}},
        {"F1", "F1", "F1", {0, 59}},
        {"F10", "F10", "F10", {0, 68}},
        {"F11", "F11", "F11", {0, 133}},
        {"keypad 4 with Num Lock", "4", "Numpad4", {'4'}},
        {"keypad 4 without Num Lock", "ArrowLeft", "Numpad4", {0, 75}},
        {"keypad point without Num Lock", "Delete", "NumpadDecimal", {0, 83}},
        {"keypad plus", "+", "NumpadAdd", {'+'}},
        {"unnamed key by its place", "Unidentified", "ArrowLeft", {0, 75}},
        {"unnamed key, unknown place", "Unidentified", "IntlRo", {}},
        {"non-ASCII letter", "\xc4\x85", "KeyA", {}},
        {"dead key", "Dead", "BracketLeft", {}},
        {"Shift alone", "Shift", "ShiftLeft", {}},
        {"keypad 5 without Num Lock", "Clear", "Numpad5", {}},
        {"Ctrl+R is the browser's", "r", "KeyR", {}, ctrl},
        {"Alt+Left is the browser's", "ArrowLeft", "ArrowLeft", {}, alt},
        {"Meta+c is the browser's", "c", "KeyC", {}, meta},
    };
    for (const WebKeyCase& c : cases) {
        const WebKeyCodes keys = translateWebKey(c.key, c.code, c.repeat, c.modifiers);
        EXPECT_EQ(codesOf(keys), c.codes) << c.name;
        EXPECT_FALSE(keys.saveScreen) << c.name;
        // Holds only while no case here saves the screen: F12 is taken yet gives no codes, so it
        // needs the separate test below.
        EXPECT_EQ(keys.taken, !c.codes.empty()) << c.name;
    }
}

// The browser's key and code of every key the program reads, against the table.
TEST(WebKeys, EveryKeyTheProgramReadsGivesTheCodesOfTheTable) {
    for (const ExpectedKey& k : expectedKeys) {
        // Sent as a first press, because a repeat would clear saveScreen for a key such as F12.
        const WebKeyCodes keys = translateWebKey(k.webKey, k.webCode, false, none);
        EXPECT_EQ(codesOf(keys), k.codes) << k.name;
        EXPECT_EQ(keys.saveScreen, k.savesScreen) << k.name;
        EXPECT_TRUE(keys.taken) << k.name; // kept from the browser
    }
}

TEST(WebKeys, F12AndPrintScreenSaveTheScreenOnceWhenHeld) {
    struct SaveCase {
        const char* key;
        const char* code;
        bool repeat;
        bool saves;
    };
    const SaveCase cases[] = {
        {"F12", "F12", false, true},
        {"F12", "F12", true, false},
        {"PrintScreen", "PrintScreen", false, true},
        {"Unidentified", "PrintScreen", false, true},
    };
    for (const SaveCase& c : cases) {
        const WebKeyCodes keys = translateWebKey(c.key, c.code, c.repeat, none);
        // The repeat flag is in the message because both F12 cases have the same code.
        EXPECT_EQ(keys.saveScreen, c.saves) << c.code << " repeat " << c.repeat;
        EXPECT_EQ(keys.count, 0) << c.code;
        // Held down it is still the program's key, not the browser's.
        EXPECT_TRUE(keys.taken) << c.code;
    }
}

} // namespace
} // namespace ferokin
