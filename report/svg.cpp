/*
 * Turns a Scene into the text of one SVG document. renderSvg writes the root element and the
 * background, then sends each shape to the append overload for its type, which adds one element to
 * the shared output string. Shapes keep their order, so later ones cover earlier ones.
 * Coordinates, colours and text go through number, colour and escaped on their way into the
 * markup.
 */
#include "report/svg.h"

#include <cmath>
#include <cstdio>

namespace ferokin::report {
namespace {

// Two decimals at most, without trailing zeros: 12.50 becomes "12.5" and 100.00 becomes "100". The
// decimal point stops the loop before it reaches the zeros of the whole part. A small negative
// such as -0.001 shrinks to "-0", which is written as "0".
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    std::string s = text;
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string colour(Colour c) {
    // Exactly enough for "#", six hex digits and the terminating null; each 8-bit channel fits two
    // digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
    return text;
}

// Works character by character in a single pass, so the ampersands of the entities it writes are
// not escaped again.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

void append(std::string& out, const Polyline& line) {
    out += "<polyline fill=\"none\" stroke=\"" + colour(line.colour) + "\" stroke-width=\"" +
           number(line.width) + "\"";
    if (line.stroke == Stroke::Dashed) out += " stroke-dasharray=\"9 6\"";
    if (line.stroke == Stroke::Dotted) out += " stroke-dasharray=\"2 4\"";
    out += " stroke-linecap=\"round\" stroke-linejoin=\"round\" points=\"";
    bool first = true;
    for (const Point& p : line.points) {
        // A point that is not finite is dropped without breaking the line: its neighbours are
        // joined directly. `first` therefore tracks points written, not points seen, to keep the
        // separators right.
        if (!(std::isfinite(p.x) && std::isfinite(p.y))) continue;
        if (!first) out += ' ';
        out.append(number(p.x)).append(",").append(number(p.y));
        first = false;
    }
    out += "\"/>\n";
}

// SVG takes a size instead of a second corner, so right and bottom must not lie below left and
// top. An outline gets SVG's default stroke of one unit, centred on the edge.
void append(std::string& out, const Box& box) {
    const std::string geometry = "x=\"" + number(box.left) + "\" y=\"" + number(box.top) +
                                 "\" width=\"" + number(box.right - box.left) + "\" height=\"" +
                                 number(box.bottom - box.top) + "\"";
    if (box.filled)
        out += "<rect " + geometry + " fill=\"" + colour(box.colour) + "\"/>\n";
    else
        out += "<rect " + geometry + " fill=\"none\" stroke=\"" + colour(box.colour) + "\"/>\n";
}

void append(std::string& out, const Marker& m) {
    // The outline is centred on the shape's edge, so a hollow marker of radius 4 reaches 4.75
    // pixels from its centre.
    const std::string paint =
        m.filled ? "fill=\"" + colour(m.colour) + "\""
                 : "fill=\"none\" stroke=\"" + colour(m.colour) + "\" stroke-width=\"1.5\"";
    if (m.shape == MarkerShape::Disc)
        out += "<circle cx=\"" + number(m.centre.x) + "\" cy=\"" + number(m.centre.y) + "\" r=\"" +
               number(m.radius) + "\" " + paint + "/>\n";
    else
        out += "<rect x=\"" + number(m.centre.x - m.radius) + "\" y=\"" +
               number(m.centre.y - m.radius) + "\" width=\"" + number(2 * m.radius) +
               "\" height=\"" + number(2 * m.radius) + "\" " + paint + "/>\n";
}

// A monospace font at the size whose advance is close to the glyphs' 8 pixels; the
// baseline sits where the glyphs' does, 13 of 16 rows down.
void append(std::string& out, const Text& t) {
    const char* anchor = t.anchor == Anchor::Left     ? "start"
                         : t.anchor == Anchor::Centre ? "middle"
                                                      : "end";
    // SVG places text by its baseline: a cell top at 100 with scale 2 gives y = 126. Alignment is
    // left to text-anchor, so the anchor point holds even if the viewer's font has another width.
    out += "<text x=\"" + number(t.at.x) + "\" y=\"" + number(t.at.y + 13.0 * t.scale) +
           "\" font-size=\"" + number(13.5 * t.scale) + "\" text-anchor=\"" + anchor +
           "\" fill=\"" + colour(t.colour) + "\">" + escaped(t.text) + "</text>\n";
}

} // namespace

std::string renderSvg(const Scene& scene) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The viewBox repeats the width and height, which makes one user unit one scene pixel.
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(scene.width) +
           "\" height=\"" + std::to_string(scene.height) + "\" viewBox=\"0 0 " +
           std::to_string(scene.width) + " " + std::to_string(scene.height) +
           "\" font-family=\"DejaVu Sans Mono, monospace\">\n";
    out += "<rect width=\"100%\" height=\"100%\" fill=\"" + colour(scene.background) + "\"/>\n";
    // The generic lambda lets overload resolution pick the append, so a new type in Shape needs
    // its own overload before this compiles.
    for (const Shape& shape : scene.shapes)
        std::visit([&](const auto& s) { append(out, s); }, shape);
    out += "</svg>\n";
    return out;
}

} // namespace ferokin::report
