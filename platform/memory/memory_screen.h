#pragma once
// The in-memory screen: a canvas and a platform without a window, for tests and
// pictures. Keys come from a script, the clock is set and advanced by the test, and
// nothing ever sleeps in real time.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "screen/graphics_services.h"
#include "screen/key_codes.h"

namespace ferokin {

class MemoryScreen final : public Platform {
  public:
    // What the program draws on.
    Canvas canvas;
    // The canvas and this platform, as the program takes them.
    GraphicsServices services() { return {canvas, *this}; }

    int setVideoMode() override;
    void restoreVideoMode() override { videoModeActive_ = false; }
    int pollKey() override;
    bool scanCodeFollows() const override { return scanCodeFollows_; }
    ClockTime readClock() override { return clockTimeOf(clock_); }
    // With keys waiting it returns at once; when the script has run out it raises a
    // quit request, so that a program waiting for a key it will never get ends.
    void waitForInput() override;
    // Advances the clock by one hundredth, as the real clock would while sleeping.
    void waitForClockTick() override { advanceClock(1); }
    bool quitRequested() override { return quitRequested_; }

    // --- The test's controls ---

    // Each character as its key code.
    void typeKeys(std::string_view text);
    // One raw poll result; 0 is an empty poll.
    void pressKey(int code) { keys_.push_back(code); }
    // A key without a character code: 0, then its scan code.
    void pressSpecialKey(int scanCode);
    void setClock(ClockTime t) { clock_ = hundredthsSinceMidnight(t); }
    void advanceClock(std::int32_t hundredths);
    void setDisplayAvailable(bool available) { displayAvailable_ = available; }
    void requestQuit() { quitRequested_ = true; }
    // Called at the start of every pollKey, before the queue is looked at, so that a
    // scenario can act at a chosen moment of a run (count polls, inspect the state,
    // press a key, request a quit).
    std::function<void()> onPoll;

    std::uint8_t pixel(int x, int y) const { return canvas.pixel(x, y); }
    const Framebuffer& screen() const { return canvas.pixels(); }
    bool videoModeActive() const { return videoModeActive_; }
    std::size_t pendingKeys() const { return keys_.size(); }
    std::int64_t pollCount() const { return pollCount_; }
    bool savePng(const std::string& path, std::string& error) const;

  private:
    // The prefix of a two-code key, apart from a scripted empty poll (0).
    static constexpr int twoCodePrefix = -1;
    std::deque<int> keys_;
    bool scanCodeFollows_ = false;
    std::int32_t clock_ = 0;
    std::int64_t pollCount_ = 0;
    bool displayAvailable_ = true;
    bool videoModeActive_ = false;
    bool quitRequested_ = false;
};

} // namespace ferokin
