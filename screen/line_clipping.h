#pragma once
// Cutting a line segment to a box (Liang and Barsky), for the screen's lines and for
// the report's curves.
#include <algorithm>

namespace ferokin {

struct ClipBox {
    double left, top, right, bottom; // inclusive bounds, in the caller's units
};

struct Segment {
    double x1, y1, x2, y2;
};

// Shortens the segment to its part inside the box; false, leaving it unchanged,
// when no part of it is inside.
inline bool clipSegment(const ClipBox& box, Segment& s) {
    const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {s.x1 - box.left, box.right - s.x1, s.y1 - box.top, box.bottom - s.y1};
    double t0 = 0.0, t1 = 1.0;
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0.0) {
            if (q[k] < 0.0) return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
    s = {s.x1 + t0 * dx, s.y1 + t0 * dy, s.x1 + t1 * dx, s.y1 + t1 * dy};
    return true;
}

} // namespace ferokin
