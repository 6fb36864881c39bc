/*
 * Keeps an SDL surface in step with the screen by redrawing what differs from shown_, the copy of
 * what was drawn before. draw first adopts a surface whose address or size is new, which rebuilds
 * the position maps and the converted palette. It then picks the drawChanges for the pixel size,
 * which picks one for the scale and draws through drawRowSpan. Changes are collected in areas_ in
 * screen pixels and turned into surface rectangles at the end. redrawAll_ stays set until a draw
 * gets past the lock.
 */
#include "platform/sdl/sdl_surface_drawing.h"

#include <algorithm>
#include <cstring>

#include "screen/palette.h"

namespace ferokin {
namespace {

// Rows are compared with what the surface shows in chunks of this many pixels.
constexpr int chunkWidth = 8;
constexpr int chunksPerRow = screenWidth / chunkWidth;
// A remainder would leave the last columns of each row uncompared.
static_assert(screenWidth % chunkWidth == 0);

} // namespace

// Prepares everything that depends on the surface's size and pixel format. Surface column c shows
// screen column c * screenWidth / width, rounded down, so each start is rounded up. On a placement
// 960 wide the starts run 0, 2, 3, 5, and the columns are 2, 1, 2 pixels wide; at 320 they run 0,
// 1, 1, 2, and column 1 vanishes. The extra last entry lets a width be taken as the difference of
// two neighbours.
void SurfaceDrawing::adopt(SDL_Surface* s) {
    surface_ = s;
    surfaceWidth_ = s->w;
    surfaceHeight_ = s->h;
    placement_ = placeScreen(s->w, s->h);
    for (int x = 0; x <= screenWidth; ++x)
        columnStart_[static_cast<std::size_t>(x)] =
            (x * placement_.width + screenWidth - 1) / screenWidth;
    for (int y = 0; y <= screenHeight; ++y)
        rowStart_[static_cast<std::size_t>(y)] =
            (y * placement_.height + screenHeight - 1) / screenHeight;
    const int bytes = s->format->BytesPerPixel;
    colours_ = mapPalette<SurfacePixel>([s, bytes](Rgb rgb) {
        const Uint32 pixel = SDL_MapRGB(s->format, rgb.red, rgb.green, rgb.blue);
        SurfacePixel out{};
        if (bytes == 4) {
            std::memcpy(out.data(), &pixel, 4);
        } else if (bytes == 2) {
            // Narrowed first, so that the two bytes copied are the value's low half in either byte
            // order.
            const auto p16 = static_cast<Uint16>(pixel);
            std::memcpy(out.data(), &p16, 2);
        } else if (bytes == 1) {
            out[0] = static_cast<std::uint8_t>(pixel);
        } else {
            // Three-byte pixels hold the value's bytes in the machine's order.
            for (int k = 0; k < 3; ++k)
                out[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(
                    SDL_BYTEORDER == SDL_LIL_ENDIAN ? pixel >> (8 * k) : pixel >> (8 * (2 - k)));
        }
        return out;
    });
    // With new maps and colours, shown_ no longer tells what the surface holds.
    redrawAll_ = true;
}

// Draws the screen pixels x = left..right of row y into the surface: each one as its
// block of surface pixels, the first surface row converted through the palette and
// the others copied from it.
template <int Bytes, int Factor>
void SurfaceDrawing::drawRowSpan(const Framebuffer& screen, int y, int left, int right) {
    const int firstRow = rowStart_[static_cast<std::size_t>(y)];
    const int endRow = rowStart_[static_cast<std::size_t>(y + 1)];
    if (firstRow == endRow) return; // a row that shrinking drops
    const int pitch = surface_->pitch;
    std::uint8_t* line = static_cast<std::uint8_t*>(surface_->pixels) +
                         (placement_.y + firstRow) * pitch +
                         (placement_.x + columnStart_[static_cast<std::size_t>(left)]) * Bytes;
    std::uint8_t* out = line;
    const std::uint8_t* source = screen.pixels.data() + y * screenWidth;
    for (int x = left; x <= right; ++x) {
        // The mask keeps the index within the 16 colours.
        const std::uint8_t* colour = colours_[source[x] & 15u].data();
        // Factor is positive only when the placement is that exact multiple of the screen, so
        // columnStart_ need not be read.
        if constexpr (Factor > 0) {
            // A whole factor, known here, makes this a few plain stores.
            for (int n = 0; n < Factor; ++n, out += Bytes)
                std::memcpy(out, colour, Bytes);
        } else {
            for (int n = columnStart_[static_cast<std::size_t>(x + 1)] -
                         columnStart_[static_cast<std::size_t>(x)];
                 n > 0; --n, out += Bytes)
                std::memcpy(out, colour, Bytes);
        }
    }
    const auto length = static_cast<std::size_t>(out - line);
    for (int r = firstRow + 1; r < endRow; ++r)
        std::memcpy(line + (r - firstRow) * pitch, line, length);
}

// Draws what differs from what the surface shows (all of it after redrawAll),
// records it as shown and collects the changed rows into a few areas.
template <int Bytes, int Factor>
void SurfaceDrawing::drawChanges(const Framebuffer& screen) {
    areas_.clear();
    if (redrawAll_) {
        shown_ = screen;
        for (int y = 0; y < screenHeight; ++y)
            drawRowSpan<Bytes, Factor>(screen, y, 0, screenWidth - 1);
        areas_.push_back({0, 0, screenWidth - 1, screenHeight - 1});
        return;
    }
    for (int y = 0; y < screenHeight; ++y) {
        const std::uint8_t* now = screen.pixels.data() + y * screenWidth;
        std::uint8_t* was = shown_.pixels.data() + y * screenWidth;
        if (std::memcmp(now, was, screenWidth) == 0) continue;
        // Runs of changed 8-pixel chunks are drawn; the rest of the row is left
        // alone, so that scattered changes cost little.
        int left = -1, right = -1, runStart = -1;
        // The round past the last chunk counts as unchanged, which closes a run that reaches the
        // right edge.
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
                // Each run is drawn by itself, while left and right span them all: with chunks 2
                // and 5 changed, pixels 16 to 23 and 40 to 47 are drawn, and the row's area is 16
                // to 47.
                const int first = runStart * chunkWidth, last = chunk * chunkWidth - 1;
                std::memcpy(was + first, now + first, static_cast<std::size_t>(last - first + 1));
                drawRowSpan<Bytes, Factor>(screen, y, first, last);
                runStart = -1;
            }
        }
        // A row joins the latest area when it lies within 8 pixels of it: below a bottom of 10,
        // row 18 still joins and row 19 starts a new area. Once there are maxChangedAreas, the
        // last one takes in every further row, so the limit holds. Unchanged pixels inside an area
        // already have their right content in the surface.
        if (!areas_.empty()) {
            ScreenArea& last = areas_.back();
            const bool touches =
                y - last.bottom <= 8 && left <= last.right + 8 && right >= last.left - 8;
            if (touches || areas_.size() == maxChangedAreas) {
                last = {std::min(last.left, left), last.top, std::max(last.right, right), y};
                continue;
            }
        }
        areas_.push_back({left, y, right, y});
    }
}

// Chooses the scale: a placement of 1280 x 960 gives factor 2. A factor of 3 or more, like an
// uneven scale, takes the general path, which reads the width of each column from columnStart_.
template <int Bytes>
void SurfaceDrawing::drawChanges(const Framebuffer& screen) {
    const bool whole = placement_.width % screenWidth == 0 &&
                       placement_.height == placement_.width / screenWidth * screenHeight;
    const int factor = whole ? placement_.width / screenWidth : 0;
    if (factor == 1)
        drawChanges<Bytes, 1>(screen);
    else if (factor == 2)
        drawChanges<Bytes, 2>(screen);
    else
        drawChanges<Bytes, 0>(screen);
}

std::optional<DrawnAreas> SurfaceDrawing::draw(SDL_Surface* s, const Framebuffer& screen) {
    if (s != surface_ || s->w != surfaceWidth_ || s->h != surfaceHeight_) adopt(s);
    // Rows are drawn inside the placement only, so the bars get their black here.
    if (redrawAll_) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    // shown_ and redrawAll_ are still untouched, so the next draw finds the same work to do.
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return std::nullopt;
    switch (s->format->BytesPerPixel) {
    case 1:
        drawChanges<1>(screen);
        break;
    case 2:
        drawChanges<2>(screen);
        break;
    case 3:
        drawChanges<3>(screen);
        break;
    default:
        drawChanges<4>(screen);
        break;
    }
    rects_.clear();
    for (const ScreenArea& a : areas_) {
        // Right and bottom are inclusive, hence the + 1. At factor 2 with no bars, an area from 16
        // to 47 starts at 32 and is 96 - 32 = 64 wide.
        const SDL_Rect r{placement_.x + columnStart_[static_cast<std::size_t>(a.left)],
                         placement_.y + rowStart_[static_cast<std::size_t>(a.top)],
                         columnStart_[static_cast<std::size_t>(a.right + 1)] -
                             columnStart_[static_cast<std::size_t>(a.left)],
                         rowStart_[static_cast<std::size_t>(a.bottom + 1)] -
                             rowStart_[static_cast<std::size_t>(a.top)]};
        // On a shrunken surface, an area may cover only rows or columns that were dropped.
        if (r.w > 0 && r.h > 0) rects_.push_back(r);
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    const bool whole = redrawAll_;
    redrawAll_ = false;
    // The span points into rects_, which the next draw clears and refills.
    return DrawnAreas{whole, rects_};
}

} // namespace ferokin
