/*
 * Points descriptor 2 at a temporary file and later back at the real stream, copying out or
 * discarding what was collected. held_ is non-null just while that lasts, so the destructor's end
 * after release or drop does nothing.
 */
#include "platform/sdl/sdl_held_errors.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>

namespace ferokin {

HeldErrorOutput::HeldErrorOutput() {
    // A closed stream is left closed: the file below would otherwise take its number.
    if (fcntl(STDERR_FILENO, F_GETFD) < 0) return;
    // Text buffered before the swap still belongs to the real stream.
    std::fflush(stderr);
    held_ = std::tmpfile();
    if (!held_) return;
    stream_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (stream_ < 0 || dup2(fileno(held_), STDERR_FILENO) < 0) {
        if (stream_ >= 0) close(stream_);
        stream_ = -1;
        std::fclose(held_);
        held_ = nullptr;
    }
}

void HeldErrorOutput::end(bool pass) {
    if (!held_) return;
    std::fflush(stderr);
    // Before the copy below, which would otherwise go into the file it is read from.
    dup2(stream_, STDERR_FILENO);
    close(stream_);
    stream_ = -1;
    if (pass) {
        std::rewind(held_);
        std::array<char, 4096> buffer;
        for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), held_)) > 0;)
            std::fwrite(buffer.data(), 1, n, stderr);
        std::fflush(stderr);
    }
    std::fclose(held_);
    held_ = nullptr;
}

} // namespace ferokin
