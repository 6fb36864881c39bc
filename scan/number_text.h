#pragma once
// Numbers in the scan's command line and plan file, read and written the same way
// whatever the locale: a decimal point, never a comma.
#include <cstdint>
#include <string>
#include <string_view>

namespace ferokin::scan {

// Digits only, up to 18446744073709551615: a sign or blanks would make one seed
// readable in several ways.
bool readWholeNumber(std::string_view text, std::uint64_t& value);

// A finite decimal number, as "2.269", "-0.05" or "1e-3", all of the text.
bool readDecimal(std::string_view text, double& value);

// The shortest text that reads back as the same double: "1.5", "0", "2.2691853142129728".
std::string formatNumber(double value);

} // namespace ferokin::scan
