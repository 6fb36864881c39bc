#include "platform/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

#include "platform/posix/quit_signals.h"
#include "platform/posix/real_clock.h"
#include "platform/sdl/sdl_display_loss.h"
#include "platform/sdl/sdl_keys.h"
#include "screen/palette.h"
#include "screen/png_files.h"

namespace ferokin {
namespace {

using Clock = std::chrono::steady_clock;
using Nanoseconds = std::chrono::nanoseconds;
using SurfacePixel = std::array<std::uint8_t, 4>; // one colour as the surface holds it

// Above this the window would draw more frames than anyone sees, at a cost.
constexpr int maxFramesPerSecond = 60;
// The share of a core that showing the screen may take. Where every frame is drawn
// by the processor (no GPU, a large window, a lattice that changes all over), frames
// come less often than the display refreshes, but never fewer than
// minFramesPerSecond.
constexpr double presentBudget = 0.01;
constexpr int minFramesPerSecond = 20;
// Keys beyond this are dropped, as a full keyboard buffer did.
constexpr std::size_t keyQueueCapacity = 256;
// waitForInput sleeps at most this long, so that its callers look at their state often.
constexpr auto longestInputWait = std::chrono::milliseconds(100);
// Room left for the title bar when deciding whether the doubled window fits.
constexpr int titleBarAllowance = 32;
// Rows are compared with what the window shows in chunks of this many pixels.
constexpr int chunkWidth = 8;
constexpr int chunksPerRow = screenWidth / chunkWidth;
static_assert(screenWidth % chunkWidth == 0);
// Changed screen areas are sent to the window as at most this many rectangles.
constexpr std::size_t maxChangedAreas = 64;

std::int64_t threadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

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

// Screen pixels, inclusive, that differ from what the window shows.
struct ScreenArea {
    int left, top, right, bottom;
};

} // namespace

ScreenPlacement placeScreen(int windowWidth, int windowHeight) {
    if (windowWidth <= 0 || windowHeight <= 0) return {};
    ScreenPlacement p;
    if (windowWidth * screenHeight <= windowHeight * screenWidth) {
        p.width = windowWidth;
        p.height = windowWidth * screenHeight / screenWidth;
    } else {
        p.height = windowHeight;
        p.width = windowHeight * screenWidth / screenHeight;
    }
    p.x = (windowWidth - p.width) / 2;
    p.y = (windowHeight - p.height) / 2;
    return p;
}

int initialScale(int usableWidth, int usableHeight) {
    return usableWidth >= 2 * screenWidth && usableHeight >= 2 * screenHeight + titleBarAllowance
               ? 2
               : 1;
}

struct SdlWindow::Impl {
    explicit Impl(Canvas& shownCanvas) : canvas(shownCanvas) {}

    Canvas& canvas;                // what the window shows
    bool videoInitialised = false; // SDL's video subsystem is up and ours to shut down
    SDL_Window* window = nullptr;  // the open window, or null
    std::deque<int> keys;          // key codes not yet polled
    bool closed = false;           // the user closed the window
    QuitSignals signals;           // SIGINT, SIGTERM, SIGHUP as a quit request

    // --- Presentation ---
    Framebuffer shown{};            // the screen as the window shows it now
    bool redrawAll = true;          // the window lost its content (new, resized, exposed)
    SDL_Surface* surface = nullptr; // the window surface last drawn into
    int surfaceWidth = 0;           // its size when the maps below were made
    int surfaceHeight = 0;          // ditto
    ScreenPlacement placement;      // where the screen lands in the surface
    std::array<int, screenWidth + 1> columnStart{}; // first surface column of each screen column
    std::array<int, screenHeight + 1> rowStart{};   // first surface row of each screen row
    std::array<SurfacePixel, 16> colours{};         // the palette as surface pixels
    Nanoseconds refreshInterval{1'000'000'000 / maxFramesPerSecond}; // the display's frame time
    Nanoseconds frameInterval = refreshInterval;                     // shortest time between frames
    double presentCost = 0;          // recent processor time per frame, ns
    Clock::time_point lastPresent{}; // when the last frame went out
    std::vector<ScreenArea> areas;   // this frame's changed areas
    std::vector<SDL_Rect> rects;     // the same in surface pixels

    bool presentPending() const { return window && (canvas.changed() || redrawAll); }

    // Time until the pending frame may go out; negative when there is none.
    Nanoseconds untilPresent() const {
        if (!presentPending()) return Nanoseconds(-1);
        return std::max(Nanoseconds::zero(), std::chrono::duration_cast<Nanoseconds>(
                                                 lastPresent + frameInterval - Clock::now()));
    }

    void presentIfDue() {
        if (presentPending() && Clock::now() - lastPresent >= frameInterval) present();
    }

    void updateFrameInterval() {
        int rate = maxFramesPerSecond;
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(window);
        if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
            rate = std::min(mode.refresh_rate, maxFramesPerSecond);
        refreshInterval = Nanoseconds(1'000'000'000 / rate);
        frameInterval = refreshInterval;
    }

    void adoptSurface(SDL_Surface* s) {
        surface = s;
        surfaceWidth = s->w;
        surfaceHeight = s->h;
        placement = placeScreen(s->w, s->h);
        for (int x = 0; x <= screenWidth; ++x)
            columnStart[static_cast<std::size_t>(x)] =
                (x * placement.width + screenWidth - 1) / screenWidth;
        for (int y = 0; y <= screenHeight; ++y)
            rowStart[static_cast<std::size_t>(y)] =
                (y * placement.height + screenHeight - 1) / screenHeight;
        const int bytes = s->format->BytesPerPixel;
        colours = mapPalette<SurfacePixel>([s, bytes](Rgb rgb) {
            const Uint32 pixel = SDL_MapRGB(s->format, rgb.red, rgb.green, rgb.blue);
            SurfacePixel out{};
            if (bytes == 4) {
                std::memcpy(out.data(), &pixel, 4);
            } else if (bytes == 2) {
                const auto p16 = static_cast<Uint16>(pixel);
                std::memcpy(out.data(), &p16, 2);
            } else if (bytes == 1) {
                out[0] = static_cast<std::uint8_t>(pixel);
            } else {
                // Three-byte pixels hold the value's bytes in the machine's order.
                for (int k = 0; k < 3; ++k)
                    out[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(
                        SDL_BYTEORDER == SDL_LIL_ENDIAN ? pixel >> (8 * k)
                                                        : pixel >> (8 * (2 - k)));
            }
            return out;
        });
        redrawAll = true;
    }

    // Draws the screen pixels x = left..right of row y into the surface: each one as
    // its block of window pixels, the first window row converted through the
    // palette and the others copied from it.
    template <int Bytes, int Factor>
    void drawRowSpan(int y, int left, int right) {
        const int firstRow = rowStart[static_cast<std::size_t>(y)];
        const int endRow = rowStart[static_cast<std::size_t>(y + 1)];
        if (firstRow == endRow) return; // a row that shrinking drops
        const int pitch = surface->pitch;
        std::uint8_t* line = static_cast<std::uint8_t*>(surface->pixels) +
                             (placement.y + firstRow) * pitch +
                             (placement.x + columnStart[static_cast<std::size_t>(left)]) * Bytes;
        std::uint8_t* out = line;
        const std::uint8_t* source = canvas.pixels().pixels.data() + y * screenWidth;
        for (int x = left; x <= right; ++x) {
            const std::uint8_t* colour = colours[source[x] & 15u].data();
            if constexpr (Factor > 0) {
                // A whole factor, known here, makes this a few plain stores.
                for (int n = 0; n < Factor; ++n, out += Bytes)
                    std::memcpy(out, colour, Bytes);
            } else {
                for (int n = columnStart[static_cast<std::size_t>(x + 1)] -
                             columnStart[static_cast<std::size_t>(x)];
                     n > 0; --n, out += Bytes)
                    std::memcpy(out, colour, Bytes);
            }
        }
        const auto length = static_cast<std::size_t>(out - line);
        for (int r = firstRow + 1; r < endRow; ++r)
            std::memcpy(line + (r - firstRow) * pitch, line, length);
    }

    // Draws what differs from what the window shows (all of it after redrawAll),
    // records it as shown and collects the changed rows into a few rectangles for
    // the window system.
    template <int Bytes, int Factor>
    void drawChanges() {
        areas.clear();
        if (redrawAll) {
            shown = canvas.pixels();
            for (int y = 0; y < screenHeight; ++y)
                drawRowSpan<Bytes, Factor>(y, 0, screenWidth - 1);
            areas.push_back({0, 0, screenWidth - 1, screenHeight - 1});
            return;
        }
        for (int y = 0; y < screenHeight; ++y) {
            const std::uint8_t* now = canvas.pixels().pixels.data() + y * screenWidth;
            std::uint8_t* was = shown.pixels.data() + y * screenWidth;
            if (std::memcmp(now, was, screenWidth) == 0) continue;
            // Runs of changed 8-pixel chunks are drawn; the rest of the row is left
            // alone, so that scattered changes cost little.
            int left = -1, right = -1, runStart = -1;
            for (int chunk = 0; chunk <= chunksPerRow; ++chunk) {
                bool changed = false;
                if (chunk < chunksPerRow) {
                    std::uint64_t a, b;
                    std::memcpy(&a, now + chunk * chunkWidth, chunkWidth);
                    std::memcpy(&b, was + chunk * chunkWidth, chunkWidth);
                    changed = a != b;
                }
                if (changed) {
                    if (runStart < 0) runStart = chunk;
                    if (left < 0) left = chunk * chunkWidth;
                    right = chunk * chunkWidth + chunkWidth - 1;
                } else if (runStart >= 0) {
                    const int first = runStart * chunkWidth, last = chunk * chunkWidth - 1;
                    std::memcpy(was + first, now + first,
                                static_cast<std::size_t>(last - first + 1));
                    drawRowSpan<Bytes, Factor>(y, first, last);
                    runStart = -1;
                }
            }
            if (!areas.empty()) {
                ScreenArea& last = areas.back();
                const bool touches =
                    y - last.bottom <= 8 && left <= last.right + 8 && right >= last.left - 8;
                if (touches || areas.size() == maxChangedAreas) {
                    last = {std::min(last.left, left), last.top, std::max(last.right, right), y};
                    continue;
                }
            }
            areas.push_back({left, y, right, y});
        }
    }

    template <int Bytes>
    void drawChanges() {
        const bool whole = placement.width % screenWidth == 0 &&
                           placement.height == placement.width / screenWidth * screenHeight;
        const int factor = whole ? placement.width / screenWidth : 0;
        if (factor == 1)
            drawChanges<Bytes, 1>();
        else if (factor == 2)
            drawChanges<Bytes, 2>();
        else
            drawChanges<Bytes, 0>();
    }

    void present() {
        lastPresent = Clock::now();
        const std::int64_t before = threadCpuNanoseconds();
        showChanges();
        const auto cost = static_cast<double>(threadCpuNanoseconds() - before);
        presentCost += 0.1 * (cost - presentCost);
        const auto budgeted = Nanoseconds(static_cast<std::int64_t>(presentCost / presentBudget));
        frameInterval =
            std::clamp(budgeted, refreshInterval, Nanoseconds(1'000'000'000 / minFramesPerSecond));
    }

    void showChanges() {
        SDL_Surface* s = SDL_GetWindowSurface(window);
        if (!s || s->w <= 0 || s->h <= 0) return; // minimised or lost; tried again later
        if (s != surface || s->w != surfaceWidth || s->h != surfaceHeight) adoptSurface(s);
        if (redrawAll) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
        if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
        switch (s->format->BytesPerPixel) {
        case 1:
            drawChanges<1>();
            break;
        case 2:
            drawChanges<2>();
            break;
        case 3:
            drawChanges<3>();
            break;
        default:
            drawChanges<4>();
            break;
        }
        rects.clear();
        for (const ScreenArea& a : areas) {
            const SDL_Rect r{placement.x + columnStart[static_cast<std::size_t>(a.left)],
                             placement.y + rowStart[static_cast<std::size_t>(a.top)],
                             columnStart[static_cast<std::size_t>(a.right + 1)] -
                                 columnStart[static_cast<std::size_t>(a.left)],
                             rowStart[static_cast<std::size_t>(a.bottom + 1)] -
                                 rowStart[static_cast<std::size_t>(a.top)]};
            if (r.w > 0 && r.h > 0) rects.push_back(r);
        }
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        if (redrawAll)
            SDL_UpdateWindowSurface(window);
        else if (!rects.empty())
            SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
        canvas.markShown();
        redrawAll = false;
    }

    // `next` is the event queued after this one, or null.
    void handleEvent(const SDL_Event& event, const SDL_Event* next) {
        switch (event.type) {
        case SDL_QUIT:
            closed = true;
            return;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                closed = true;
                break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                redrawAll = true;
                break;
            case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                updateFrameInterval();
                break;
            default:
                break;
            }
            return;
        case SDL_KEYDOWN:
        case SDL_TEXTINPUT: {
            const KeyCodes k = translateKeyEvent(event, next);
            if (k.saveScreen) ferokin::saveScreen(canvas.pixels());
            if (keys.size() + static_cast<std::size_t>(k.count) <= keyQueueCapacity)
                keys.insert(keys.end(), k.codes.begin(), k.codes.begin() + k.count);
            return;
        }
        default:
            return;
        }
    }

    void handleEvents() {
        if (!videoInitialised) return;
        SDL_PumpEvents();
        SDL_Event event, next;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            const bool hasNext =
                SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
            handleEvent(event, hasNext ? &next : nullptr);
        }
    }
};

SdlWindow::SdlWindow(Canvas& canvas) : impl_(std::make_unique<Impl>(canvas)) {}

void SdlWindow::displayLost(void* window) {
    auto& self = *static_cast<SdlWindow*>(window);
    if (self.onDisplayLost)
        self.onDisplayLost();
    else
        std::fputs("ferokin: the connection to the display was lost\n", stderr);
}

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
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
    s.videoInitialised = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (isHeadlessDriver(driver) && !driverRequested(driver))) {
        restoreVideoMode();
        return 0;
    }
    // X11 (through shared memory) and the headless drivers take the window surface
    // directly; SDL would otherwise draw it through OpenGL, which without a GPU costs
    // a software rasteriser a large share of the processor for every frame.
    if (SDL_strcasecmp(driver, "x11") == 0 || isHeadlessDriver(driver))
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_strcasecmp(driver, "x11") == 0) watchForLostDisplay(displayLost, this);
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
    s.updateFrameInterval();
    s.surface = nullptr;
    s.redrawAll = true;
    s.canvas.clear();
    s.present();
    return 1;
}

void SdlWindow::restoreVideoMode() {
    Impl& s = *impl_;
    if (s.window) {
        SDL_StopTextInput();
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        s.surface = nullptr;
    }
    if (s.videoInitialised) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        s.videoInitialised = false;
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
    s.keys.clear();
}

int SdlWindow::pollKey() {
    Impl& s = *impl_;
    s.handleEvents();
    s.presentIfDue();
    if (s.keys.empty()) return 0;
    const int code = s.keys.front();
    s.keys.pop_front();
    return code;
}

ClockTime SdlWindow::readClock() {
    return readRealClock();
}

void SdlWindow::waitForInput() {
    Impl& s = *impl_;
    s.handleEvents();
    if (!s.keys.empty() || quitRequested()) return;
    if (!s.window) {
        sleepFor(longestInputWait);
        return;
    }
    const auto deadline = Clock::now() + longestInputWait;
    for (;;) {
        s.presentIfDue();
        const auto now = Clock::now();
        if (now >= deadline) return;
        Nanoseconds wait = deadline - now;
        if (const Nanoseconds frame = s.untilPresent(); frame >= Nanoseconds::zero())
            wait = std::min(wait, frame);
        // Whole milliseconds, rounded up, so that the wait never ends before the frame.
        const int milliseconds = static_cast<int>((wait.count() + 999'999) / 1'000'000);
        // Waits for an event without taking it, so that handleEvents sees it with
        // the event after it.
        if (SDL_WaitEventTimeout(nullptr, std::max(milliseconds, 1)) == 1) s.handleEvents();
        if (!s.keys.empty() || quitRequested()) return;
    }
}

void SdlWindow::waitForClockTick() {
    Impl& s = *impl_;
    s.handleEvents();
    s.presentIfDue();
    const std::int64_t start = realTimeNanoseconds();
    const std::int64_t target = (start / nanosecondsPerHundredth + 1) * nanosecondsPerHundredth;
    for (;;) {
        const std::int64_t now = realTimeNanoseconds();
        // Reached; or the clock was set back, which counts as having moved on.
        if (now >= target || now < start) return;
        const Nanoseconds remaining(target - now);
        if (const Nanoseconds frame = s.untilPresent();
            frame >= Nanoseconds::zero() && frame < remaining) {
            sleepFor(frame);
            s.presentIfDue();
            continue;
        }
        sleepFor(remaining);
    }
}

bool SdlWindow::quitRequested() {
    return impl_->closed || impl_->signals.raised();
}

} // namespace ferokin
