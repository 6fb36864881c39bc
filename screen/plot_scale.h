#pragma once
// The vertical scale of the side panel and the analysis plots: +1 at y 50, 0 at the
// zero line y 210, -1 at y 370.
#include <algorithm>

#include "model/nint.h"

namespace ferokin {

// The row of a point `pixels` above the zero line. The clamp only keeps a value
// thousands of screen heights away, which the drawing clips anyway, from
// overflowing the subtraction.
inline int rowAboveZeroLine(double pixels) {
    return 210 - nint(std::clamp(pixels, -1e6, 1e6));
}

// The row of value / unit. The product is formed before the division, as the time
// correlation's points have always been placed: 160 x (value / unit) can fall on the
// other side of a half and move a point by a row.
inline int plotRow(double value, double unit = 1.0) {
    return rowAboveZeroLine(160.0 * value / unit);
}

// The magnetization history is stored in single precision, and the original program
// formed its product with 160 in single precision too: 160 x 0.021875f is exactly
// 3.5 there, but 3.49999994 in double, and NINT takes the two to different rows.
inline int plotRowOfSingle(float value) {
    return rowAboveZeroLine(static_cast<double>(160.0f * value));
}

} // namespace ferokin
