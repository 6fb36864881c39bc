/*
 * Turns a run's summary into one fixed-width line of trace.out and reads such lines back. Writing
 * lays the values side by side at fixed offsets; reading cuts the same columns out by a table of
 * fields, checks each strictly, and copies the values into the caller's summary only once the
 * whole line has passed. A whole text is split into lines that each end up either as a record or
 * as a note of why it was skipped, so a bad line costs only itself. The writer's offsets and the
 * reader's table describe one layout and have to change together.
 */
#include "formats/trace_record.h"

#include <cstdlib>

#include "formats/fixed_format.h"
#include "formats/text_lines.h"

namespace ferokin {

void formatTraceRecord(const RunSummary& summary, char (&record)[traceRecordLength + 1]) {
    record[0] = ' ';
    formatInteger(summary.mcsCount, 7, record + 1);
    formatInteger(summary.measurementCount, 7, record + 8);
    const double reals[6] = {summary.temperature,       summary.field,
                             summary.meanMagnetization, summary.magnetizationSpread,
                             summary.meanEnergy,        summary.energySpread};
    // The six fields start at offsets 15, 23, 31, 39, 47 and 55, so the last one ends at offset 62
    // and the terminating zero goes to 63.
    for (int k = 0; k < 6; ++k)
        formatFixed(reals[k], 8, 4, record + 15 + 8 * k);
    record[traceRecordLength] = '\0';
}

namespace {

struct Field {
    int first;        // column, from 1
    int width;        // characters
    bool fixedPoint;  // F8.4, else I7
    const char* name; // as a message names it
};

// The order matters: parseTraceRecord stores the first two entries as integers 0 and 1 and the
// others as reals 0 to 5, and its sign check picks entries by their position here.
constexpr Field traceFields[] = {
    {2, 7, false, "MCS count"},   {9, 7, false, "measurement count"},
    {16, 8, true, "temperature"}, {24, 8, true, "field"},
    {32, 8, true, "mean m"},      {40, 8, true, "spread of m"},
    {48, 8, true, "mean e"},      {56, 8, true, "spread of e"},
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// What I7 writes: blanks, an optional "-", at least one digit.
bool readInteger(std::string_view text, std::int32_t& value) {
    std::size_t p = text.find_first_not_of(' ');
    if (p == std::string_view::npos) return false;
    const std::size_t start = p;
    if (text[p] == '-') ++p;
    if (p == text.size()) return false;
    for (std::size_t q = p; q < text.size(); ++q)
        if (!isDigit(text[q])) return false;
    // At most seven characters arrive here, so the value lies between -999999 and 9999999 and the
    // cast loses nothing. The copy gives strtol the terminating zero that a view does not promise.
    value = static_cast<std::int32_t>(
        std::strtol(std::string(text.substr(start)).c_str(), nullptr, 10));
    return true;
}

// What F8.4 writes for a finite value: blanks, an optional "-", digits (none or a
// leading 0 below one), a point, exactly four digits.
bool readFixed(std::string_view text, double& value) {
    std::size_t p = text.find_first_not_of(' ');
    if (p == std::string_view::npos) return false;
    const std::size_t start = p;
    if (text[p] == '-') ++p;
    const std::size_t point = text.find('.', p);
    // In a field of eight characters the point must stand at offset 3 (8 - 3 - 1 = 4): "  2.2690"
    // passes, " 2.26900" does not.
    if (point == std::string_view::npos || text.size() - point - 1 != 4) return false;
    for (std::size_t q = p; q < text.size(); ++q)
        if (q != point && !isDigit(text[q])) return false;
    value = std::strtod(std::string(text.substr(start)).c_str(), nullptr);
    return true;
}

} // namespace

bool parseTraceRecord(std::string_view line, RunSummary& summary, std::string& reason) {
    if (line.size() != static_cast<std::size_t>(traceRecordLength)) {
        reason = std::to_string(line.size()) + " characters where a record has " +
                 std::to_string(traceRecordLength);
        return false;
    }
    if (line[0] != ' ') {
        reason = "column 1 is not blank";
        return false;
    }
    std::int32_t integers[2] = {};
    double reals[6] = {};
    for (std::size_t f = 0; f < std::size(traceFields); ++f) {
        const Field& field = traceFields[f];
        const std::string_view text = line.substr(static_cast<std::size_t>(field.first - 1),
                                                  static_cast<std::size_t>(field.width));
        const bool ok =
            field.fixedPoint ? readFixed(text, reals[f - 2]) : readInteger(text, integers[f]);
        if (!ok) {
            const bool stars = text.find_first_not_of('*') == std::string_view::npos;
            reason =
                "columns " + std::to_string(field.first) + "-" +
                std::to_string(field.first + field.width - 1) + " (" + field.name + ") hold \"" +
                std::string(text) + "\", " +
                (stars ? "a value too wide for its field" : "not a number as the record writes it");
            return false;
        }
    }
    // Counts and spreads are never negative: such a line was not written by ferokin.
    for (std::size_t f : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{7}}) {
        // A spread of "-0.0000" passes, since -0.0 is not below 0.0.
        const bool negative = f < 2 ? integers[f] < 0 : reals[f - 2] < 0.0;
        if (!negative) continue;
        const Field& field = traceFields[f];
        reason = "columns " + std::to_string(field.first) + "-" +
                 std::to_string(field.first + field.width - 1) + " (" + field.name + ") hold \"" +
                 std::string(line.substr(static_cast<std::size_t>(field.first - 1),
                                         static_cast<std::size_t>(field.width))) +
                 "\", a negative " + (f < 2 ? "count" : "spread") + ", which ferokin never writes";
        return false;
    }
    summary.mcsCount = integers[0];
    summary.measurementCount = integers[1];
    summary.temperature = reals[0];
    summary.field = reals[1];
    summary.meanMagnetization = reals[2];
    summary.magnetizationSpread = reals[3];
    summary.meanEnergy = reals[4];
    summary.energySpread = reals[5];
    return true;
}

TraceContents parseTraceText(std::string_view text) {
    TraceContents contents;
    std::string_view line;
    for (std::size_t start = 0; takeLine(text, start, line);) {
        // Skipped lines count as well, so a record's number is its place in the text; an empty
        // line is skipped for its 0 characters.
        const int number = ++contents.lineCount;
        RunSummary summary;
        std::string reason;
        if (parseTraceRecord(line, summary, reason))
            contents.records.push_back({number, summary});
        else
            contents.skipped.push_back("trace.out line " + std::to_string(number) + ": " + reason +
                                       "; line skipped");
    }
    return contents;
}

} // namespace ferokin
