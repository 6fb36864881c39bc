/*
 * Turns one SDL event into zero or more key codes. Key-down events give control codes such as 13,
 * or a 0 followed by a scan code; text input events give the printable characters. The two meet at
 * the keypad, whose digits and point come as a key-down event with a text input event behind it
 * when they type, so the event behind decides which of the two delivers the key.
 */
#include "platform/sdl/sdl_keys.h"

namespace ferokin {
namespace {

void add(KeyCodes& keys, int code) {
    // Codes beyond the end of the array are dropped without notice.
    if (keys.count < static_cast<int>(keys.codes.size()))
        keys.codes[static_cast<std::size_t>(keys.count++)] = code;
}

void addScanCode(KeyCodes& keys, int scanCode) {
    // The 0 marks the code after it as a scan code; SdlInput::takeKey reports it through
    // scanCodeFollows.
    add(keys, 0);
    add(keys, scanCode);
}

// The navigation key printed beside a keypad key, or 0 for other keys.
int keypadScanCode(SDL_Keycode key) {
    switch (key) {
    case SDLK_KP_7:
        return scanCodes::home;
    case SDLK_KP_8:
        return scanCodes::up;
    case SDLK_KP_9:
        return scanCodes::pageUp;
    case SDLK_KP_4:
        return scanCodes::left;
    case SDLK_KP_6:
        return scanCodes::right;
    case SDLK_KP_1:
        return scanCodes::end;
    case SDLK_KP_2:
        return scanCodes::down;
    case SDLK_KP_3:
        return scanCodes::pageDown;
    case SDLK_KP_0:
        return scanCodes::insert;
    case SDLK_KP_PERIOD:
        return scanCodes::del;
    default:
        return 0;
    }
}

KeyCodes translateKeyDown(const SDL_KeyboardEvent& event, const SDL_Event* next) {
    KeyCodes keys;
    const SDL_Keycode key = event.keysym.sym;
    // SDL numbers F1 to F10 in sequence, and the scan codes are counted the same way: F3 gives f1
    // + 2. F11 has a constant of its own below.
    if (key >= SDLK_F1 && key <= SDLK_F10) {
        addScanCode(keys, scanCodes::f1 + static_cast<int>(key - SDLK_F1));
        return keys;
    }
    switch (key) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
        add(keys, 13);
        break;
    case SDLK_ESCAPE:
        add(keys, 27);
        break;
    case SDLK_BACKSPACE:
        add(keys, 8);
        break;
    case SDLK_TAB:
        add(keys, 9);
        break;
    case SDLK_UP:
        addScanCode(keys, scanCodes::up);
        break;
    case SDLK_DOWN:
        addScanCode(keys, scanCodes::down);
        break;
    case SDLK_LEFT:
        addScanCode(keys, scanCodes::left);
        break;
    case SDLK_RIGHT:
        addScanCode(keys, scanCodes::right);
        break;
    case SDLK_HOME:
        addScanCode(keys, scanCodes::home);
        break;
    case SDLK_END:
        addScanCode(keys, scanCodes::end);
        break;
    case SDLK_PAGEUP:
        addScanCode(keys, scanCodes::pageUp);
        break;
    case SDLK_PAGEDOWN:
        addScanCode(keys, scanCodes::pageDown);
        break;
    case SDLK_INSERT:
        addScanCode(keys, scanCodes::insert);
        break;
    case SDLK_DELETE:
        addScanCode(keys, scanCodes::del);
        break;
    case SDLK_F11:
        addScanCode(keys, scanCodes::f11);
        break;
    // Held down, the key would fill the directory with copies of one screen.
    case SDLK_F12:
    case SDLK_PRINTSCREEN:
        keys.saveScreen = event.repeat == 0;
        break;
    default:
        if (const int scanCode = keypadScanCode(key); scanCode != 0) {
            // For KP_7 with a text input event behind it nothing is added, and that event delivers
            // the 7; with another event or none behind it, the key is home.
            if (!next || next->type != SDL_TEXTINPUT) addScanCode(keys, scanCode);
        }
        break;
    }
    return keys;
}

KeyCodes translateTextInput(const SDL_TextInputEvent& event) {
    KeyCodes keys;
    // Only printable ASCII: the bytes of other characters (UTF-8 sequences) and
    // control characters are dropped.
    for (const char* c = event.text; c < event.text + sizeof event.text && *c != '\0'; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        // An é arrives as the bytes 195 and 169, and both are dropped, as is 127. The array has a
        // slot for each byte of the event's text, so add has room for all that pass.
        if (byte >= 32 && byte < 127) add(keys, byte);
    }
    return keys;
}

} // namespace

KeyCodes translateKeyEvent(const SDL_Event& event, const SDL_Event* next) {
    switch (event.type) {
    case SDL_KEYDOWN:
        return translateKeyDown(event.key, next);
    case SDL_TEXTINPUT:
        return translateTextInput(event.text);
    default:
        return {};
    }
}

} // namespace ferokin
