/*
 * Turns a run's accumulated sums into one CSV row and reads such rows back under strict checks. On
 * the way out, the sums are divided by the sample count and the result is printed field by field;
 * on the way in, the text is walked line by line, each row is split at its commas, and RowReader
 * checks the fields and words the refusals. Both directions rest on one column order, so a change
 * of columns has to reach the header, the format string, fieldCount and the field indices
 * together. Reading ends at the first bad line.
 */
#include "formats/moments_record.h"

#include <array>
#include <cassert>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "formats/text_lines.h"

namespace ferokin {

RunMoments computeRunMoments(const Model& model, std::uint64_t chain) {
    const RunStatistics& s = model.statistics;
    RunMoments moments;
    moments.width = model.lattice.width;
    moments.height = model.lattice.height;
    // The parameters hold 2 J, as readHeader stores it: J = -3 is kept as -6 and halves back
    // exactly.
    moments.coupling = model.params.coupling2 / 2;
    moments.temperature = model.params.temperature;
    moments.field = model.params.externalField;
    moments.seed = model.fixedSeed;
    moments.chain = chain;
    moments.measurementCount = s.measurementCount;
    // Without samples the means are not-a-number, written "nan": a row that has
    // nothing to average says so rather than giving zeros, as trace.out does.
    const double count = s.measurementCount;
    // The count is tested rather than left to the division, because a non-zero sum over zero would
    // give an infinity instead of a NaN.
    const auto mean = [&](double sum) {
        return s.measurementCount == 0 ? std::numeric_limits<double>::quiet_NaN() : sum / count;
    };
    moments.meanMagnetization = mean(s.sumMagnetization);
    moments.meanAbsMagnetization = mean(s.sumAbsMagnetization);
    moments.meanMagnetizationSquared = mean(s.sumMagnetizationSquared);
    moments.meanMagnetizationFourth = mean(s.sumMagnetizationFourth);
    moments.meanEnergy = mean(s.sumEnergy);
    moments.meanEnergySquared = mean(s.sumEnergySquared);
    return moments;
}

namespace {

// Room for a real with 17 significant digits, a sign, a point and an exponent.
constexpr int realTextCapacity = 32;

// A real that reads back as the same double; "nan" whatever the sign of the NaN.
void formatReal(double value, char (&text)[realTextCapacity]) {
    if (std::isnan(value))
        std::snprintf(text, sizeof text, "nan");
    else
        std::snprintf(text, sizeof text, "%.17g", value);
}

} // namespace

std::size_t formatMomentsRow(const RunMoments& moments, char (&row)[momentsRowCapacity]) {
    // The order is fixed by the indices used below: 0 and 1 go before the seed, 2 to 7 after the
    // measurement count.
    const double reals[] = {moments.temperature,
                            moments.field,
                            moments.meanMagnetization,
                            moments.meanAbsMagnetization,
                            moments.meanMagnetizationSquared,
                            moments.meanMagnetizationFourth,
                            moments.meanEnergy,
                            moments.meanEnergySquared};
    char text[8][realTextCapacity];
    for (int k = 0; k < 8; ++k)
        formatReal(reals[k], text[k]);
    // Without a seed the text stays empty and two commas stand side by side, which parseRow reads
    // back as no seed; a seed of 0 is written "0" and stays distinct.
    char seed[realTextCapacity] = "";
    if (moments.seed) std::snprintf(seed, sizeof seed, "%" PRIu64, *moments.seed);
    const int length = std::snprintf(
        row, sizeof row,
        "%" PRId32 ",%" PRId32 ",%" PRId32 ",%s,%s,%s,%" PRIu64 ",%" PRId32 ",%s,%s,%s,%s,%s,%s\n",
        moments.width, moments.height, moments.coupling, text[0], text[1], seed, moments.chain,
        moments.measurementCount, text[2], text[3], text[4], text[5], text[6], text[7]);
    // The capacity holds the longest row; a shortfall is a mistake in it.
    assert(length > 0 && static_cast<std::size_t>(length) < sizeof row);
    return static_cast<std::size_t>(length);
}

// --- Reading ---

namespace {

// The number of names in the header, hence 13 commas in a row.
constexpr int fieldCount = 14;

// The program's limit for J, so that 2 J and its multiples stay within 32 bits.
constexpr double largestCoupling = 357913941.0;
// A side beyond any lattice the program holds, but within what the exact solution
// computes in a moment.
constexpr int largestSide = 65536;

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// The whole text must be used up: "12x" stops at the x and is refused, as is a number too large
// for Integer. from_chars takes a minus for signed types only, so "-1" is refused for a seed or a
// chain.
template <class Integer>
bool readInteger(std::string_view text, Integer& value) {
    if (text.empty() || text.front() == '+') return false;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    return problem == std::errc() && end == text.data() + text.size();
}

// A number as %.17g writes it, or "nan"; not the leading blanks, hexadecimal or
// partial numbers that strtod would also take.
bool readDouble(std::string_view text, double& value) {
    if (text.empty() || text.size() > 64) return false;
    // The letters let "nan" through, and "inf" with it; number() turns both away where a finite
    // value is needed.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E' ||
              c == 'n' || c == 'a' || c == 'i' || c == 'f'))
            return false;
    // strtod needs a terminator, which a view into the middle of a line does not have.
    const std::string copy(text);
    char* end = nullptr;
    value = std::strtod(copy.c_str(), &end);
    // A number that breaks off, such as "1e", leaves strtod short of the end and is refused.
    return end == copy.c_str() + copy.size();
}

// The variance that `square` and `mean` make may lose its last digits to rounding,
// never more.
bool notBelowSquare(double square, double mean) {
    // The slack is relative: for a mean of 0.5 the square may fall about 2.5e-13 below 0.25, so
    // 0.2499 still fails.
    return square >= mean * mean * (1.0 - 1e-12) - 1e-300;
}

// Checks single fields of one line. A check either returns true or leaves a complete message in
// the caller's string, so parseRow can chain checks with || and keep the first failure's message.
// It holds a reference to that string, which must outlive it.
class RowReader {
  public:
    RowReader(int line, std::string& error) : line_(line), error_(error) {}

    // Returns false so that a caller can report and refuse in one return statement.
    bool fail(const std::string& expected, std::string_view found) {
        error_ = "moments.csv, line " + std::to_string(line_) + ": expected " + expected +
                 ", found " + quoted(found);
        return false;
    }

    bool side(std::string_view text, const char* name, int& value) {
        if (!readInteger(text, value) || value < 1 || value > largestSide)
            return fail(std::string("a whole number from 1 to ") + std::to_string(largestSide) +
                            ": the side " + name,
                        text);
        return true;
    }

    bool number(std::string_view text, const std::string& name, double& value) {
        // Overflow is caught here too: strtod makes an infinity of "1e999".
        if (!readDouble(text, value) || !std::isfinite(value))
            return fail("a number: " + name, text);
        return true;
    }

  private:
    int line_;
    std::string& error_;
};

bool parseRow(std::string_view line, int number, MomentsRow& row, std::string& error) {
    std::array<std::string_view, fieldCount> fields;
    std::size_t count = 0, start = 0;
    // Runs once more than there are commas, so an empty last field counts as well. Counting goes
    // on past the array, which is guarded below, so that the message can give the true number.
    while (true) {
        const std::size_t comma = line.find(',', start);
        const std::string_view field = line.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (count < fields.size()) fields[count] = field;
        ++count;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    RowReader r(number, error);
    if (count != fields.size()) {
        error = "moments.csv, line " + std::to_string(number) + ": expected " +
                std::to_string(fieldCount) + " fields separated by commas (" +
                std::string(momentsHeaderLine) + "), found " + std::to_string(count) + " in " +
                quoted(line);
        return false;
    }
    row.lineNumber = number;
    double coupling = 0.0;
    if (!r.side(fields[0], "L", row.width) || !r.side(fields[1], "M", row.height) ||
        !r.number(fields[2], "the coupling J", coupling))
        return false;
    // Read as a real, so "3.0" passes and "2.5" does not. The bound must be tested before the cast
    // below, as converting a double outside the range of int is undefined.
    if (coupling != std::round(coupling) || std::abs(coupling) > largestCoupling)
        return r.fail("the coupling J a whole number within +-357913941, as the program's is",
                      fields[2]);
    row.coupling = static_cast<int>(coupling);
    if (!r.number(fields[3], "the temperature T", row.temperature) ||
        !r.number(fields[4], "the field H", row.field))
        return false;
    std::uint64_t seed = 0;
    if (fields[5].empty())
        row.seed.reset();
    else if (readInteger(fields[5], seed))
        row.seed = seed;
    else
        return r.fail("the seed, a whole number from 0 (or nothing, for the clock)", fields[5]);
    if (!readInteger(fields[6], row.chain))
        return r.fail("a whole number from 0: the chain", fields[6]);
    if (!readInteger(fields[7], row.measurements) || row.measurements < 0)
        return r.fail("a whole number from 0: the measurements", fields[7]);

    // Both arrays follow the columns from field 8 on: k = 2 is m2, in fields[10].
    const char* const names[] = {"m", "abs_m", "m2", "m4", "e", "e2"};
    double* const values[] = {&row.m, &row.absM, &row.m2, &row.m4, &row.e, &row.e2};
    for (int k = 0; k < 6; ++k) {
        const std::string_view text = fields[8 + k];
        if (row.measurements == 0) {
            // Means of nothing: "nan" as written, or a number, which is not used.
            if (!readDouble(text, *values[k]))
                return r.fail(std::string("nan (no measurement): ") + names[k], text);
            *values[k] = std::numeric_limits<double>::quiet_NaN();
        } else if (!r.number(text,
                             std::string("the mean ") + names[k] + " over " +
                                 std::to_string(row.measurements) + " measurements",
                             *values[k])) {
            return false;
        }
    }
    // Skipped for a row without measurements: its means are NaN, with which every comparison is
    // false, and the row would be refused.
    if (row.measurements > 0) {
        // Means of one run's measurements obey these whatever the run; a row that breaks
        // one is not what the program wrote.
        const struct {
            bool holds;
            const char* expected;
            std::string_view found;
        } checks[] = {
            {row.absM >= std::abs(row.m) * (1.0 - 1e-12), "abs_m no less than |m|", fields[9]},
            {notBelowSquare(row.m2, row.absM), "m2 no less than abs_m^2", fields[10]},
            {notBelowSquare(row.m4, row.m2), "m4 no less than m2^2", fields[11]},
            {notBelowSquare(row.e2, row.e), "e2 no less than e^2", fields[13]},
        };
        // Only the first broken rule is reported, in the order listed: abs_m = 0.5 with m2 = 0.2
        // fails the second, as 0.2 is below 0.25, and the message quotes the m2 field.
        for (const auto& c : checks)
            if (!c.holds) return r.fail(c.expected, c.found);
    }
    return true;
}

} // namespace

// Rows read before a bad line stay in the vector when this gives false, so the result counts only
// on true. A header alone is valid and gives no rows.
bool parseMomentsText(std::string_view text, std::vector<MomentsRow>& rows, std::string& error) {
    rows.clear();
    int number = 0;
    std::string_view line;
    for (std::size_t start = 0; takeLine(text, start, line);) {
        ++number;
        if (number == 1) {
            // Compared as a whole, so renamed or reordered columns are refused before a row is
            // read by position.
            if (line != momentsHeaderLine) {
                error = "moments.csv, line 1: expected the header " +
                        std::string(momentsHeaderLine) + ", found " + quoted(line);
                return false;
            }
            continue;
        }
        MomentsRow row{};
        if (!parseRow(line, number, row, error)) return false;
        rows.push_back(row);
    }
    if (number == 0) {
        error = "moments.csv: expected the header " + std::string(momentsHeaderLine) +
                ", found an empty file";
        return false;
    }
    return true;
}

} // namespace ferokin
