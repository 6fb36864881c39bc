#pragma once
// The report's numbers as text, for report.csv, fss.csv and the summary lines.
#include <cstdio>
#include <string>

namespace ferokin::report {

// `decimals` digits after the point ("%.*f").
inline std::string fixedText(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// `digits` significant digits ("%.*g").
inline std::string generalText(double value, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
}

} // namespace ferokin::report
