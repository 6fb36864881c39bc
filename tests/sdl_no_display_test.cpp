// The real binary where no display can be reached: the program's own line must be
// all that reaches the terminal, whatever the video drivers SDL probes think of the
// environment.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "test_support.h"

namespace ferokin {
namespace {

TEST(RealBinaryWithoutADisplay, SaysOnlyThatThereIsNoGraphicsAdapter) {
    const TemporaryDirectory dir;
    // No X display, no Wayland socket and no runtime directory, as under a bare ssh
    // login or a service; the Wayland client library complains about the last one.
    const std::string command =
        "cd '" + dir.path() +
        "' && env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u XDG_RUNTIME_DIR"
        " -u SDL_VIDEODRIVER '" FEROKIN_BINARY "' >stdout.txt 2>stderr.txt </dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(readFile(dir.file("stdout.txt")), "No graphics adapter present\n");
    EXPECT_EQ(readFile(dir.file("stderr.txt")), "");
}

} // namespace
} // namespace ferokin
