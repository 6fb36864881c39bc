#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "screen/palette.h"
#include "screen/png_files.h"

namespace ferokin {
namespace {

// The script side. `Module.page` is the page's object (web/page/ferokin-page.js); the
// program never looks further into the page than these calls. (clang-format would
// take the scripts' arrows for C++ and break them.)
// clang-format off

// Local time of day in hundredths of a second, as the browser's clock shows it.
EM_JS(int, localHundredths, (), {
    const now = new Date();
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 100 +
           Math.floor(now.getMilliseconds() / 10);
});

// Sleeps until a key arrives (wakeProgram) or `ms` have passed.
EM_ASYNC_JS(void, sleepUntilKey, (int ms), {
    await new Promise(resolve => {
        const done = () => {
            clearTimeout(timer);
            Module.wakeProgram = null;
            resolve();
        };
        const timer = setTimeout(done, ms);
        Module.wakeProgram = done;
    });
});

// Sleeps until the clock is due to show its next hundredth: the local time differs
// from Date.now() by whole minutes, so the hundredths turn with its tens of ms.
EM_ASYNC_JS(void, sleepUntilNextHundredth, (), {
    await new Promise(resolve => setTimeout(resolve, 10 - Date.now() % 10));
});

// Gives the browser its turn: a task posted through a message channel comes after
// whatever the browser has due, a frame to draw or a key, and no later, whereas
// waiting for the next animation frame would leave the processor idle until the
// display's next refresh, a quarter of the time at 60 Hz. A hidden page draws
// nothing, and a timer paces it instead.
EM_ASYNC_JS(void, yieldToBrowser, (), {
    await new Promise(resolve => {
        if (document.hidden) {
            setTimeout(resolve, 250);
            return;
        }
        const channel = new MessageChannel();
        channel.port1.onmessage = () => {
            channel.port1.close();
            resolve();
        };
        channel.port2.postMessage(null);
    });
});

EM_JS(void, wakeProgram, (), {
    if (Module.wakeProgram) Module.wakeProgram();
});

EM_JS(void, requestFrame, (), { Module.page.requestFrame(); });

EM_JS(void, offerScreen, (const char* name), { Module.page.offerScreen(UTF8ToString(name)); });
// clang-format on

// Waiting for a key never sleeps longer than this, so that its callers look at their
// state often.
constexpr int longestInputWaitMs = 100;
// An unpaced run holds the browser at most this long before it lets a frame through;
// with the frame's own work that keeps within one refresh of a 60 Hz display.
constexpr double longestSliceMs = 12.0;

} // namespace

int WebPlatform::setVideoMode() {
    canvas_.clear();
    videoModeActive_ = true;
    heldSince_ = emscripten_get_now();
    askForFrameIfChanged();
    return 1;
}

void WebPlatform::restoreVideoMode() {
    videoModeActive_ = false;
    keyCount_ = 0;
}

int WebPlatform::pollKey() {
    askForFrameIfChanged();
    yieldIfDue();
    scanCodeFollows_ = false;
    if (keyCount_ == 0) return 0;
    const int code = keys_[firstKey_];
    firstKey_ = (firstKey_ + 1) % keyQueueCapacity;
    --keyCount_;
    // A key's two codes are queued together or not at all.
    scanCodeFollows_ = code == 0;
    return code;
}

ClockTime WebPlatform::readClock() {
    return clockTimeOf(localHundredths());
}

void WebPlatform::waitForInput() {
    if (keyCount_ > 0 || quitRequested_) return;
    askForFrameIfChanged();
    sleepUntilKey(longestInputWaitMs);
    heldSince_ = emscripten_get_now();
}

void WebPlatform::waitForClockTick() {
    askForFrameIfChanged();
    sleepUntilNextHundredth();
    heldSince_ = emscripten_get_now();
}

bool WebPlatform::keyDown(std::string_view key, std::string_view code, bool repeat,
                          WebKeyModifiers modifiers) {
    const WebKeyCodes k = translateWebKey(key, code, repeat, modifiers);
    if (k.saveScreen) saveScreen();
    // Beyond the capacity keys are dropped, as a full keyboard buffer did.
    if (videoModeActive_ && keyCount_ + static_cast<std::size_t>(k.count) <= keyQueueCapacity)
        for (int n = 0; n < k.count; ++n)
            keys_[(firstKey_ + keyCount_++) % keyQueueCapacity] =
                k.codes[static_cast<std::size_t>(n)];
    if (k.count > 0) wakeProgram();
    return k.taken;
}

void WebPlatform::requestQuit() {
    quitRequested_ = true;
    wakeProgram();
}

void WebPlatform::wake() {
    wakeProgram();
}

const std::uint8_t* WebPlatform::frame() {
    frameRequested_ = false;
    if (!canvas_.changed()) return nullptr;
    using Rgba = std::array<std::uint8_t, 4>;
    static constexpr auto colours = mapPalette<Rgba>([](Rgb c) {
        return Rgba{c.red, c.green, c.blue, 255};
    });
    const auto& pixels = canvas_.pixels().pixels;
    for (std::size_t p = 0; p < pixels.size(); ++p)
        std::memcpy(&rgba_[4 * p], colours[pixels[p] & 15u].data(), 4);
    canvas_.markShown();
    return rgba_.data();
}

void WebPlatform::saveScreen() {
    const std::string name = ferokin::saveScreen(canvas_.pixels());
    if (!name.empty()) offerScreen(name.c_str());
}

void WebPlatform::askForFrameIfChanged() {
    if (frameRequested_ || !canvas_.changed()) return;
    frameRequested_ = true;
    requestFrame();
}

bool WebPlatform::frameDue() {
    // The page draws the canvas only while the program sleeps, at the next yield.
    return emscripten_get_now() - heldSince_ >= longestSliceMs;
}

void WebPlatform::yieldIfDue() {
    if (emscripten_get_now() - heldSince_ < longestSliceMs) return;
    yieldToBrowser();
    heldSince_ = emscripten_get_now();
}

} // namespace ferokin
