/*
 * Edits a number into a blank-padded field and draws the field's leading characters as text
 * between an optional prefix and suffix.
 */
#include "screen/numeric_label.h"

#include <cstdio>

#include "formats/fixed_format.h"

namespace ferokin {

void formatField(double value, Edit edit, char* field, int fieldLength) {
    std::memset(field, ' ', static_cast<std::size_t>(fieldLength));
    field[fieldLength] = '\0';
    if (edit.fixedPoint)
        formatFixed(value, edit.width, edit.decimals, field);
    else
        formatInteger(static_cast<std::int32_t>(value), edit.width, field);
}

void drawNumericLabel(Canvas& canvas, const NumericLabel& label, double value) {
    // Sized for the longer of the two field lengths and its terminating zero; a label with a
    // longer field needs a larger buffer.
    char field[fieldLength11 + 1];
    formatField(value, label.edit, field, label.fieldLength);
    char shown[64];
    std::snprintf(shown, sizeof shown, "%s%.*s%s", label.prefix ? label.prefix : "",
                  label.shownLength, field, label.suffix ? label.suffix : "");
    canvas.setTextColor(label.colour);
    canvas.setTextPosition(label.row, label.column);
    canvas.outText(shown);
}

} // namespace ferokin
