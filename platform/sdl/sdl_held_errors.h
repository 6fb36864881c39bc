#pragma once
// The standard error stream held back while SDL looks for a display.
//
// Finding none, the program says so in one line of its own; but the video drivers
// SDL tries on the way write their own complaints straight to the stream (the
// Wayland client library about a missing XDG_RUNTIME_DIR, for one), and none of them
// is SDL's to silence. What they write matters only when a display is found.
#include <cstdio>

namespace ferokin {

class HeldErrorOutput {
  public:
    // From now on, what anyone in the process writes to file descriptor 2 is kept
    // aside. Where that cannot be done, the stream is left as it is.
    HeldErrorOutput();
    // Drops what was held, unless released.
    ~HeldErrorOutput() { end(false); }
    HeldErrorOutput(const HeldErrorOutput&) = delete;
    HeldErrorOutput& operator=(const HeldErrorOutput&) = delete;

    // Gives the stream back and writes to it what was held.
    void release() { end(true); }
    // Gives the stream back and drops what was held.
    void drop() { end(false); }

  private:
    void end(bool pass);

    int stream_ = -1;           // the stream's own descriptor while it is held
    std::FILE* held_ = nullptr; // what was written meanwhile
};

} // namespace ferokin
