/*
 * Replays a scripted queue of keys, one entry taken per poll, and keeps a clock in hundredths that
 * moves only when told.
 */
#include "platform/memory/memory_screen.h"

#include "screen/png_files.h"

namespace ferokin {

int MemoryScreen::setVideoMode() {
    if (!displayAvailable_) return 0;
    canvas.clear();
    videoModeActive_ = true;
    return 1;
}

int MemoryScreen::pollKey() {
    ++pollCount_;
    if (onPoll) onPoll();
    scanCodeFollows_ = false;
    if (keys_.empty()) return 0;
    const int code = keys_.front();
    keys_.pop_front();
    // The prefix itself reads as 0 and raises the flag; the next poll drops the flag and returns
    // the scan code.
    if (code != twoCodePrefix) return code;
    scanCodeFollows_ = true;
    return 0;
}

void MemoryScreen::waitForInput() {
    if (keys_.empty()) quitRequested_ = true;
}

void MemoryScreen::typeKeys(std::string_view text) {
    for (const char c : text)
        keys_.push_back(static_cast<unsigned char>(c));
}

void MemoryScreen::pressSpecialKey(int scanCode) {
    keys_.push_back(twoCodePrefix);
    keys_.push_back(scanCode);
}

void MemoryScreen::advanceClock(std::int32_t hundredths) {
    constexpr std::int32_t day = 8640000;
    // The remainder lies above -day, so adding a day keeps the sum from going negative: 0 advanced
    // by -1 gives 8639999.
    clock_ = static_cast<std::int32_t>((clock_ + hundredths % day + day) % day);
}

bool MemoryScreen::savePng(const std::string& path, std::string& error) const {
    return writePng(path, canvas.pixels(), error);
}

} // namespace ferokin
