#pragma once
// The screen as colour indices: what every backend shows and every test reads.
#include <array>
#include <cstdint>

namespace ferokin {

inline constexpr int screenWidth = 640;
inline constexpr int screenHeight = 480;
inline constexpr int textColumns = 80;
inline constexpr int textRows = 30;
inline constexpr int cellWidth = 8;
inline constexpr int cellHeight = 16;

struct Framebuffer {
    // Row-major colour indices 0..15, (0, 0) at the top left.
    std::array<std::uint8_t, screenWidth * screenHeight> pixels{};

    std::uint8_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y * screenWidth + x)];
    }
};

} // namespace ferokin
