#pragma once
// Numbers edited into fixed-width text, as the screen's labels and the records of
// trace.out show them: Iw (integer, right-aligned in w characters) and Fw.d (fixed
// point with d decimals, the leading zero dropped where it does not fit).
#include <cstdint>

namespace ferokin {

// Writes exactly `width` characters (no terminator): the edited value, or asterisks
// when it does not fit.
void formatInteger(std::int32_t value, int width, char* out);
void formatFixed(double value, int width, int decimals, char* out);

} // namespace ferokin
