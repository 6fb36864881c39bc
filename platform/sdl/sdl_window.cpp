#include "platform/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>

#include "platform/posix/quit_signals.h"
#include "platform/posix/real_clock.h"
#include "platform/sdl/sdl_display_loss.h"
#include "platform/sdl/sdl_held_errors.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_presenter.h"

namespace ferokin {
namespace {

using Clock = std::chrono::steady_clock;
using Nanoseconds = std::chrono::nanoseconds;

// waitForInput sleeps at most this long, so that its callers look at their state often.
constexpr auto longestInputWait = std::chrono::milliseconds(100);
// Room left for the title bar when deciding whether the doubled window fits.
constexpr int titleBarAllowance = 32;

void sleepFor(Nanoseconds duration) {
    if (duration <= Nanoseconds::zero()) return;
    const auto ns = duration.count();
    const timespec request{static_cast<std::time_t>(ns / 1'000'000'000),
                           static_cast<long>(ns % 1'000'000'000)};
    nanosleep(&request, nullptr); // a signal ends it early; the callers look again
}

// The drivers SDL falls back to when it reaches no display; they open no visible
// window, so only an explicit request makes them count as a display.
bool isHeadlessDriver(const char* driver) {
    return SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0 ||
           SDL_strcasecmp(driver, "evdev") == 0;
}

// True when the user named this driver in SDL_VIDEODRIVER (a comma-separated list).
bool driverRequested(const char* driver) {
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!requested) return false;
    const std::string list = requested;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        if (SDL_strcasecmp(list.substr(start, comma - start).c_str(), driver) == 0) return true;
        start = comma + 1;
    }
    return false;
}

// The context is the program's Platform::onDisplayLost.
void displayLost(void* onDisplayLost) {
    const auto& program = *static_cast<const std::function<void()>*>(onDisplayLost);
    if (program)
        program();
    else
        std::fputs("ferokin: the connection to the display was lost\n", stderr);
}

} // namespace

int initialScale(int usableWidth, int usableHeight) {
    return usableWidth >= 2 * screenWidth && usableHeight >= 2 * screenHeight + titleBarAllowance
               ? 2
               : 1;
}

struct SdlWindow::Impl {
    explicit Impl(Canvas& shownCanvas) : canvas(shownCanvas), input(canvas), presenter(canvas) {}

    Canvas& canvas;                // what the window shows
    bool videoInitialised = false; // SDL's video subsystem is up and ours to shut down
    SDL_Window* window = nullptr;  // the open window, or null
    QuitSignals signals;           // SIGINT, SIGTERM, SIGHUP as a quit request
    SdlInput input;
    SdlPresenter presenter;
    RealClock clock;
    LostDisplayWatch displayWatch; // started while an X display is open

    void handleEvents() {
        if (!videoInitialised) return;
        const WindowChanges changes = input.takeEvents();
        if (changes.redraw) presenter.redrawAll();
        if (changes.displayChanged) presenter.followDisplay();
    }
};

SdlWindow::SdlWindow(Canvas& canvas) : impl_(std::make_unique<Impl>(canvas)) {}

SdlWindow::~SdlWindow() {
    restoreVideoMode();
}

int SdlWindow::setVideoMode() {
    Impl& s = *impl_;
    if (s.window) {
        s.canvas.clear();
        return 1;
    }
    // The window turns SIGINT, SIGTERM and SIGHUP into quit requests itself, for its
    // whole life.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    HeldErrorOutput probing;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
    s.videoInitialised = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (isHeadlessDriver(driver) && !driverRequested(driver))) {
        restoreVideoMode();
        return 0;
    }
    probing.release();
    // X11 (through shared memory) and the headless drivers take the window surface
    // directly; SDL would otherwise draw it through OpenGL, which without a GPU costs
    // a software rasteriser a large share of the processor for every frame.
    if (SDL_strcasecmp(driver, "x11") == 0 || isHeadlessDriver(driver))
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_strcasecmp(driver, "x11") == 0) s.displayWatch.start(displayLost, &onDisplayLost);
    SDL_Rect usable{0, 0, screenWidth, screenHeight};
    SDL_GetDisplayUsableBounds(0, &usable);
    const int scale = initialScale(usable.w, usable.h);
    s.window = SDL_CreateWindow("ferokin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                scale * screenWidth, scale * screenHeight, SDL_WINDOW_RESIZABLE);
    if (!s.window) {
        restoreVideoMode();
        return 0;
    }
    SDL_SetWindowMinimumSize(s.window, screenWidth / 4, screenHeight / 4);
    SDL_StartTextInput();
    s.presenter.showIn(s.window);
    s.canvas.clear();
    s.presenter.present();
    return 1;
}

void SdlWindow::restoreVideoMode() {
    Impl& s = *impl_;
    if (s.window) {
        SDL_StopTextInput();
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        s.presenter.showIn(nullptr);
    }
    // Before SDL lets go of the display, so that Xlib's handlers are put back in the
    // order they were set.
    s.displayWatch.stop();
    if (s.videoInitialised) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        s.videoInitialised = false;
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
    s.input.dropKeys();
}

int SdlWindow::pollKey() {
    Impl& s = *impl_;
    s.handleEvents();
    s.presenter.presentIfDue();
    return s.input.takeKey();
}

bool SdlWindow::scanCodeFollows() const {
    return impl_->input.scanCodeFollows();
}

bool SdlWindow::frameDue() {
    return impl_->presenter.frameDue();
}

ClockTime SdlWindow::readClock() {
    return impl_->clock.read();
}

void SdlWindow::waitForInput() {
    Impl& s = *impl_;
    s.handleEvents();
    if (s.input.keyWaiting() || quitRequested()) return;
    if (!s.window) {
        sleepFor(longestInputWait);
        return;
    }
    const auto deadline = Clock::now() + longestInputWait;
    for (;;) {
        s.presenter.presentIfDue();
        const auto now = Clock::now();
        if (now >= deadline) return;
        Nanoseconds wait = deadline - now;
        if (const Nanoseconds frame = s.presenter.untilDue(); frame >= Nanoseconds::zero())
            wait = std::min(wait, frame);
        // Whole milliseconds, rounded up, so that the wait never ends before the frame.
        const int milliseconds = static_cast<int>((wait.count() + 999'999) / 1'000'000);
        // Waits for an event without taking it, so that handleEvents sees it with
        // the event after it.
        if (SDL_WaitEventTimeout(nullptr, std::max(milliseconds, 1)) == 1) s.handleEvents();
        if (s.input.keyWaiting() || quitRequested()) return;
    }
}

void SdlWindow::waitForClockTick() {
    Impl& s = *impl_;
    s.handleEvents();
    s.presenter.presentIfDue();
    const std::int64_t start = realTimeNanoseconds();
    const std::int64_t target = (start / nanosecondsPerHundredth + 1) * nanosecondsPerHundredth;
    for (;;) {
        const std::int64_t now = realTimeNanoseconds();
        // Reached; or the clock was set back, which counts as having moved on.
        if (now >= target || now < start) return;
        const Nanoseconds remaining(target - now);
        if (const Nanoseconds frame = s.presenter.untilDue();
            frame >= Nanoseconds::zero() && frame < remaining) {
            sleepFor(frame);
            s.presenter.presentIfDue();
            continue;
        }
        sleepFor(remaining);
    }
}

bool SdlWindow::quitRequested() {
    return impl_->input.closed() || impl_->signals.raised();
}

int SdlWindow::quitSignal() {
    return impl_->signals.signal();
}

} // namespace ferokin
