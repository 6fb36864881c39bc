/*
 * Paints a Scene into an RGB image in memory and hands such an image to the PNG writer.
 * renderScene fills the background, then draws the shapes in order, so later ones cover earlier
 * ones. Lines, boxes and markers first gather their coverage in the Canvas through cover and are
 * then mixed into the image by one blend, which also clears the coverage for the next shape. Text
 * skips that path and sets whole pixels.
 */
#include "report/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/nint.h"
#include "png/png_writer.h"
#include "screen/glyphs.h"

namespace ferokin::report {
namespace {

// Coverage of each pixel by the shape being drawn, 0..1, blended once per shape so
// that the joints of a polyline are not painted twice.
class Canvas {
  public:
    // Keeps a reference to the image and sizes the coverage from it, so the image must outlive the
    // canvas and keep its size.
    explicit Canvas(RgbImage& image)
        : image_(image), coverage_(static_cast<std::size_t>(image.width) * image.height, 0.0f) {}

    // The pixels whose centres lie within `reach` of the box, clipped to the picture.
    template <typename Coverage>
    void cover(double left, double top, double right, double bottom, double reach,
               Coverage coverage) {
        // Clipping here keeps every index inside the picture. A shape wholly outside gives a start
        // beyond the end, and the loops do not run.
        const int x0 = std::max(0, nint(std::floor(left - reach)));
        const int y0 = std::max(0, nint(std::floor(top - reach)));
        const int x1 = std::min(image_.width - 1, nint(std::ceil(right + reach)));
        const int y1 = std::min(image_.height - 1, nint(std::ceil(bottom + reach)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                // The shape is sampled at the pixel's centre, and its function may return values
                // outside 0..1, which the clamp cuts off.
                const double c = std::clamp(coverage(x + 0.5, y + 0.5), 0.0, 1.0);
                float& stored = coverage_[index(x, y)];
                // The larger coverage wins instead of the sum, so overlapping segments of one line
                // do not darken where they meet.
                stored = std::max(stored, static_cast<float>(c));
            }
        extend(x0, y0, x1, y1);
    }

    // Ends a shape: mixes the colour in by coverage and resets what cover gathered. Black at
    // coverage 0.5 over white 255 gives 127.5, stored as 128.
    void blend(Colour colour) {
        for (int y = dirtyTop_; y <= dirtyBottom_; ++y)
            for (int x = dirtyLeft_; x <= dirtyRight_; ++x) {
                float& c = coverage_[index(x, y)];
                if (c <= 0.0f) continue;
                std::uint8_t* p = &image_.pixels[3 * index(x, y)];
                const std::uint8_t rgb[3] = {colour.red, colour.green, colour.blue};
                for (int k = 0; k < 3; ++k)
                    p[k] = static_cast<std::uint8_t>(std::lround(p[k] + (rgb[k] - p[k]) * c));
                // Cleared at once, or the next shape would also paint here in its own colour.
                c = 0.0f;
            }
        // Left beyond right marks an empty rectangle, so a blend with nothing covered touches no
        // pixel.
        dirtyLeft_ = dirtyTop_ = 1 << 30;
        dirtyRight_ = dirtyBottom_ = -1;
    }

    // Overwrites one pixel without blending. The bounds test lets text run over the picture's
    // edge.
    void set(int x, int y, Colour colour) {
        if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
        std::uint8_t* p = &image_.pixels[3 * index(x, y)];
        p[0] = colour.red;
        p[1] = colour.green;
        p[2] = colour.blue;
    }

  private:
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * image_.width + x; }
    void extend(int x0, int y0, int x1, int y1) {
        dirtyLeft_ = std::min(dirtyLeft_, x0);
        dirtyTop_ = std::min(dirtyTop_, y0);
        dirtyRight_ = std::max(dirtyRight_, x1);
        dirtyBottom_ = std::max(dirtyBottom_, y1);
    }

    RgbImage& image_;
    std::vector<float> coverage_;
    // The rectangle covered since the last blend, which spares blend a pass over the whole
    // picture.
    int dirtyLeft_ = 1 << 30, dirtyTop_ = 1 << 30, dirtyRight_ = -1, dirtyBottom_ = -1;
};

double distanceToSegment(double px, double py, const Point& a, const Point& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    // The foot of the perpendicular as a fraction of the segment, held to its ends. For (0,0) to
    // (10,0) and the point (13,4), 1.3 becomes 1 and the distance is 5. A segment of no length
    // counts as the point `a`.
    double t = length2 > 0.0 ? ((px - a.x) * dx + (py - a.y) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

// Coverage falls from 1 to 0 over one pixel across the line's edge: at width 2 it is full up to
// 0.5 from the middle, half at 1 and none from 1.5. The distance to the end points makes the ends
// round.
void coverSegment(Canvas& canvas, const Point& a, const Point& b, double width) {
    const double half = width / 2.0;
    canvas.cover(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y),
                 half + 1.0,
                 [&](double x, double y) { return half + 0.5 - distanceToSegment(x, y, a, b); });
}

// Dashes (on, off) in pixels along the line, continued across its vertices.
void drawPolyline(Canvas& canvas, const Polyline& line) {
    // An `on` of 0 stands for a solid line.
    double on = 0.0, off = 0.0;
    if (line.stroke == Stroke::Dashed) on = 9.0, off = 6.0;
    if (line.stroke == Stroke::Dotted) on = 2.0, off = 4.0;
    double phase = 0.0; // position within the current dash period
    for (std::size_t i = 1; i < line.points.size(); ++i) {
        const Point a = line.points[i - 1], b = line.points[i];
        // A segment with an infinite or undefined end is left out, and the rest of the line is
        // still drawn.
        if (!(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y)))
            continue;
        if (on == 0.0) {
            coverSegment(canvas, a, b, line.width);
            continue;
        }
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        double s = 0.0;
        while (s < length) {
            const bool drawing = phase < on;
            // Goes to the end of the current dash or gap, or of the segment if that comes first. A
            // dashed segment of 12 pixels draws 9 and skips 3, and the next one begins with the 3
            // pixels left of the gap.
            const double step = std::min(length - s, drawing ? on - phase : on + off - phase);
            if (drawing) {
                const double t0 = s / length, t1 = (s + step) / length;
                coverSegment(canvas, {a.x + t0 * (b.x - a.x), a.y + t0 * (b.y - a.y)},
                             {a.x + t1 * (b.x - a.x), a.y + t1 * (b.y - a.y)}, line.width);
            }
            s += step;
            phase += step;
            if (phase >= on + off) phase -= on + off;
        }
    }
    // One blend for the whole line, after its last segment, so that joints are painted once.
    canvas.blend(line.colour);
}

void drawBox(Canvas& canvas, const Box& box) {
    if (!box.filled) {
        drawPolyline(canvas, {{{box.left, box.top},
                               {box.right, box.top},
                               {box.right, box.bottom},
                               {box.left, box.bottom},
                               {box.left, box.top}},
                              box.colour,
                              1.0,
                              Stroke::Solid});
        return;
    }
    // A pixel belongs to the box when its centre does, with right and bottom excluded, so boxes
    // sharing an edge never paint the same pixel.
    canvas.cover(box.left, box.top, box.right, box.bottom, 0.0, [&](double x, double y) {
        return (x >= box.left && x < box.right && y >= box.top && y < box.bottom) ? 1.0 : 0.0;
    });
    canvas.blend(box.colour);
}

void drawMarker(Canvas& canvas, const Marker& m) {
    const Point c = m.centre;
    canvas.cover(c.x, c.y, c.x, c.y, m.radius + 2.0, [&](double x, double y) {
        const double dx = std::abs(x - c.x), dy = std::abs(y - c.y);
        // The larger of the two offsets is constant along a square's outline, as the plain
        // distance is along a circle, so both shapes share the formula below.
        const double d = m.shape == MarkerShape::Disc ? std::hypot(dx, dy) : std::max(dx, dy);
        // A hollow marker is a ring around the radius: for 3.5 it is full from 3.25 to 3.75 and
        // fades out at 2.25 and 4.75, and what lies beneath shows through its middle.
        return m.filled ? m.radius + 0.5 - d : 1.25 - std::abs(d - m.radius);
    });
    canvas.blend(m.colour);
}

void drawText(Canvas& canvas, const Text& t) {
    // Rounded to whole pixels, since glyphs are drawn without smoothing.
    const int left = nint(textLeft(t));
    const int top = nint(t.at.y);
    const int s = t.scale;
    for (std::size_t k = 0; k < t.text.size(); ++k) {
        const std::uint8_t* rows = glyphRows(t.text[k]);
        const int x0 = left + static_cast<int>(k) * glyphWidth * s;
        for (int r = 0; r < glyphHeight; ++r)
            for (int b = 0; b < glyphWidth; ++b) {
                // A glyph row is one byte with its leftmost pixel in the highest bit; a set bit
                // becomes a square of `s` by `s` pixels.
                if (!(rows[r] & (0x80 >> b))) continue;
                for (int dy = 0; dy < s; ++dy)
                    for (int dx = 0; dx < s; ++dx)
                        canvas.set(x0 + b * s + dx, top + r * s + dy, t.colour);
            }
    }
}

} // namespace

RgbImage renderScene(const Scene& scene) {
    RgbImage image;
    image.width = scene.width;
    image.height = scene.height;
    image.pixels.resize(static_cast<std::size_t>(scene.width) * scene.height * 3);
    for (std::size_t p = 0; p < image.pixels.size(); p += 3) {
        image.pixels[p] = scene.background.red;
        image.pixels[p + 1] = scene.background.green;
        image.pixels[p + 2] = scene.background.blue;
    }
    Canvas canvas(image);
    // A shape holds one of the four kinds, so one of these tests matches.
    for (const Shape& shape : scene.shapes) {
        if (const auto* line = std::get_if<Polyline>(&shape)) drawPolyline(canvas, *line);
        if (const auto* box = std::get_if<Box>(&shape)) drawBox(canvas, *box);
        if (const auto* marker = std::get_if<Marker>(&shape)) drawMarker(canvas, *marker);
        if (const auto* text = std::get_if<Text>(&shape)) drawText(canvas, *text);
    }
    return image;
}

// The picture points at the image's own pixels without copying them. Rows follow each other
// without padding, hence width times 3 bytes per row.
bool writeRgbPng(const std::string& path, const RgbImage& image, std::string& error) {
    const PngPicture picture{image.width,
                             image.height,
                             image.pixels.data(),
                             static_cast<std::size_t>(image.width) * 3,
                             {}};
    return writePngFile(path, picture, error);
}

} // namespace ferokin::report
