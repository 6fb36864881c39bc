// The real ferokin binary on a short batch file, with SDL's offscreen video driver
// explicitly requested, so that no display is needed.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace ferokin {
namespace {

int runBinary(const std::string& directory, const std::string& environment,
              const std::string& arguments = "") {
    const std::string command = "cd '" + directory + "' && " + environment +
                                " '" FEROKIN_BINARY "' " + arguments +
                                " >stdout.txt 2>stderr.txt </dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RealBinary, BatchFileWritesOneRecordPerRunAndEndsWithStatusZero) {
    const TemporaryDirectory dir;
    writeFile(dir.file("ferokin.inp"), "16,16\n1\n1.0\n2.0 0.0\n30 10 1\nAUT\n3.0 0 20 5\n-1 /\n");
    ASSERT_EQ(runBinary(dir.path(), "SDL_VIDEODRIVER=offscreen"), 0)
        << readFile(dir.file("stderr.txt"));
    std::istringstream in(readFile(dir.file("trace.out")));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 23), "      30     20  2.0000");
    EXPECT_EQ(lines[1].substr(0, 23), "      20     15  3.0000");
    EXPECT_EQ(readFile(dir.file("stdout.txt")), "");
}

TEST(RealBinary, WithoutADisplayItSaysSoAndCreatesNoFile) {
    const TemporaryDirectory dir;
    const std::string nothing = dir.file("nothing");
    std::filesystem::create_directory(nothing);
    EXPECT_NE(runBinary(nothing, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER"), 0);
    EXPECT_EQ(readFile(nothing + "/stdout.txt"), "No graphics adapter present\n");
    for (const auto& entry : std::filesystem::directory_iterator(nothing)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "stdout.txt" || name == "stderr.txt") << name;
    }
}

// Help, version and a refused command line are answered without a display.
TEST(RealBinary, AnswersItsCommandLineWithoutOpeningAWindow) {
    const TemporaryDirectory dir;
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
    const struct {
        const char* arguments;
        int status;
        const char* out; // the start of standard output
        const char* err; // the start of standard error
    } cases[] = {
        {"--help", 0, "Usage: ferokin [OPTIONS] [DIRECTORY]\n", ""},
        {"--version", 0, "ferokin ", ""},
        {"--seed=x", 2, "", "ferokin: invalid seed 'x'"},
        {"a b", 2, "", "ferokin: extra operand 'b'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(runBinary(dir.path(), noDisplay, c.arguments), c.status);
        EXPECT_EQ(readFile(dir.file("stdout.txt")).rfind(c.out, 0), 0u)
            << readFile(dir.file("stdout.txt"));
        EXPECT_EQ(readFile(dir.file("stderr.txt")).rfind(c.err, 0), 0u)
            << readFile(dir.file("stderr.txt"));
        EXPECT_FALSE(std::filesystem::exists(dir.file("trace.out")));
    }
}

// One seed gives one run, record for record, whatever the time of day; the
// directory given works as the current one would.
TEST(RealBinary, ASeedRepeatsABatchExactly) {
    const TemporaryDirectory dir;
    const std::string runs = dir.file("runs");
    std::filesystem::create_directory(runs);
    writeFile(runs + "/ferokin.inp",
              "12 12\n1\n0.0\n2.3 0.0\n40 0 2\nAUT\n2.0 0.0 40 10\n3.0 0.1 40 0\n-1 /\n");
    const auto traceWithSeed = [&](const std::string& seed) {
        EXPECT_EQ(runBinary(dir.path(), "SDL_VIDEODRIVER=offscreen", "--seed " + seed + " runs"), 0)
            << readFile(dir.file("stderr.txt"));
        return readFile(runs + "/trace.out");
    };
    const std::string first = traceWithSeed("7");
    EXPECT_EQ(first.size(), 3u * 64u);
    EXPECT_FALSE(std::filesystem::exists(dir.file("trace.out")));
    EXPECT_EQ(traceWithSeed("7"), first);
    EXPECT_NE(traceWithSeed("8"), first);
}

// Without a window the same seed gives the same records as in one, with no display
// at all; a file for the menu is refused before trace.out is touched.
TEST(RealBinary, WithoutAWindowItRunsBatchFilesAlone) {
    const TemporaryDirectory dir;
    const std::string batch = "10 10\n1\n0.0\n2.3 0.0\n30 0 3\nAUT\n2.0 0.0 30 10\n-1 /\n";
    writeFile(dir.file("ferokin.inp"), batch);
    ASSERT_EQ(runBinary(dir.path(), "SDL_VIDEODRIVER=offscreen", "--seed=5"), 0);
    const std::string inAWindow = readFile(dir.file("trace.out"));
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
    ASSERT_EQ(runBinary(dir.path(), noDisplay, "--no-window --seed=5"), 0)
        << readFile(dir.file("stderr.txt"));
    EXPECT_EQ(readFile(dir.file("trace.out")), inAWindow);
    EXPECT_EQ(inAWindow.size(), 2u * 64u);
    EXPECT_EQ(readFile(dir.file("stdout.txt")), "");

    const TemporaryDirectory menu;
    writeFile(menu.file("ferokin.inp"), "10 10\n1\n0.0\n2.3 0.0\n30 0 3\nMAN\n");
    EXPECT_EQ(runBinary(menu.path(), noDisplay, "--no-window"), 1);
    EXPECT_EQ(readFile(menu.file("stderr.txt")),
              "ferokin: ferokin.inp, line 6: without a window only batch files run: expected "
              "AUT (batch mode) in the first three characters, found 'MAN'\n");
    EXPECT_FALSE(std::filesystem::exists(menu.file("trace.out")));
}

} // namespace
} // namespace ferokin
