/*
 * Checks how translateKeyEvent turns one SDL event, with the event queued after it as a look
 * ahead, into DOS key codes and a request to save the screen. Codes come by two routes: keys that
 * type nothing give theirs on key down, while typed characters come from the text event that
 * follows. The keypad digits and point sit between the two, because the next event decides whether
 * they type or navigate. The tests hold the routes apart, so that no key press is delivered twice
 * or lost.
 */
#include "platform/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "key_table.h"
#include "sdl_events.h"

namespace ferokin {
namespace {

// Takes the first count entries and leaves out the unused rest of the array, so a comparison
// covers the number of codes as well as their values.
std::vector<int> codesOf(const KeyCodes& keys) {
    return {keys.codes.begin(), keys.codes.begin() + keys.count};
}

struct KeyCase {
    const char* name;
    SDL_Event event;
    std::vector<int> codes;
    // Left empty, it reaches the translation as a null pointer, meaning that nothing is queued.
    std::optional<SDL_Event> next = std::nullopt; // the event queued after it
};

TEST(SdlKeys, EventsBecomeDosKeyCodes) {
    // A key with no character of its own gives two codes, 0 and then a second number, so Up is 0,
    // 72. An empty list means that the event must give no code at all.
    const KeyCase cases[] = {
        {"Enter", keyDown(SDLK_RETURN), {13}},
        {"keypad Enter", keyDown(SDLK_KP_ENTER), {13}},
        {"Esc", keyDown(SDLK_ESCAPE), {27}},
        {"Backspace", keyDown(SDLK_BACKSPACE), {8}},
        {"Tab", keyDown(SDLK_TAB), {9}},
        {"Up", keyDown(SDLK_UP), {0, 72}},
        {"Left", keyDown(SDLK_LEFT), {0, 75}},
        {"Right", keyDown(SDLK_RIGHT), {0, 77}},
        {"Down", keyDown(SDLK_DOWN), {0, 80}},
        {"shifted Up", keyDown(SDLK_UP, KMOD_LSHIFT), {0, 72}},
        {"held Right", keyDown(SDLK_RIGHT, KMOD_NONE, 1), {0, 77}},
        {"Home", keyDown(SDLK_HOME), {0, 71}},
        {"End", keyDown(SDLK_END), {0, 79}},
        {"PgUp", keyDown(SDLK_PAGEUP), {0, 73}},
        {"PgDn", keyDown(SDLK_PAGEDOWN), {0, 81}},
        {"Insert", keyDown(SDLK_INSERT), {0, 82}},
        {"Delete", keyDown(SDLK_DELETE), {0, 83}},
        {"F1", keyDown(SDLK_F1), {0, 59}},
        {"F2", keyDown(SDLK_F2), {0, 60}},
        {"F9", keyDown(SDLK_F9), {0, 67}},
        {"F10", keyDown(SDLK_F10), {0, 68}},
        // The keypad: its own text follows when Num Lock is on, whatever the modifier
        // state says.
        {"keypad 8 alone", keyDown(SDLK_KP_8), {0, 72}},
        {"keypad 8 then its text", keyDown(SDLK_KP_8), {}, textInput("8")},
        {"keypad 8 with Num Lock but no text", keyDown(SDLK_KP_8, KMOD_NUM), {0, 72}},
        {"keypad 8 then a key release", keyDown(SDLK_KP_8), {0, 72}, keyUp(SDLK_KP_8)},
        {"keypad 7", keyDown(SDLK_KP_7), {0, 71}},
        {"keypad 9", keyDown(SDLK_KP_9), {0, 73}},
        {"keypad 4", keyDown(SDLK_KP_4), {0, 75}},
        {"keypad 6", keyDown(SDLK_KP_6), {0, 77}},
        {"keypad 1", keyDown(SDLK_KP_1), {0, 79}},
        {"keypad 2", keyDown(SDLK_KP_2), {0, 80}},
        {"keypad 3", keyDown(SDLK_KP_3), {0, 81}},
        {"keypad 0", keyDown(SDLK_KP_0), {0, 82}},
        {"keypad point", keyDown(SDLK_KP_PERIOD), {0, 83}},
        {"keypad point then its text", keyDown(SDLK_KP_PERIOD), {}, textInput(".")},
        {"keypad 5 has no navigation key", keyDown(SDLK_KP_5), {}},
        {"an arrow is an arrow whatever follows", keyDown(SDLK_UP), {0, 72}, textInput("x")},
        {"letter key (its text comes separately)", keyDown(SDLK_r), {}},
        {"shifted letter key", keyDown(SDLK_t, KMOD_LSHIFT), {}},
        {"space bar", keyDown(SDLK_SPACE), {}},
        {"lone Shift", keyDown(SDLK_LSHIFT, KMOD_LSHIFT), {}},
        {"text r", textInput("r"), {'r'}},
        {"text T", textInput("T"), {'T'}},
        {"text space", textInput(" "), {' '}},
        {"text tilde", textInput("~"), {'~'}},
        {"two characters at once", textInput("h2"), {'h', '2'}},
        {"non-ASCII text is dropped", textInput("\xc4\x85"), {}},
        {"control characters are dropped", textInput("\x7f\x1b"), {}},
        {"mixed text keeps the ASCII", textInput("a\xc3\xa9z"), {'a', 'z'}},
    };
    for (const KeyCase& c : cases) {
        const KeyCodes keys = translateKeyEvent(c.event, c.next ? &*c.next : nullptr);
        EXPECT_EQ(codesOf(keys), c.codes) << c.name;
        EXPECT_FALSE(keys.saveScreen) << c.name;
    }
}

// The key-down event with the text input event that follows it, where the key types
// text, against the table of every key the program reads.
TEST(SdlKeys, EveryKeyTheProgramReadsGivesTheCodesOfTheTable) {
    for (const ExpectedKey& k : expectedKeys) {
        const SDL_Event down = keyDown(k.sdlKey, k.sdlModifiers);
        std::vector<int> codes;
        bool saves = false;
        // Collects the results of one or two events as the program would receive them in sequence:
        // codes are appended in order, and one request to save is enough to set the flag.
        const auto take = [&](const KeyCodes& keys) {
            codes.insert(codes.end(), keys.codes.begin(), keys.codes.begin() + keys.count);
            saves = saves || keys.saveScreen;
        };
        if (k.sdlText) {
            const SDL_Event text = textInput(k.sdlText);
            // The key down event sees the text only as a look ahead, and the text is then
            // translated by itself. The joined codes match the table only if exactly one of the
            // two calls delivers the character.
            take(translateKeyEvent(down, &text));
            take(translateKeyEvent(text, nullptr));
        } else {
            take(translateKeyEvent(down, nullptr));
        }
        EXPECT_EQ(codes, k.codes) << k.name;
        EXPECT_EQ(saves, k.savesScreen) << k.name;
    }
}

TEST(SdlKeys, NoKeyThatTypesTextGivesACodeOnKeyDown) {
    // Their text input event delivers them; a code here as well would type them twice.
    for (SDL_Keycode key = ' '; key < 127; ++key) {
        // SDL's key codes for printable keys equal their ASCII values, so the loop variable serves
        // both as the key and as the text it types.
        const char text[] = {static_cast<char>(key), '\0'};
        const SDL_Event typed = textInput(text);
        for (const Uint16 modifiers : {KMOD_NONE, KMOD_LSHIFT, KMOD_CAPS, KMOD_NUM}) {
            EXPECT_EQ(translateKeyEvent(keyDown(key, modifiers), nullptr).count, 0)
                << "key " << key << " modifiers " << modifiers;
            // Unlike the keypad, these keys must stay silent with and without a text event behind
            // them.
            EXPECT_EQ(translateKeyEvent(keyDown(key, modifiers), &typed).count, 0)
                << "key " << key << " modifiers " << modifiers;
        }
    }
    // The same digit follows each keypad key, since it is the presence of text that must silence
    // the key down. Without it, keypad 7 would give 0, 71, so the case of nothing queued is not
    // tried here.
    const SDL_Event digit = textInput("7");
    for (SDL_Keycode key = SDLK_KP_DIVIDE; key <= SDLK_KP_PERIOD; ++key) {
        if (key == SDLK_KP_ENTER) continue; // types no text: always 13
        for (const Uint16 modifiers : {KMOD_NONE, KMOD_NUM}) {
            EXPECT_EQ(translateKeyEvent(keyDown(key, modifiers), &digit).count, 0)
                << "keypad " << key;
        }
    }
}

TEST(SdlKeys, F12AndPrintScreenSaveTheScreenAndPassNothingOn) {
    for (const SDL_Keycode key : {SDLK_F12, SDLK_PRINTSCREEN}) {
        const KeyCodes keys = translateKeyEvent(keyDown(key), nullptr);
        EXPECT_TRUE(keys.saveScreen) << key;
        EXPECT_EQ(keys.count, 0) << key;
        // The last argument marks an automatic repeat. A held arrow keeps giving codes, but here a
        // repeat must do nothing, or holding the key would save again and again.
        const KeyCodes held = translateKeyEvent(keyDown(key, KMOD_NONE, 1), nullptr);
        EXPECT_FALSE(held.saveScreen) << "a held key saves once";
        EXPECT_EQ(held.count, 0);
    }
}

TEST(SdlKeys, OtherEventsGiveNothing) {
    // Enter gives 13 on key down, so a translation that looked at the key and not at the event
    // type would be caught here.
    SDL_Event up = keyDown(SDLK_RETURN);
    up.type = SDL_KEYUP;
    up.key.state = SDL_RELEASED;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    for (const SDL_Event& event : {up, motion}) {
        const KeyCodes keys = translateKeyEvent(event, nullptr);
        EXPECT_EQ(keys.count, 0);
        EXPECT_FALSE(keys.saveScreen);
    }
}

} // namespace
} // namespace ferokin
