/*
 * Empties SDL's event queue into a bounded queue of key codes, a closed flag that stays set, and a
 * record of window changes for the caller. takeEvents hands each event over with the one behind
 * it, which is needed to tell what a keypad key means. Callers then draw the codes out singly with
 * takeKey, oldest first.
 */
#include "platform/sdl/sdl_input.h"

#include <cstddef>

#include "platform/sdl/sdl_keys.h"
#include "screen/png_files.h"

namespace ferokin {
namespace {

// Keys beyond this are dropped, as a full keyboard buffer did.
constexpr std::size_t keyQueueCapacity = 256;

} // namespace

WindowChanges SdlInput::takeEvents() {
    WindowChanges changes;
    SDL_PumpEvents();
    SDL_Event event, next;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        // Only peeked at, so it comes up again as the event of the next round.
        const bool hasNext =
            SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
        handle(event, hasNext ? &next : nullptr, changes);
    }
    return changes;
}

int SdlInput::takeKey() {
    scanCodeFollows_ = false;
    if (keys_.empty()) return 0;
    const int code = keys_.front();
    keys_.pop_front();
    scanCodeFollows_ = code == 0;
    return code;
}

void SdlInput::handle(const SDL_Event& event, const SDL_Event* next, WindowChanges& changes) {
    switch (event.type) {
    case SDL_QUIT:
        closed_ = true;
        return;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            closed_ = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            changes.redraw = true;
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            changes.displayChanged = true;
            break;
        default:
            break;
        }
        return;
    case SDL_KEYDOWN:
    case SDL_TEXTINPUT: {
        const KeyCodes k = translateKeyEvent(event, next);
        if (k.saveScreen) saveScreen(canvas_.pixels());
        // With 255 codes waiting, a two-code key is dropped whole, since 257 exceeds 256, and no
        // prefix is left without its scan code.
        if (keys_.size() + static_cast<std::size_t>(k.count) <= keyQueueCapacity)
            keys_.insert(keys_.end(), k.codes.begin(), k.codes.begin() + k.count);
        return;
    }
    default:
        return;
    }
}

} // namespace ferokin
