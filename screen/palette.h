#pragma once
// The standard 16-colour palette of the program's graphics mode.
#include <array>
#include <cstdint>

namespace ferokin {

// The sixteen colour indices of the palette, by their names in the graphics mode.
enum class Colour : std::uint8_t {
    Black = 0,
    Blue = 1,
    Green = 2,
    Cyan = 3,
    Red = 4,
    Magenta = 5,
    Brown = 6,
    LightGray = 7,
    DarkGray = 8,
    LightBlue = 9,
    LightGreen = 10,
    LightCyan = 11,
    LightRed = 12,
    LightMagenta = 13,
    Yellow = 14,
    White = 15,
};

struct Rgb {
    std::uint8_t red, green, blue;
};

// The palette as 6-bit components, as the hardware held them.
inline constexpr std::array<Rgb, 16> palette6Bit{{
    {0, 0, 0},
    {0, 0, 42},
    {0, 42, 0},
    {0, 42, 42},
    {42, 0, 0},
    {42, 0, 42},
    {42, 21, 0},
    {42, 42, 42},
    {21, 21, 21},
    {21, 21, 63},
    {21, 63, 21},
    {21, 63, 63},
    {63, 21, 21},
    {63, 21, 63},
    {63, 63, 21},
    {63, 63, 63},
}};

// 6-bit component to 8 bits so that 63 becomes 255 (the DAC's full scale).
constexpr std::uint8_t to8Bit(std::uint8_t c6) {
    return static_cast<std::uint8_t>((c6 * 255 + 31) / 63);
}

constexpr Rgb paletteRgb(int index) {
    const Rgb c = palette6Bit[static_cast<std::size_t>(index & 15)];
    return {to8Bit(c.red), to8Bit(c.green), to8Bit(c.blue)};
}

// The palette in a backend's own pixel form, made by `toPixel(Rgb)` once for each
// colour index: the one place where the palette turns into what a window surface,
// the page's RGBA frame or a PNG file holds.
template <class Pixel, class ToPixel>
constexpr std::array<Pixel, 16> mapPalette(ToPixel toPixel) {
    std::array<Pixel, 16> pixels{};
    for (int c = 0; c < 16; ++c)
        pixels[static_cast<std::size_t>(c)] = toPixel(paletteRgb(c));
    return pixels;
}

} // namespace ferokin
