#pragma once
// Numbers on the screen: a fixed-width edit into a short text field, drawn at a text
// row and column. A label always covers the same cells, so a new value overwrites
// the old one without any clearing.
#include <cstdint>

#include "screen/canvas.h"

namespace ferokin {

// Iw (integer, right-aligned in w characters) or Fw.d (fixed point, d decimals).
struct Edit {
    bool fixedPoint;
    int width;    // w
    int decimals; // d, fixed point only
};

constexpr Edit integerEdit(int width) {
    return {false, width, 0};
}
constexpr Edit fixedEdit(int width, int decimals) {
    return {true, width, decimals};
}

inline constexpr int fieldLength7 = 7;
inline constexpr int fieldLength11 = 11;

// Fills the whole field (fieldLength characters, then a terminating zero) with
// blanks and writes the edited value into its first w characters. An integer edit
// takes the value as a 32-bit integer.
void formatField(double value, Edit edit, char* field, int fieldLength);

struct NumericLabel {
    Edit edit;
    int fieldLength;    // 7 or 11
    int shownLength;    // k: how many leading characters of the field are drawn
    const char* prefix; // drawn before the field; nullptr for none
    const char* suffix; // drawn after the field; nullptr for none
    int row;
    int column;
    Colour colour;
};

void drawNumericLabel(Canvas& canvas, const NumericLabel& label, double value);

// Every label of the program.
namespace labels {
inline constexpr NumericLabel externalField{fixedEdit(6, 3), 11, 6,  nullptr,
                                            nullptr,         28, 16, Colour::LightBlue};
inline constexpr NumericLabel temperature{fixedEdit(6, 3), 11, 6,  nullptr,
                                          nullptr,         29, 16, Colour::LightBlue};
inline constexpr NumericLabel runLengthMcs{integerEdit(5), 11, 5, nullptr,
                                           nullptr,        28, 4, Colour::LightBlue};
inline constexpr NumericLabel equilibrationMcs{integerEdit(5), 11, 5, nullptr,
                                               nullptr,        29, 4, Colour::LightBlue};
inline constexpr NumericLabel magnetization{fixedEdit(6, 3), 11, 6,  nullptr,
                                            nullptr,         25, 20, Colour::White};
inline constexpr NumericLabel mcsCount{integerEdit(5), 7,  7, nullptr,
                                       nullptr,        25, 4, Colour::White};
inline constexpr NumericLabel measurementCount{integerEdit(6), 7,  7,  nullptr,
                                               nullptr,        25, 12, Colour::White};
inline constexpr NumericLabel windowStart{integerEdit(5), 7, 7,  nullptr,
                                          nullptr,        3, 42, Colour::LightBlue};
inline constexpr NumericLabel measurementsPerMcs{integerEdit(2), 7, 2,  nullptr,
                                                 " pkt na MCS",  3, 60, Colour::LightBlue};
inline constexpr NumericLabel meanMagnetization{
    fixedEdit(6, 4), 11, 11, "<M> = ", nullptr, 25, 40, Colour::LightBlue};
inline constexpr NumericLabel magnetizationSpread{
    fixedEdit(6, 4), 11, 11, "<dM> = ", nullptr, 25, 54, Colour::LightBlue};
inline constexpr NumericLabel lagStep{integerEdit(2), 7, 2,  nullptr,
                                      "x ",           3, 29, Colour::LightBlue};
inline constexpr NumericLabel relaxationTime{
    fixedEdit(6, 1), 11, 6, "Czas rel. = ", " MCS ", 25, 40, Colour::LightBlue};
inline constexpr NumericLabel correlationLength{
    fixedEdit(6, 1), 11, 6, "Dlug. korelacji = ", nullptr, 25, 40, Colour::LightBlue};
} // namespace labels

} // namespace ferokin
