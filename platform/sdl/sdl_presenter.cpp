#include "platform/sdl/sdl_presenter.h"

#include <algorithm>
#include <cstdint>
#include <ctime>

namespace ferokin {
namespace {

// Above this the window would draw more frames than anyone sees, at a cost.
constexpr int maxFramesPerSecond = 60;
// The share of a core that showing the screen may take. Where every frame is drawn
// by the processor (no GPU, a large window, a lattice that changes all over), frames
// come less often than the display refreshes, but never fewer than
// minFramesPerSecond.
constexpr double presentBudget = 0.01;
constexpr int minFramesPerSecond = 20;

std::int64_t threadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

} // namespace

SdlPresenter::SdlPresenter(Canvas& canvas)
    : canvas_(canvas), refreshInterval_(1'000'000'000 / maxFramesPerSecond),
      frameInterval_(refreshInterval_) {}

void SdlPresenter::showIn(SDL_Window* window) {
    window_ = window;
    drawing_.forgetSurface();
    if (window_) followDisplay();
}

void SdlPresenter::followDisplay() {
    int rate = maxFramesPerSecond;
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        rate = std::min(mode.refresh_rate, maxFramesPerSecond);
    refreshInterval_ = Nanoseconds(1'000'000'000 / rate);
    frameInterval_ = refreshInterval_;
}

SdlPresenter::Nanoseconds SdlPresenter::untilDue() const {
    if (!pending()) return Nanoseconds(-1);
    return std::max(Nanoseconds::zero(), std::chrono::duration_cast<Nanoseconds>(
                                             lastPresent_ + frameInterval_ - Clock::now()));
}

bool SdlPresenter::frameDue() const {
    return Clock::now() - lastPresent_ >= frameInterval_;
}

void SdlPresenter::presentIfDue() {
    if (pending() && frameDue()) present();
}

void SdlPresenter::present() {
    lastPresent_ = Clock::now();
    const std::int64_t before = threadCpuNanoseconds();
    showChanges();
    const auto cost = static_cast<double>(threadCpuNanoseconds() - before);
    presentCost_ += 0.1 * (cost - presentCost_);
    const auto budgeted = Nanoseconds(static_cast<std::int64_t>(presentCost_ / presentBudget));
    frameInterval_ =
        std::clamp(budgeted, refreshInterval_, Nanoseconds(1'000'000'000 / minFramesPerSecond));
}

void SdlPresenter::showChanges() {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s || s->w <= 0 || s->h <= 0) return; // minimised or lost; tried again later
    const std::optional<DrawnAreas> drawn = drawing_.draw(s, canvas_.pixels());
    if (!drawn) return;
    if (drawn->wholeSurface)
        SDL_UpdateWindowSurface(window_);
    else if (!drawn->rects.empty())
        SDL_UpdateWindowSurfaceRects(window_, drawn->rects.data(),
                                     static_cast<int>(drawn->rects.size()));
    canvas_.markShown();
}

} // namespace ferokin
