#pragma once
// A picture as a list of shapes in pixel coordinates, drawn in order: the one
// description from which both report.svg and report.png are made, so the two show
// the same. (0, 0) is the top left corner of the picture, y downward; a pixel
// (i, j) covers [i, i + 1) x [j, j + 1), so a one-pixel line is sharp at i + 0.5.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace ferokin::report {

struct Colour {
    std::uint8_t red, green, blue;
};

struct Point {
    double x, y;
};

enum class Stroke { Solid, Dashed, Dotted };

struct Polyline {
    std::vector<Point> points;
    Colour colour;
    double width; // pixels
    Stroke stroke;
};

struct Box {
    double left, top, right, bottom;
    Colour colour;
    bool filled; // else outlined with a one-pixel line
};

enum class MarkerShape { Disc, Square };

struct Marker {
    Point centre;
    MarkerShape shape;
    Colour colour;
    double radius; // half the size
    bool filled;   // else an outline
};

enum class Anchor { Left, Centre, Right };

// Text in the program's 8 x 16 glyphs (printable ASCII), scaled by a whole factor.
struct Text {
    Point at; // the top of the text cells, and its left end, centre or right end
    std::string text;
    Colour colour;
    Anchor anchor;
    int scale; // 1: 8 x 16 pixels per character
};

using Shape = std::variant<Polyline, Box, Marker, Text>;

struct Scene {
    int width;
    int height;
    Colour background;
    std::vector<Shape> shapes;
};

inline constexpr int glyphWidth = 8;
inline constexpr int glyphHeight = 16;

// The left end of a text, from its anchor point.
inline double textLeft(const Text& t) {
    const double width = static_cast<double>(t.text.size()) * glyphWidth * t.scale;
    switch (t.anchor) {
    case Anchor::Left:
        return t.at.x;
    case Anchor::Centre:
        return t.at.x - width / 2.0;
    case Anchor::Right:
        return t.at.x - width;
    }
    return t.at.x;
}

} // namespace ferokin::report
