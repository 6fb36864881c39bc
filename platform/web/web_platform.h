#pragma once
// The platform for a web page, written against the browser through Emscripten. The
// only code besides the page's own script that sees the browser.
//
// The page hands over key-down events (translated by translateWebKey) and asks for a
// frame once per animation frame, and only after the canvas changed; the frame is the
// canvas mapped through the palette into RGBA, which the page puts into its <canvas>.
// The two waits sleep through Asyncify, so the page stays live while the program
// waits; unpaced runs, which wait for nothing, give the browser its turn (a frame to
// draw, a key) whenever they have held it for longer than a slice.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/web/web_keys.h"
#include "screen/canvas.h"
#include "screen/platform.h"

namespace ferokin {

class WebPlatform final : public Platform {
  public:
    // The page shows `canvas`, which must outlive the platform.
    explicit WebPlatform(Canvas& canvas) : canvas_(canvas) {}

    int setVideoMode() override;
    void restoreVideoMode() override;
    int pollKey() override;
    bool scanCodeFollows() const override { return scanCodeFollows_; }
    ClockTime readClock() override;
    bool frameDue() override;
    void waitForInput() override;
    void waitForClockTick() override;
    bool quitRequested() override { return quitRequested_; }

    // --- The page's side ---

    // A key-down event; true when the program takes the key, so that the page keeps
    // it from the browser.
    bool keyDown(std::string_view key, std::string_view code, bool repeat,
                 WebKeyModifiers modifiers);
    // The page's Stop: ends the program as a closed window does.
    void requestQuit();
    // The page gave the program something to take where it reads its keys (a value of
    // its fields): a program waiting for input wakes, as for a key.
    void wake();
    // The canvas as RGBA pixels when it changed since the last frame, else null.
    const std::uint8_t* frame();
    // F12 and the page's button: the screen as the next free ferokin-NNN.png in the
    // working directory, offered to the page for download (or the reason it was not
    // saved on standard error).
    void saveScreen();

  private:
    void askForFrameIfChanged();
    void yieldIfDue();

    Canvas& canvas_;
    static constexpr std::size_t keyQueueCapacity = 256;
    std::array<int, keyQueueCapacity> keys_{}; // a ring of key codes not yet polled
    std::size_t firstKey_ = 0;
    std::size_t keyCount_ = 0;
    bool scanCodeFollows_ = false; // the last poll gave the prefix of a two-code key
    bool videoModeActive_ = false;
    bool quitRequested_ = false;
    bool frameRequested_ = false; // the page will ask for a frame at its next animation frame
    double heldSince_ = 0;        // when the program last got the browser back, ms
    std::array<std::uint8_t, screenWidth * screenHeight * 4> rgba_{};
};

} // namespace ferokin
