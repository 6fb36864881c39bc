// The screen drawn into a surface where it changed, without a window: surfaces made
// in memory, in each pixel size SDL knows, read back through SDL's own conversion.
#include "platform/sdl/sdl_surface_drawing.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "screen/palette.h"

namespace ferokin {
namespace {

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

Surface makeSurface(int width, int height, Uint32 format) {
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, width, height, 0, format), SDL_FreeSurface);
    if (s && s->format->palette) {
        // An indexed surface shows what its palette holds; give it the screen's.
        std::vector<SDL_Color> colours;
        for (int c = 0; c < 16; ++c) {
            const Rgb p = paletteRgb(c);
            colours.push_back({p.red, p.green, p.blue, 255});
        }
        SDL_SetPaletteColors(s->format->palette, colours.data(), 0, 16);
    }
    return s;
}

// A colour as `format` can hold it.
Rgb held(const SDL_PixelFormat* format, Rgb c) {
    Rgb out{};
    SDL_GetRGB(SDL_MapRGB(format, c.red, c.green, c.blue), format, &out.red, &out.green, &out.blue);
    return out;
}

// The colour of a surface pixel: its bytes, in the machine's order, as SDL reads them.
Rgb pixelAt(const SDL_Surface* s, int x, int y) {
    const int size = s->format->BytesPerPixel;
    const Uint8* bytes = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * size;
    Uint32 value = 0;
    for (int k = 0; k < size; ++k)
        value |= Uint32{bytes[k]} << (8 * (SDL_BYTEORDER == SDL_LIL_ENDIAN ? k : size - 1 - k));
    Rgb out{};
    SDL_GetRGB(value, s->format, &out.red, &out.green, &out.blue);
    return out;
}

// Where the surface does not show `screen` (nearest neighbour, black bars), the
// first such pixel; empty when it shows it everywhere.
std::string firstWrongPixel(const SDL_Surface* s, const Framebuffer& screen) {
    const ScreenPlacement p = placeScreen(s->w, s->h);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const bool inside = x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height;
            const int colour = inside ? screen.at((x - p.x) * screenWidth / p.width,
                                                  (y - p.y) * screenHeight / p.height)
                                      : 0;
            const Rgb want = held(s->format, paletteRgb(colour));
            const Rgb got = pixelAt(s, x, y);
            if (got.red != want.red || got.green != want.green || got.blue != want.blue) {
                std::ostringstream out;
                out << "(" << x << ", " << y << ") should show colour " << colour;
                return out.str();
            }
        }
    return "";
}

bool inRects(const std::vector<SDL_Rect>& rects, int x, int y) {
    for (const SDL_Rect& r : rects)
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return true;
    return false;
}

// One draw, held to what a draw promises: afterwards the surface shows the screen;
// unless it was redrawn whole, no byte outside the rectangles it names changed (so
// that every change lies inside them), and they are few. Returns the rectangles.
std::vector<SDL_Rect> drawAndCheck(SurfaceDrawing& drawing, SDL_Surface* s,
                                   const Framebuffer& screen, bool expectWhole) {
    const auto* bytes = static_cast<const Uint8*>(s->pixels);
    const std::vector<Uint8> before(bytes, bytes + s->pitch * s->h);
    const std::optional<DrawnAreas> drawn = drawing.draw(s, screen);
    if (!drawn) {
        ADD_FAILURE() << "nothing drawn";
        return {};
    }
    const std::vector<SDL_Rect> rects(drawn->rects.begin(), drawn->rects.end());
    EXPECT_EQ(drawn->wholeSurface, expectWhole);
    EXPECT_LE(rects.size(), maxChangedAreas);
    for (const SDL_Rect& r : rects) {
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= s->w &&
                    r.y + r.h <= s->h)
            << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
    EXPECT_EQ(firstWrongPixel(s, screen), "");
    if (drawn->wholeSurface) return rects;
    const int size = s->format->BytesPerPixel;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * s->pitch + x * size);
            if (!inRects(rects, x, y) && std::memcmp(bytes + at, before.data() + at, size) != 0) {
                ADD_FAILURE() << "(" << x << ", " << y << ") drawn outside the rectangles";
                return rects;
            }
        }
    return rects;
}

// Every colour in every region, so that a wrong colour or a shifted block shows.
Framebuffer pattern() {
    Framebuffer f;
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            f.pixels[static_cast<std::size_t>(y * screenWidth + x)] =
                static_cast<std::uint8_t>((x / 3 + y / 5) % 16);
    return f;
}

void setPixel(Framebuffer& f, int x, int y, int colour) {
    f.pixels[static_cast<std::size_t>(y * screenWidth + x)] = static_cast<std::uint8_t>(colour);
}

struct Size {
    int width, height;
};

// Whole factors (the fast paths), a non-whole one, bars, and shrinking.
const Size sizes[] = {{640, 480}, {1280, 960}, {1920, 1440}, {1000, 750}, {1000, 480}, {320, 240}};

TEST(SurfaceDrawing, ANewSurfaceAndALostOneAreDrawnWhole) {
    for (const Size size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const Surface s = makeSurface(size.width, size.height, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_TRUE(s) << SDL_GetError();
        std::memset(s->pixels, 0x5a, static_cast<std::size_t>(s->pitch * s->h)); // not black
        const Framebuffer screen = pattern();
        SurfaceDrawing drawing;
        drawAndCheck(drawing, s.get(), screen, true);
        EXPECT_TRUE(drawAndCheck(drawing, s.get(), screen, false).empty());

        std::memset(s->pixels, 0x5a, static_cast<std::size_t>(s->pitch * s->h));
        drawing.redrawAll();
        drawAndCheck(drawing, s.get(), screen, true);
    }
}

TEST(SurfaceDrawing, OneChangedPixelRedrawsItsBlockAndLittleAroundIt) {
    struct Case {
        Size size;
        int x, y; // the pixel that changes
    };
    const Case cases[] = {
        {{640, 480}, 333, 217},  {{1280, 960}, 0, 0},   {{1920, 1440}, 639, 479},
        {{1000, 750}, 333, 217}, {{1000, 480}, 8, 100}, {{320, 240}, 334, 216},
        {{320, 240}, 333, 217}, // a row that shrinking drops: nothing to show
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width) + "x" + std::to_string(c.size.height) + " at " +
                     std::to_string(c.x) + "," + std::to_string(c.y));
        const Surface s = makeSurface(c.size.width, c.size.height, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_TRUE(s) << SDL_GetError();
        Framebuffer screen = pattern();
        SurfaceDrawing drawing;
        drawAndCheck(drawing, s.get(), screen, true);
        setPixel(screen, c.x, c.y, (screen.at(c.x, c.y) + 7) % 16);
        const std::vector<SDL_Rect> rects = drawAndCheck(drawing, s.get(), screen, false);

        // The surface pixels of the changed one, and those of its row up to 8 away.
        const ScreenPlacement p = placeScreen(c.size.width, c.size.height);
        const auto column = [&](int x) {
            return p.x + (x * p.width + screenWidth - 1) / screenWidth;
        };
        const auto row = [&](int y) {
            return p.y + (y * p.height + screenHeight - 1) / screenHeight;
        };
        const SDL_Rect block{column(c.x), row(c.y), column(c.x + 1) - column(c.x),
                             row(c.y + 1) - row(c.y)};
        if (block.w == 0 || block.h == 0) {
            EXPECT_TRUE(rects.empty());
            continue;
        }
        ASSERT_EQ(rects.size(), 1u);
        SDL_Rect covered;
        EXPECT_TRUE(SDL_IntersectRect(&rects[0], &block, &covered) &&
                    SDL_RectEquals(&covered, &block));
        const int nearLeft = column(std::max(c.x - 7, 0));
        const int nearRight = column(std::min(c.x + 8, screenWidth));
        EXPECT_GE(rects[0].x, nearLeft);
        EXPECT_LE(rects[0].x + rects[0].w, nearRight);
        EXPECT_EQ(rects[0].y, block.y);
        EXPECT_EQ(rects[0].h, block.h);
    }
}

TEST(SurfaceDrawing, ScatteredChangesAreAllShownThroughAFewRectangles) {
    for (const Size size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const Surface s = makeSurface(size.width, size.height, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_TRUE(s) << SDL_GetError();
        Framebuffer screen = pattern();
        SurfaceDrawing drawing;
        drawAndCheck(drawing, s.get(), screen, true);
        // Far more separate areas than rectangles: every other row changed at
        // alternate ends, which no neighbouring change joins; then changes all over,
        // as a lattice at high temperature makes.
        for (int y = 0; y < screenHeight; y += 2) {
            const int x = y % 4 == 0 ? 16 : 600;
            setPixel(screen, x, y, (screen.at(x, y) + 1) % 16);
        }
        drawAndCheck(drawing, s.get(), screen, false);
        std::minstd_rand random(7);
        for (int k = 0; k < 400; ++k) {
            const int x = static_cast<int>(random() % screenWidth);
            const int y = static_cast<int>(random() % screenHeight);
            setPixel(screen, x, y, (screen.at(x, y) + 1 + k % 15) % 16);
        }
        drawAndCheck(drawing, s.get(), screen, false);
        for (int k = 0; k < 5; ++k)
            setPixel(screen, 100 * k + 20, 90 * k + 20,
                     (screen.at(100 * k + 20, 90 * k + 20) + 1) % 16);
        EXPECT_EQ(drawAndCheck(drawing, s.get(), screen, false).size(), 5u);
    }
}

TEST(SurfaceDrawing, EveryPixelSizeShowsThePaletteColours) {
    const Uint32 formats[] = {SDL_PIXELFORMAT_INDEX8,   SDL_PIXELFORMAT_RGB565,
                              SDL_PIXELFORMAT_BGR565,   SDL_PIXELFORMAT_RGB24,
                              SDL_PIXELFORMAT_BGR24,    SDL_PIXELFORMAT_ARGB8888,
                              SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGBA8888};
    // Whole factors, and an odd width whose rows are padded.
    const Size formatSizes[] = {{640, 480}, {1280, 960}, {1001, 751}};
    for (const Uint32 format : formats)
        for (const Size size : formatSizes) {
            SCOPED_TRACE(std::string(SDL_GetPixelFormatName(format)) + " " +
                         std::to_string(size.width) + "x" + std::to_string(size.height));
            const Surface s = makeSurface(size.width, size.height, format);
            ASSERT_TRUE(s) << SDL_GetError();
            Framebuffer screen = pattern();
            SurfaceDrawing drawing;
            drawAndCheck(drawing, s.get(), screen, true);
            for (int y = 200; y < 260; ++y)
                for (int x = 300; x < 316; ++x)
                    setPixel(screen, x, y, (x + y) % 16);
            drawAndCheck(drawing, s.get(), screen, false);
        }
}

} // namespace
} // namespace ferokin
