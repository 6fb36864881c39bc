#pragma once
// The platform half of the services: the video mode, keys, the clock and waiting.
// Each backend implements it and shows a canvas it was given.
#include <cstdint>
#include <functional>

namespace ferokin {

// Time of day as the clock service delivers it.
struct ClockTime {
    int hour = 0;       // 0..23
    int minute = 0;     // 0..59
    int second = 0;     // 0..59
    int hundredths = 0; // 0..99
};

// Hundredths of a second since midnight, 0..8639999.
constexpr std::int32_t hundredthsSinceMidnight(ClockTime t) {
    return 100 * (3600 * t.hour + 60 * t.minute + t.second) + t.hundredths;
}

constexpr ClockTime clockTimeOf(std::int32_t hundredths) {
    return {hundredths / 360000, hundredths / 6000 % 60, hundredths / 100 % 60, hundredths % 100};
}

class Platform {
  public:
    Platform() = default;
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;
    virtual ~Platform() = default;

    // 640 x 480, 16 colours, a black canvas. Non-zero on success, 0 when the display
    // cannot do it.
    virtual int setVideoMode() = 0;
    // Back to the mode that was active when the program started.
    virtual void restoreVideoMode() = 0;
    // Code of a waiting key (screen/key_codes.h), consumed, or 0 when none; never
    // waits. A key without a character code gives 0 at one call and its scan code at
    // the next.
    virtual int pollKey() = 0;
    // After a pollKey that gave 0: true when that 0 was the first half of a key
    // without a character code, whose scan code the next poll gives, false after an
    // empty poll. A backend that never delivers such keys keeps the default.
    virtual bool scanCodeFollows() const { return false; }
    virtual ClockTime readClock() = 0;
    // True when the next poll or wait may show the canvas: a batch run draws its
    // measurements only then. A backend that shows every change keeps the default.
    virtual bool frameDue() { return true; }
    // Sleeps until a key or a quit request arrives or a short while has passed;
    // returns at once when a key or a quit request is already waiting. Loops that
    // wait for a key call it after every empty poll, so that waiting never spins a
    // core; the canvas is shown before the wait and the window stays live.
    virtual void waitForInput() = 0;
    // Sleeps until the clock is due to show its next hundredth of a second.
    virtual void waitForClockTick() = 0;
    // True once the user asked the program to end (window closed, SIGINT, SIGTERM,
    // SIGHUP).
    virtual bool quitRequested() = 0;
    // The signal that asked the program to end, 0 when none did (the window closed, or
    // a backend without signals): the program ends with 128 + its number, as a shell
    // reports a program the signal killed.
    virtual int quitSignal() { return 0; }

    // Set by the program: what it must do when the platform has to end it at once,
    // because the display went away. It writes what must not be lost and says what
    // happened; it must not draw or read keys.
    std::function<void()> onDisplayLost;
};

} // namespace ferokin
