#include "formats/parameter_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <sys/stat.h>

namespace ferokin {
namespace {

constexpr const char* headerLayout =
    "it needs six header lines: 1: L M (lattice width and height, 1..100); 2: J (the "
    "coupling, an integer in -49..49); 3: m0 (the initial magnetization, -1..1); 4: T H "
    "(temperature, 0.0001..999.9999, and field, -99.9999..99.9999); 5: run length, "
    "equilibration length, measurements per MCS (from 1, from 0 and 1..L x M); 6: the mode "
    "word AUT or MAN (AUT runs the batch lines that follow, MAN shows the menu)";

constexpr const char* modeWordWhat = "the mode word (AUT for batch runs, anything else for "
                                     "the menu) in the first three characters of the line";

bool isBlank(int c) {
    return c == ' ' || c == '\t';
}
bool endsValue(int c) {
    return isBlank(c) || c == ',' || c == '/' || c == '\n' || c == EOF;
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// No value is this long; the bound keeps a file of one endless value from taking
// all memory before its message.
constexpr std::size_t maxValueLength = 65536;

// Reads characters and counts lines: the first character of a line advances the
// line number, so it always names the line the last character came from.
struct LineReader {
    ParameterFile& file;
    bool atLineStart = true; // every read starts at the beginning of a line
    std::string line = {};   // the characters of the current line so far, without its end
    bool lineCut = false;    // `line` stopped at maxValueLength characters

    // A CR LF pair and a lone CR are handed out as one LF: files from other systems
    // read as they look there, and a stray CR ends a line wherever it stands instead
    // of separating values on one line and hiding inside the mode word on another.
    int get() {
        int c = std::getc(file.file);
        if (c == EOF) return c;
        if (c == '\r') {
            const int following = std::getc(file.file);
            if (following != '\n') std::ungetc(following, file.file); // EOF: no effect
            c = '\n';
        }
        if (atLineStart) {
            ++file.lineNumber;
            line.clear();
            lineCut = false;
        }
        atLineStart = c == '\n';
        if (c == '\n') return c;
        if (line.size() < maxValueLength)
            line += static_cast<char>(c);
        else
            lineCut = true;
        return c;
    }
    // `last` is the character read last; unless it ended the line, the rest of the
    // line goes unread.
    void skipRestOfLine(int last) {
        while (last != '\n' && last != EOF)
            last = get();
    }
};

// The offending text in quotes, shortened and with control bytes escaped so that the
// message stays one readable line.
std::string quoted(std::string_view text) {
    constexpr std::size_t shown = 40;
    std::string out = "\"";
    for (std::size_t k = 0; k < text.size() && k < shown; ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            constexpr const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    if (text.size() > shown) out += "...";
    return out + "\"";
}

std::string expectedText(const ReadItem& item) {
    return std::string(item.kind == ValueKind::Integer ? "an integer: " : "a real number: ") +
           item.what;
}

std::string placeText(const ParameterFile& file) {
    return std::string(file.name) + ", line " + std::to_string(file.lineNumber);
}

// "expected ..., found "..." (why)": a message without its place.
std::string foundText(const std::string& expected, std::string_view found, const char* why) {
    std::string text = "expected " + expected + ", found " + quoted(found);
    if (why) text += std::string(" (") + why + ")";
    return text;
}

void reportFound(const ParameterFile& file, const std::string& expected, std::string_view found,
                 const char* why, std::string& error) {
    error = placeText(file) + ": " + foundText(expected, found, why);
}

// Also used when the stream reports a read error, which ends the reading the same way.
void reportEnd(const ParameterFile& file, const std::string& expected, std::string& error) {
    if (std::ferror(file.file)) {
        error = std::string(file.name) + ", after line " + std::to_string(file.lineNumber) +
                ": expected " + expected + ", but the file could not be read further (" +
                std::strerror(errno) + ")";
        return;
    }
    error = std::string(file.name) + ", after line " + std::to_string(file.lineNumber) +
            ": expected " + expected + ", found the end of the file";
}

// An optional sign and digits; the value must fit 32 bits.
bool parseInteger(std::string_view text, std::int32_t& value, const char*& why) {
    std::size_t k = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) ++k;
    if (k == text.size()) return false;
    std::int64_t magnitude = 0;
    for (; k < text.size(); ++k) {
        if (!isDigit(text[k])) return false;
        magnitude = magnitude * 10 + (text[k] - '0');
        if (magnitude > std::int64_t{INT32_MAX} + 1) {
            why = "beyond the 32-bit range";
            return false;
        }
    }
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT32_MAX) {
        why = "beyond the 32-bit range";
        return false;
    }
    value = static_cast<std::int32_t>(signedValue);
    return true;
}

// A whole number or decimal (1.5, 1., .5) with an optional sign, optionally followed by
// an exponent with E, e, D or d. `text` must be the end of a zero-terminated buffer,
// as strtod reads up to the terminator; the exponent letter is swapped for 'e' while
// strtod reads (the program runs in the "C" locale, so the point is '.').
bool parseReal(std::string_view text, char* writable, double& value, const char*& why) {
    std::size_t k = 0;
    const std::size_t n = text.size();
    if (k < n && (text[k] == '+' || text[k] == '-')) ++k;
    std::size_t digits = 0;
    while (k < n && isDigit(text[k]))
        ++k, ++digits;
    if (k < n && text[k] == '.') {
        ++k;
        while (k < n && isDigit(text[k]))
            ++k, ++digits;
    }
    if (digits == 0) return false;
    std::size_t exponentAt = n;
    if (k < n && (text[k] == 'E' || text[k] == 'e' || text[k] == 'D' || text[k] == 'd')) {
        exponentAt = k++;
        if (k < n && (text[k] == '+' || text[k] == '-')) ++k;
        std::size_t exponentDigits = 0;
        while (k < n && isDigit(text[k]))
            ++k, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    if (k != n) return false;

    char letter = 0;
    if (exponentAt < n) {
        letter = writable[exponentAt];
        writable[exponentAt] = 'e';
    }
    errno = 0;
    char* end = nullptr;
    const double result = std::strtod(writable, &end);
    const bool overflow = errno == ERANGE && (result > 1.0 || result < -1.0);
    if (exponentAt < n) writable[exponentAt] = letter;
    if (end != writable + n) return false; // cannot happen for a validated token
    if (overflow) {
        why = "beyond the range of a double";
        return false;
    }
    value = result; // an underflow gives the nearest value, possibly zero
    return true;
}

// Reads the value that starts at valueAt in the token (after a repeat count) into the
// item; a failure quotes the whole token.
bool storeValue(ParameterFile& file, ReadItem& item, std::string& token, std::size_t valueAt,
                std::string& error) {
    const std::string_view text = std::string_view(token).substr(valueAt);
    const char* why = nullptr;
    const bool ok = item.kind == ValueKind::Integer
                        ? parseInteger(text, *item.integer, why)
                        : parseReal(text, token.data() + valueAt, *item.real, why);
    if (!ok) {
        reportFound(file, expectedText(item), token, why, error);
        return false;
    }
    item.line = file.lineNumber;
    return true;
}

bool startsLikeNumber(std::string_view text) {
    std::size_t k = 0;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
    if (k < text.size() && text[k] == '.') ++k;
    return k < text.size() && isDigit(text[k]);
}

// The shortest text that reads back as the same double, as the messages show a value.
std::string realText(double value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

std::string valueText(const ReadItem& item) {
    return item.kind == ValueKind::Integer ? std::to_string(*item.integer) : realText(*item.real);
}

// "the temperature T = 2 and the external field H = 25", each value as it now stands.
std::string valuesRead(std::span<const ReadItem> items) {
    std::string out;
    std::size_t listed = 0, count = 0;
    for (const ReadItem& item : items)
        count += item.line != 0;
    for (const ReadItem& item : items) {
        if (item.line == 0) continue;
        if (listed > 0) out += listed + 1 == count ? " and " : ", ";
        const std::string_view what = item.what;
        out += std::string(what.substr(0, what.find(" ("))) + " = " + valueText(item);
        ++listed;
    }
    return count == 0 ? "no value" : out;
}

// `line` is the last line of a complete read, whose rest from `restAt` went unread.
// A comma separates values, so "2,25 0,0" for T and H reads T = 2 and H = 25 and
// leaves "0,0": the values are kept as read, and the note says what happened.
void noteDecimalCommas(const ParameterFile& file, std::span<const ReadItem> items,
                       std::string_view line, std::size_t restAt) {
    if (!file.notes) return;
    std::string_view rest = line.substr(restAt);
    const auto skipBlanks = [&rest] {
        while (!rest.empty() && isBlank(rest.front()))
            rest.remove_prefix(1);
    };
    skipBlanks();
    if (!rest.empty() && rest.front() == ',') rest.remove_prefix(1);
    skipBlanks();
    if (!startsLikeNumber(rest)) return;
    while (isBlank(rest.back()))
        rest.remove_suffix(1);

    const std::string_view beforeSlash = line.substr(0, line.find('/'));
    std::size_t comma = 1;
    while (comma + 1 < beforeSlash.size() &&
           !(beforeSlash[comma] == ',' && isDigit(beforeSlash[comma - 1]) &&
             isDigit(beforeSlash[comma + 1])))
        ++comma;
    if (comma + 1 >= beforeSlash.size()) return;
    std::size_t first = comma, last = comma + 1;
    while (first > 0 && isDigit(beforeSlash[first - 1]))
        --first;
    while (last < beforeSlash.size() && isDigit(beforeSlash[last]))
        ++last;
    const std::string whole(beforeSlash.substr(first, comma - first));
    const std::string fraction(beforeSlash.substr(comma + 1, last - comma - 1));

    std::fprintf(file.notes,
                 "ferokin: %s: read %s, and left %s unread; a comma separates values, so a "
                 "decimal needs a point (%s.%s, not %s,%s)\n",
                 placeText(file).c_str(), valuesRead(items).c_str(), quoted(rest).c_str(),
                 whole.c_str(), fraction.c_str(), whole.c_str(), fraction.c_str());
}

// How a free-form read ended: the end of the file is told apart from a value that
// cannot be read, as a short end marker runs into the one but not the other.
enum class ReadEnd { Complete, BadValue, EndOfFile };

ReadEnd readValues(ParameterFile& file, std::span<ReadItem> items, std::string& error) {
    LineReader in{file};
    std::string token;
    for (ReadItem& item : items)
        item.line = 0;
    std::size_t next = 0;
    // A comma here would close an empty value: true at the start of the read and after
    // a comma, false after a value.
    bool commaClosesNull = true;
    int c = in.get();
    while (next < items.size()) {
        if (c == EOF) {
            reportEnd(file, expectedText(items[next]), error);
            return ReadEnd::EndOfFile;
        }
        if (isBlank(c) || c == '\n') {
            c = in.get();
            continue;
        }
        if (c == '/') break;
        if (c == ',') {
            if (commaClosesNull) ++next;
            commaClosesNull = true;
            c = in.get();
            continue;
        }
        token.clear();
        while (!endsValue(c)) {
            if (token.size() == maxValueLength) {
                const std::string why =
                    "a value of more than " + std::to_string(maxValueLength) + " characters";
                reportFound(file, expectedText(items[next]), token, why.c_str(), error);
                return ReadEnd::BadValue;
            }
            token += static_cast<char>(c);
            c = in.get();
        }
        commaClosesNull = false;

        // count*value or count* (count empty values)
        std::size_t valueAt = 0;
        std::size_t copies = 1;
        const std::size_t star = token.find('*');
        if (star != std::string::npos) {
            copies = 0;
            for (std::size_t k = 0; k < star; ++k) {
                if (!isDigit(token[k])) {
                    copies = 0;
                    break;
                }
                // More copies than the read needs are as good as the rest of it.
                if (copies <= items.size()) copies = copies * 10 + (token[k] - '0');
            }
            if (copies == 0) {
                reportFound(file, expectedText(items[next]), token,
                            star == 0 ? nullptr : "a repeat count is a whole number from 1 up",
                            error);
                return ReadEnd::BadValue;
            }
            valueAt = star + 1;
        }
        const bool empty = valueAt == token.size() && star != std::string::npos;
        for (std::size_t k = 0; k < copies && next < items.size(); ++k, ++next) {
            if (empty) continue;
            if (!storeValue(file, items[next], token, valueAt, error)) return ReadEnd::BadValue;
        }
    }
    const bool endedBySlash = next < items.size();
    const std::size_t restAt = in.line.size() - (c == '\n' || c == EOF ? 0 : 1);
    in.skipRestOfLine(c);
    if (!endedBySlash && !in.lineCut) noteDecimalCommas(file, items, in.line, restAt);
    return ReadEnd::Complete;
}

} // namespace

bool readFreeForm(ParameterFile& file, std::span<ReadItem> items, std::string& error) {
    return readValues(file, items, error) == ReadEnd::Complete;
}

bool readFixedForm(ParameterFile& file, std::span<char> out, const char* what, std::string& error) {
    LineReader in{file};
    std::string line;
    int c = in.get();
    if (c == EOF) {
        reportEnd(file, what, error);
        return false;
    }
    while (line.size() < out.size()) {
        if (c == '\n' || c == EOF) {
            error = placeText(file) + ": expected " + what + ", found " +
                    (line.empty()
                         ? std::string("an empty line")
                         : quoted(line) + " (the line ends after " + std::to_string(line.size()) +
                               (line.size() == 1 ? " character)" : " characters)"));
            return false;
        }
        line += static_cast<char>(c);
        c = in.get();
    }
    std::memcpy(out.data(), line.data(), out.size());
    in.skipRestOfLine(c);
    return true;
}

// What a path that is not a regular file leads to, as the message names it.
const char* fileKind(mode_t mode) {
    if (S_ISDIR(mode)) return std::strerror(EISDIR);
    if (S_ISFIFO(mode)) return "it is a named pipe (FIFO), not a regular file";
    if (S_ISCHR(mode)) return "it is a character device, not a regular file";
    if (S_ISBLK(mode)) return "it is a block device, not a regular file";
    if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
    return "it is not a regular file";
}

// Windows editors start a UTF-8 file with a byte-order mark, which is passed over; a
// UTF-16 file (Notepad's "Unicode") has a zero byte beside each character, which no
// read would make sense of, so it is named for what it is.
bool skipByteOrderMark(ParameterFile& file, std::string& error) {
    unsigned char start[3] = {};
    const std::size_t count = std::fread(start, 1, sizeof start, file.file);
    if (count == 3 && start[0] == 0xef && start[1] == 0xbb && start[2] == 0xbf) return true;
    const bool littleEndianMark = count >= 2 && start[0] == 0xff && start[1] == 0xfe;
    const bool bigEndianMark = count >= 2 && start[0] == 0xfe && start[1] == 0xff;
    // Without a mark, the first character of ASCII text beside a zero byte.
    const bool unmarked =
        count >= 2 && (start[0] == 0) != (start[1] == 0) && (start[0] | start[1]) < 0x80;
    if (littleEndianMark || bigEndianMark || unmarked) {
        error = std::string(file.name) + " is UTF-16 text (" +
                (littleEndianMark ? "it starts with the bytes ff fe"
                 : bigEndianMark  ? "it starts with the bytes fe ff"
                                  : "a zero byte beside its first character") +
                "); save it as plain text (ASCII or UTF-8)";
        closeParameterFile(file);
        return false;
    }
    if (std::fseek(file.file, 0, SEEK_SET) != 0) {
        error = std::string("cannot read ") + file.name + ": " + std::strerror(errno);
        closeParameterFile(file);
        return false;
    }
    return true;
}

bool openParameterFile(ParameterFile& file, const char* path, std::string& error) {
    file.createdEmpty = false;
    file.lineNumber = 0;
    // Only a regular file is read: a named pipe would block the program before its
    // window answers, and a device such as /dev/zero never ends. Asked before the
    // open, because opening a pipe for reading alone already blocks.
    struct stat status {};
    if (::stat(path, &status) == 0 && !S_ISREG(status.st_mode)) {
        error = std::string("cannot open ") + file.name + ": " + fileKind(status.st_mode);
        return false;
    }
    file.file = std::fopen(path, "r+");
    if (file.file) return skipByteOrderMark(file, error);
    // The program never writes the file, so one that may only be read (handed out
    // read-only in a course, or on a read-only medium) is read all the same.
    if (errno == EACCES || errno == EROFS || errno == EPERM) {
        file.file = std::fopen(path, "r");
        if (file.file) return skipByteOrderMark(file, error);
    }
    if (errno != ENOENT) {
        error = std::string("cannot open ") + file.name + ": " + std::strerror(errno);
        return false;
    }
    file.file = std::fopen(path, "w+");
    if (!file.file) {
        error = std::string(file.name) +
                " does not exist and cannot be created: " + std::strerror(errno);
        return false;
    }
    file.createdEmpty = true;
    return true;
}

void closeParameterFile(ParameterFile& file) {
    if (file.file) std::fclose(file.file);
    file.file = nullptr;
}

namespace {

// The line a checked value came from, or where the read ended if it left the value
// as it was.
int lineOf(const ParameterFile& file, const ReadItem& item) {
    return item.line != 0 ? item.line : file.lineNumber;
}

void reportRange(const ParameterFile& file, const ReadItem& item, const std::string& expected,
                 const std::string& found, std::string& error) {
    error = std::string(file.name) + ", line " + std::to_string(lineOf(file, item)) +
            ": expected " + expected + ", found " + found;
    if (item.line == 0) error += " (left unchanged by the read)";
}

// Bounds of four decimals, written as the record writes them.
std::string rangeText(double low, double high) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f..%.4f", low, high);
    return text;
}

// The values of lines 4 and 5 as the messages name them.
constexpr const char* temperatureWhat = "the temperature T";
constexpr const char* fieldWhat = "the external field H";
constexpr const char* runLengthWhat = "the run length in MCS";
constexpr const char* equilibrationWhat = "the equilibration length in MCS";

// Each check gives what the value must be when it is not that, else nothing.

std::string temperatureRefusal(double temperature) {
    if (temperature >= minTemperature && temperature <= maxTemperature) return "";
    return std::string(temperatureWhat) + " in " + rangeText(minTemperature, maxTemperature) +
           " (above 0, and as trace.out's temperature column can write it)";
}

std::string fieldRefusal(double field) {
    if (field >= -maxFieldMagnitude && field <= maxFieldMagnitude) return "";
    return std::string(fieldWhat) + " in " + rangeText(-maxFieldMagnitude, maxFieldMagnitude) +
           " (as trace.out's field column can write it)";
}

// A run is counted in 32-bit update attempts (run length x L x M), and its MCS count
// is written in trace.out's seven columns.
std::int32_t longestRun(const Lattice& lattice) {
    const std::int32_t sites = lattice.width * lattice.height;
    return std::min(maxRunLengthMcs, INT32_MAX / std::max(sites, 1));
}

std::string runLengthRefusal(std::int32_t runLength, const Lattice& lattice) {
    const std::int32_t longest = longestRun(lattice);
    if (runLength >= 1 && runLength <= longest) return "";
    const std::string why =
        longest < maxRunLengthMcs
            ? "at most " + std::to_string(longest) + " MCS on this " +
                  std::to_string(lattice.width) + " x " + std::to_string(lattice.height) +
                  " lattice, with run length x L x M within 32 bits"
            : "at most " + std::to_string(maxRunLengthMcs) +
                  " MCS, as trace.out's seven columns of the MCS count can write it";
    return std::string(runLengthWhat) + " in 1.." + std::to_string(longest) + " (" + why + ")";
}

std::string equilibrationRefusal(std::int32_t equilibration) {
    if (equilibration >= 0 && equilibration <= maxEquilibrationMcs) return "";
    return std::string(equilibrationWhat) + " in 0.." + std::to_string(maxEquilibrationMcs) +
           " (0: none)";
}

bool checkValue(const ParameterFile& file, const ReadItem& item, const std::string& refusal,
                std::string& error) {
    if (refusal.empty()) return true;
    reportRange(file, item, refusal, valueText(item), error);
    return false;
}

ReadItem integerItem(const char* what, std::int32_t& variable) {
    return {ValueKind::Integer, what, &variable, nullptr, 0};
}
ReadItem realItem(const char* what, double& variable) {
    return {ValueKind::Real, what, nullptr, &variable, 0};
}

} // namespace

bool readHeader(ParameterFile& file, Model& model, std::string& error) {
    Lattice& lattice = model.lattice;
    ModelParams& params = model.params;

    std::int32_t width = lattice.width, height = lattice.height;
    ReadItem size[] = {integerItem("the lattice width L", width),
                       integerItem("the lattice height M", height)};
    if (!readFreeForm(file, size, error)) {
        // Not a single line: say what the file should hold.
        if (file.lineNumber == 0 && !std::ferror(file.file))
            error = std::string(file.name) +
                    (file.createdEmpty ? " did not exist and has been created empty; "
                                       : " is empty; ") +
                    headerLayout;
        return false;
    }
    for (const ReadItem& side : size) {
        const bool within = *side.integer >= 1 && *side.integer <= maxLatticeSide;
        if (!checkValue(file, side, within ? "" : std::string(side.what) + " in 1..100", error))
            return false;
    }
    lattice.width = width;
    lattice.height = height;

    std::int32_t coupling = params.coupling2 / 2;
    ReadItem couplingItem[] = {integerItem("the coupling J", coupling)};
    if (!readFreeForm(file, couplingItem, error)) return false;
    const bool couplingWithin =
        coupling >= -maxCouplingMagnitude && coupling <= maxCouplingMagnitude;
    if (!checkValue(file, couplingItem[0],
                    couplingWithin ? ""
                                   : "the coupling J in " + std::to_string(-maxCouplingMagnitude) +
                                         ".." + std::to_string(maxCouplingMagnitude) +
                                         " (the energy per spin reaches -2 |J|, and trace.out's "
                                         "energy column writes down to -99.9999)",
                    error))
        return false;
    params.coupling2 = 2 * coupling;

    double m0 = model.observables.magnetization;
    ReadItem magnetization[] = {realItem("the initial magnetization m0", m0)};
    if (!readFreeForm(file, magnetization, error)) return false;
    const bool m0Within = m0 >= minInitialMagnetization && m0 <= maxInitialMagnetization;
    if (!checkValue(file, magnetization[0],
                    m0Within ? ""
                             : std::string(magnetization[0].what) + " in -1..1 (1: all spins up, "
                                                                    "-1: all down, 0: at random)",
                    error))
        return false;
    model.observables.magnetization = m0;
    model.initialUpProbability = (1.0 + m0) * 0.5;

    double temperature = params.temperature, field = params.externalField;
    ReadItem temperatureField[] = {realItem(temperatureWhat, temperature),
                                   realItem(fieldWhat, field)};
    if (!readFreeForm(file, temperatureField, error)) return false;
    if (!checkValue(file, temperatureField[0], temperatureRefusal(temperature), error) ||
        !checkValue(file, temperatureField[1], fieldRefusal(field), error))
        return false;
    params.temperature = temperature;
    params.externalField = field;

    std::int32_t runLength = params.runLengthMcs, equilibration = params.equilibrationMcs,
                 measurements = params.measurementsPerMcs;
    ReadItem run[] = {integerItem(runLengthWhat, runLength),
                      integerItem(equilibrationWhat, equilibration),
                      integerItem("the number of measurements per MCS", measurements)};
    if (!readFreeForm(file, run, error)) return false;
    const std::int32_t sites = siteCount(lattice);
    const bool measurementsWithin = measurements >= 1 && measurements <= sites;
    if (!checkValue(file, run[0], runLengthRefusal(runLength, lattice), error) ||
        !checkValue(file, run[1], equilibrationRefusal(equilibration), error) ||
        !checkValue(file, run[2],
                    measurementsWithin ? ""
                                       : std::string(run[2].what) + " in 1.." +
                                             std::to_string(sites) + " (at most L x M)",
                    error))
        return false;
    params.runLengthMcs = runLength;
    params.equilibrationMcs = equilibration;
    params.measurementsPerMcs = measurements;

    char word[3];
    if (!readFixedForm(file, word, modeWordWhat, error)) return false;
    std::memcpy(params.modeWord, word, 3);
    params.modeWord[3] = ' ';
    return true;
}

BatchLine readBatchLine(ParameterFile& file, Model& model, std::string& error) {
    ModelParams& params = model.params;
    double temperature = params.temperature, field = params.externalField;
    std::int32_t runLength = params.runLengthMcs, equilibration = params.equilibrationMcs;
    ReadItem items[] = {realItem("the temperature T (below 0 ends the batch runs)", temperature),
                        realItem(fieldWhat, field), integerItem(runLengthWhat, runLength),
                        integerItem(equilibrationWhat, equilibration)};
    const ReadEnd end = readValues(file, items, error);
    if (end != ReadEnd::Complete) {
        // A negative temperature whose read ran past its line looks like an end marker
        // written short; one whose line held a bad value was written in full.
        if (items[0].line != 0 && temperature < 0.0 &&
            (end == ReadEnd::EndOfFile || file.lineNumber > items[0].line))
            error += " (an end marker needs all four values, or a slash after its temperature)";
        return BatchLine::Failed;
    }
    // The end marker's other values start no run, so they are not checked.
    const bool endMarker = temperature < 0.0;
    if (!endMarker) {
        const std::string temperatureExpected = temperatureRefusal(temperature);
        if (!checkValue(file, items[0],
                        temperatureExpected.empty()
                            ? ""
                            : temperatureExpected + ", or below 0 to end the batch runs",
                        error) ||
            !checkValue(file, items[1], fieldRefusal(field), error) ||
            !checkValue(file, items[2], runLengthRefusal(runLength, model.lattice), error) ||
            !checkValue(file, items[3], equilibrationRefusal(equilibration), error))
            return BatchLine::Failed;
    }
    params.temperature = temperature;
    params.externalField = field;
    params.runLengthMcs = runLength;
    params.equilibrationMcs = equilibration;
    return endMarker ? BatchLine::EndMarker : BatchLine::Parameters;
}

bool readHeaderValue(std::string_view text, HeaderValue which, const Lattice& lattice,
                     double& value, std::string& error) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    std::string token(text); // zero-terminated, as parseReal needs
    const char* why = nullptr;
    if (which == HeaderValue::Temperature || which == HeaderValue::Field) {
        const bool isTemperature = which == HeaderValue::Temperature;
        double real = 0.0;
        if (!parseReal(token, token.data(), real, why)) {
            error =
                foundText(expectedText(realItem(isTemperature ? temperatureWhat : fieldWhat, real)),
                          token, why);
            return false;
        }
        const std::string refusal = isTemperature ? temperatureRefusal(real) : fieldRefusal(real);
        if (!refusal.empty()) {
            error = "expected " + refusal + ", found " + realText(real);
            return false;
        }
        value = real;
        return true;
    }
    const bool isRunLength = which == HeaderValue::RunLength;
    std::int32_t integer = 0;
    if (!parseInteger(token, integer, why)) {
        error = foundText(
            expectedText(integerItem(isRunLength ? runLengthWhat : equilibrationWhat, integer)),
            token, why);
        return false;
    }
    const std::string refusal =
        isRunLength ? runLengthRefusal(integer, lattice) : equilibrationRefusal(integer);
    if (!refusal.empty()) {
        error = "expected " + refusal + ", found " + std::to_string(integer);
        return false;
    }
    value = integer;
    return true;
}

bool isBatchMode(const ModelParams& params) {
    return params.modeWord[0] == 'A' && params.modeWord[1] == 'U' && params.modeWord[2] == 'T';
}

} // namespace ferokin
