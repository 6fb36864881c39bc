#include "platform/sdl/sdl_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "png_reading.h"
#include "screen/palette.h"
#include "screen/png_files.h"
#include "sdl_events.h"
#include "test_support.h"

namespace ferokin {
namespace {

// Sets an environment variable for the rest of a scope.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (previous_)
            setenv(name_.c_str(), previous_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    std::string name_;
    std::optional<std::string> previous_;
};

// The one window the backend has open.
SDL_Window* openWindow() {
    for (Uint32 id = 1; id < 10000; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
}

// The colour index a window pixel shows: -1 for a colour outside the palette, -2 for
// a pixel outside the window.
int shownColour(SDL_Window* window, int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return -2;
    Uint32 pixel = 0;
    std::memcpy(&pixel,
                static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                s->format->BytesPerPixel);
    Uint8 r, g, b;
    SDL_GetRGB(pixel, s->format, &r, &g, &b);
    for (int c = 0; c < 16; ++c) {
        const Rgb p = paletteRgb(c);
        if (p.red == r && p.green == g && p.blue == b) return c;
    }
    return -1;
}

void push(const SDL_Event& event) {
    SDL_Event copy = event;
    ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
}

// The offscreen driver, asked for explicitly, runs the window without a display.
class OffscreenWindowTest : public ::testing::Test {
  protected:
    ScopedEnvironment driver{"SDL_VIDEODRIVER", "offscreen"};
};

TEST_F(OffscreenWindowTest, ShowsTheFramebufferThroughThePaletteInAnyWindowSize) {
    Canvas canvas;
    SdlWindow window(canvas);
    ASSERT_NE(window.setVideoMode(), 0) << SDL_GetError();
    SDL_Window* w = openWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(w), "ferokin");
    EXPECT_EQ(canvas.pixels().at(320, 240), 0);

    int width = 0, height = 0;
    SDL_GetWindowSize(w, &width, &height);
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    const int scale = initialScale(usable.w, usable.h);
    EXPECT_EQ(width, scale * 640);
    EXPECT_EQ(height, scale * 480);

    canvas.setColor(Colour::LightRed);
    canvas.drawRectangle(RectangleMode::Filled, 10, 20, 19, 29);
    EXPECT_EQ(canvas.pixels().at(10, 20), 12);
    EXPECT_EQ(canvas.pixels().at(20, 30), 0);
    SDL_SetWindowSize(w, 640, 480);
    window.waitForInput(); // shows the screen while it waits
    EXPECT_EQ(shownColour(w, 10, 20), 12);
    EXPECT_EQ(shownColour(w, 19, 29), 12);
    EXPECT_EQ(shownColour(w, 20, 29), 0);
    EXPECT_EQ(shownColour(w, 9, 20), 0);

    // Only a changed part is sent again: a later change must still arrive.
    canvas.setColor(Colour::Yellow);
    canvas.drawRectangle(RectangleMode::Filled, 600, 400, 600, 400);
    window.waitForInput();
    EXPECT_EQ(shownColour(w, 600, 400), 14);
    EXPECT_EQ(shownColour(w, 10, 20), 12);

    // Doubled: each screen pixel is a 2 x 2 block.
    SDL_SetWindowSize(w, 1280, 960);
    window.waitForInput();
    EXPECT_EQ(shownColour(w, 20, 40), 12);
    EXPECT_EQ(shownColour(w, 39, 59), 12);
    EXPECT_EQ(shownColour(w, 40, 59), 0);
    EXPECT_EQ(shownColour(w, 19, 40), 0);
    EXPECT_EQ(shownColour(w, 1201, 801), 14);

    // Wider than 4:3: black bars left and right, the screen centred at its height.
    SDL_SetWindowSize(w, 1000, 480);
    window.waitForInput();
    EXPECT_EQ(shownColour(w, 180 + 10, 20), 12);
    EXPECT_EQ(shownColour(w, 180 + 9, 20), 0);
    EXPECT_EQ(shownColour(w, 10, 20), 0);

    window.restoreVideoMode();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_EQ(openWindow(), nullptr);
}

TEST_F(OffscreenWindowTest, KeysArriveAsDosCodesOnePerPoll) {
    Canvas canvas;
    SdlWindow window(canvas);
    ASSERT_NE(window.setVideoMode(), 0) << SDL_GetError();
    EXPECT_EQ(window.pollKey(), 0);
    push(keyDown(SDLK_r));
    push(textInput("r"));
    push(keyDown(SDLK_RIGHT));
    push(keyDown(SDLK_ESCAPE));
    push(keyDown(SDLK_KP_8)); // with Num Lock on: its text follows
    push(textInput("8"));
    push(keyDown(SDLK_KP_4)); // with Num Lock off: no text
    window.waitForInput();    // a key is waiting: returns at once
    EXPECT_EQ(window.pollKey(), 'r');
    EXPECT_EQ(window.pollKey(), 0);
    EXPECT_EQ(window.pollKey(), 77);
    EXPECT_EQ(window.pollKey(), 27);
    EXPECT_EQ(window.pollKey(), '8');
    EXPECT_EQ(window.pollKey(), 0);
    EXPECT_EQ(window.pollKey(), 75);
    EXPECT_EQ(window.pollKey(), 0);
    EXPECT_FALSE(window.quitRequested());
}

TEST_F(OffscreenWindowTest, F12SavesTheScreenUnderANewNameAndIsNotPassedOn) {
    TemporaryDirectory directory;
    WorkingDirectory inDirectory(directory.path());
    writeFile(directory.file("ferokin-001.png"), "someone else's");
    Canvas canvas;
    SdlWindow window(canvas);
    ASSERT_NE(window.setVideoMode(), 0) << SDL_GetError();
    canvas.setColor(Colour::LightCyan);
    canvas.drawRectangle(RectangleMode::Filled, 100, 100, 200, 150);

    push(keyDown(SDLK_F12));
    EXPECT_EQ(window.pollKey(), 0);
    EXPECT_EQ(readFile(directory.file("ferokin-001.png")), "someone else's");
    Framebuffer saved;
    std::string error;
    ASSERT_TRUE(readPng(directory.file("ferokin-002.png"), saved, error)) << error;
    EXPECT_EQ(saved.pixels, canvas.pixels().pixels);

    push(keyDown(SDLK_PRINTSCREEN));
    EXPECT_EQ(window.pollKey(), 0);
    EXPECT_TRUE(std::filesystem::exists(directory.file("ferokin-003.png")));
}

TEST_F(OffscreenWindowTest, ClosingTheWindowIsAQuitRequest) {
    Canvas canvas;
    SdlWindow window(canvas);
    ASSERT_NE(window.setVideoMode(), 0) << SDL_GetError();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    window.waitForInput(); // returns at once on the quit request
    EXPECT_TRUE(window.quitRequested());
    EXPECT_TRUE(window.quitRequested()); // from then on
}

TEST_F(OffscreenWindowTest, SignalsAreQuitRequestsForTheWholeLifeOfTheWindow) {
    struct sigaction before {};
    sigaction(SIGTERM, nullptr, &before);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction intBefore {};
    sigaction(SIGINT, &ignore, &intBefore); // as a shell starts a background command
    {
        Canvas canvas;
        SdlWindow window(canvas);
        raise(SIGTERM); // before the video mode
        EXPECT_TRUE(window.quitRequested());
    }
    {
        Canvas canvas;
        SdlWindow window(canvas);
        EXPECT_FALSE(window.quitRequested());
        ASSERT_NE(window.setVideoMode(), 0) << SDL_GetError();
        raise(SIGINT);
        EXPECT_TRUE(window.quitRequested());
    }
    {
        Canvas canvas;
        SdlWindow window(canvas);
        ASSERT_NE(window.setVideoMode(), 0) << SDL_GetError();
        window.restoreVideoMode();
        raise(SIGTERM); // after the video mode
        EXPECT_TRUE(window.quitRequested());
    }
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler) << "the handler is given back";
    struct sigaction intAfter {};
    sigaction(SIGINT, &intBefore, &intAfter);
    EXPECT_EQ(intAfter.sa_handler, SIG_IGN) << "the ignored SIGINT is given back";
}

TEST(SdlWindow, WithoutADisplayThereIsNoVideoMode) {
    // SDL falls back to its invisible offscreen window when it reaches no display;
    // that must count as no display. A child process keeps the environment apart.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("SDL_VIDEODRIVER");
            Canvas canvas;
            SdlWindow window(canvas);
            const int result = window.setVideoMode();
            // Only a machine whose console is a display of its own opens a window here.
            const char* driver = SDL_GetCurrentVideoDriver();
            const bool console = driver && SDL_strcasecmp(driver, "KMSDRM") == 0;
            std::_Exit(result == 0 || console ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(SdlWindow, ClockTicksMoveTheClockOn) {
    Canvas canvas;
    SdlWindow window(canvas);
    for (int i = 0; i < 20; ++i) {
        const ClockTime before = window.readClock();
        window.waitForClockTick();
        EXPECT_NE(hundredthsSinceMidnight(window.readClock()), hundredthsSinceMidnight(before));
    }
}

// The local time of day to the hundredth, read just before and just after the
// window's clock: the clock lies between the two, so the test holds across the
// boundary of a second, an hour or a day as well (after midnight "after" is the
// smaller).
TEST(SdlWindow, ClockReadsTheLocalTimeOfDay) {
    Canvas canvas;
    SdlWindow window(canvas);
    const auto localTimeOfDay = [] {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::tm local{};
        localtime_r(&now.tv_sec, &local);
        return 100 * (3600 * local.tm_hour + 60 * local.tm_min + std::min(local.tm_sec, 59)) +
               static_cast<int>(now.tv_nsec / 10'000'000);
    };
    const int before = localTimeOfDay();
    const ClockTime t = window.readClock();
    const int after = localTimeOfDay();
    EXPECT_TRUE(t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 &&
                t.second <= 59 && t.hundredths >= 0 && t.hundredths <= 99)
        << t.hour << ":" << t.minute << ":" << t.second << "." << t.hundredths;
    const int read = hundredthsSinceMidnight(t);
    const bool between =
        before <= after ? before <= read && read <= after : read >= before || read <= after;
    EXPECT_TRUE(between) << "read " << read << ", local time " << before << " to " << after
                         << " (hundredths since midnight)";
}

TEST(SdlWindow, ScreenPlacementKeepsTheAspectRatio) {
    struct Case {
        int width, height;
        ScreenPlacement expected;
    };
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}},    {1280, 960, {0, 0, 1280, 960}},
        {1000, 480, {180, 0, 640, 480}}, {640, 1000, {0, 260, 640, 480}},
        {320, 240, {0, 0, 320, 240}},    {641, 481, {0, 0, 641, 480}},
        {0, 480, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const ScreenPlacement p = placeScreen(c.width, c.height);
        EXPECT_EQ(p.x, c.expected.x) << c.width << "x" << c.height;
        EXPECT_EQ(p.y, c.expected.y) << c.width << "x" << c.height;
        EXPECT_EQ(p.width, c.expected.width) << c.width << "x" << c.height;
        EXPECT_EQ(p.height, c.expected.height) << c.width << "x" << c.height;
    }
    EXPECT_EQ(initialScale(1280, 1024), 2);
    EXPECT_EQ(initialScale(1920, 1050), 2);
    EXPECT_EQ(initialScale(1366, 740), 1);
    EXPECT_EQ(initialScale(1024, 768), 1);
}

} // namespace
} // namespace ferokin
