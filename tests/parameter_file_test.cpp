/*
 * Drives the parameter file reader from text on disk to values, error messages and console notes.
 * Tables of cases cover the free-form number rules first and then whole files, where readHeader
 * has to come before readBatchLine because both read on from the same position. FileOnDisk joins
 * an opened ParameterFile to a temporary directory and a memory stream for the notes, and the
 * table tests build a fresh one for each pass. Other tests open files that are missing, locked, in
 * UTF-16 or not regular, and the last ones hold readHeaderValue, which takes a single value as
 * text, against the header read.
 */
#include "formats/parameter_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "permission_refusals.h"
#include "test_support.h"

namespace ferokin {
namespace {

using Substrings = std::vector<std::string>;

// Each part is sought on its own, so neither their order nor the words between them are checked.
// With an empty list the message must still be a single line.
void expectMentions(const std::string& message, const Substrings& parts) {
    for (const std::string& part : parts)
        EXPECT_NE(message.find(part), std::string::npos)
            << "the message \"" << message << "\" lacks \"" << part << "\"";
    EXPECT_EQ(message.find('\n'), std::string::npos) << "one line: " << message;
}

// No note when `parts` is empty; otherwise one console note that holds them all.
void expectNote(const std::string& notes, const Substrings& parts) {
    if (parts.empty()) {
        EXPECT_EQ(notes, "");
        return;
    }
    // The ASSERT leaves this helper before back() is called on an empty string, which would be
    // undefined. It does not end the calling test, which goes on with its other checks.
    ASSERT_FALSE(notes.empty()) << "no note";
    // rfind with position 0 can match at the start of the text only, which makes this a test of
    // the prefix.
    EXPECT_EQ(notes.rfind("ferokin: ", 0), 0u) << notes;
    EXPECT_EQ(notes.back(), '\n');
    // The closing line end is cut off because expectMentions accepts no newline. Two notes in a
    // row therefore fail here, by the newline left between them.
    expectMentions(notes.substr(0, notes.size() - 1), parts);
}

// Puts a carriage return before each line feed and leaves lone carriage returns as they are:
// "A\rUT\n" becomes "A\rUT\r\n".
std::string withCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Opens `content` as ferokin.inp in a fresh directory, with the reads' notes kept.
class FileOnDisk {
  public:
    // Throws when the file does not open, as a constructor cannot use ASSERT. The destructor does
    // not run then, but directory_ is complete by that time and is still destroyed. Tests that
    // expect a refusal call openParameterFile themselves instead.
    explicit FileOnDisk(const std::string& content) {
        writeFile(directory_.file("ferokin.inp"), content);
        std::string error;
        if (!openParameterFile(file, directory_.file("ferokin.inp").c_str(), error))
            throw std::runtime_error(error);
        // One stream under two names: the reads write to file.notes, while notes_ is kept for
        // flushing and closing it. It is attached after the open, so what it holds comes from the
        // reads.
        file.notes = notes_ = open_memstream(&notesText_, &notesSize_);
    }
    // The parameter file is closed while its notes stream still exists. The text is freed last,
    // because fclose on a memory stream still writes to the buffer and updates its pointer.
    ~FileOnDisk() {
        closeParameterFile(file);
        std::fclose(notes_);
        std::free(notesText_);
    }
    // A copy would close both streams and free the text a second time. The memory stream also
    // keeps the addresses of this object's notesText_ and notesSize_, so the object has to stay
    // where it was built.
    FileOnDisk(const FileOnDisk&) = delete;
    FileOnDisk& operator=(const FileOnDisk&) = delete;
    // Returns the notes of all the reads so far. The pointer and the size are up to date only
    // after a flush, and the next write may move the buffer, so the caller gets a copy.
    std::string notes() {
        std::fflush(notes_);
        return std::string(notesText_, notesSize_);
    }
    ParameterFile file;

  private:
    TemporaryDirectory directory_;
    // Allocated by open_memstream, but left to its caller to free.
    char* notesText_ = nullptr;
    std::size_t notesSize_ = 0;
    std::FILE* notes_ = nullptr;
};

// The free-form rules, on a read of two integers and two reals that start out as
// 7, 8, 0.25, 0.5. Where `next` is given, the following line must start with it,
// which shows where the read left the file.
struct FreeFormCase {
    std::string content;
    // The defaults are the values the items start with, so rows with a slash or an empty value
    // expect them again: "1,,,4" leaves b at 8 and x at 0.25.
    std::int32_t a = 7, b = 8;
    double x = 0.25, y = 0.5;
    // A null pointer skips the check of the following line, for content that ends with its values.
    const char* next = "NXT";
    Substrings error = {}; // not empty: the read fails with a message holding these
    Substrings note = {};  // not empty: the read succeeds with a note holding these
};

TEST(FreeFormRead, FollowsTheListRules) {
    // More blanks than the 65536 characters one value may have. The rows that use them show that
    // blanks between values, or in the rest of a line, do not count towards that limit.
    const std::string longBlanks(100000, ' ');
    // Leading zeros do belong to the value's text; 5000 of them before the 4 stay below the limit
    // and change nothing.
    const std::string longZeros(5000, '0');
    // A line end after a comma is no empty value. In "1,\n,3 4" the first comma closes the 1 and
    // the second, with nothing before it, leaves b at 8; in "1 ,\n 3 4 5" the 3 goes to b and the
    // 5 is left over. A repeat count with a value fills that many items, so "2*5 2*1.5" gives 5,
    // 5, 1.5, 1.5, while "2* 3 4" passes over two items and reads 3 and 4 into the reals. A count
    // beyond the items left, even 2^64, simply fills what is left.
    const FreeFormCase cases[] = {
        {"1 2 3 4\nNXT\n", 1, 2, 3, 4},
        {"1,2,3,4\nNXT", 1, 2, 3, 4},
        {"1 , 2 ,3,  4 remark\nNXT", 1, 2, 3, 4},
        {"1\t2 \t3.5\t4\nNXT", 1, 2, 3.5, 4},
        {"1 2\n\n   \n3\n4 tail\nNXT", 1, 2, 3, 4},
        {"1 2 3 4 5 6\nNXT", 1, 2, 3, 4},
        {"1 2 3 4/junk\nNXT", 1, 2, 3, 4},
        {"1 2 /\nNXT", 1, 2, 0.25, 0.5},
        {"1 2/3 4\nNXT", 1, 2, 0.25, 0.5},
        {"/ 1 2 3 4\nNXT", 7, 8, 0.25, 0.5},
        {"1,,,4\nNXT", 1, 8, 0.25, 4},
        {",2\n3 4\nNXT", 7, 2, 3, 4},
        {"1,\n,3 4\nNXT", 1, 8, 3, 4},
        {"1 ,\n 3 4 5\nNXT", 1, 3, 4, 5},
        {"1,2,3,\n4\nNXT", 1, 2, 3, 4},
        {"2*5 2*1.5\nNXT", 5, 5, 1.5, 1.5},
        {"4*3\nNXT", 3, 3, 3, 3},
        {"2* 3 4\nNXT", 7, 8, 3, 4},
        {"1 3*\nNXT", 1, 8, 0.25, 0.5},
        {"1 2 9*9.5\nNXT", 1, 2, 9.5, 9.5},
        {"99999999999999999999*1\nNXT", 1, 1, 1, 1},
        {"18446744073709551616*1\nNXT", 1, 1, 1, 1}, // 2^64 copies
        {"+1 -2 -3 +4\nNXT", 1, -2, -3, 4},
        {"-2147483648 2147483647 1. .5\nNXT", INT32_MIN, INT32_MAX, 1, 0.5},
        {"0 0 1.5E3 -2.5e-2\nNXT", 0, 0, 1500, -0.025},
        {"0 0 1D2 1.25d-1\nNXT", 0, 0, 100, 0.125},
        {"0 0 1e+2 2E-0\nNXT", 0, 0, 100, 2},
        // 2^53 + 1 rounds to even; far below the smallest double is zero.
        {"0 0 9007199254740993 1e-400\nNXT", 0, 0, 9007199254740992.0, 0},
        {"0 0 0.1 2.2250738585072011e-308\nNXT", 0, 0, 0.1, 2.2250738585072011e-308},
        {"1 2 3 4", 1, 2, 3, 4, nullptr},
        {"1 2\r\n\r\n3 4\r\nNXT\r\n", 1, 2, 3, 4},
        {"1 2\r3 4 tail\rNXT\n", 1, 2, 3, 4},
        {"1 2 3 4" + longBlanks + "x\nNXT", 1, 2, 3, 4},
        {"1" + longBlanks + "2 3 4\nNXT", 1, 2, 3, 4},
        {"1 2 3 " + longZeros + "4\nNXT", 1, 2, 3, 4},
        // Decimal commas: the values as read, and a note where the line holds more.
        {.content = "1 2 2,25 0,0\nNXT",
         .a = 1,
         .b = 2,
         .x = 2,
         .y = 25,
         .note = {"ferokin.inp, line 1",
                  "read the first integer = 1, the second integer = 2, the first real = 2 and "
                  "the second real = 25,",
                  "left \"0,0\" unread", "a decimal needs a point (2.25, not 2,25)"}},
        {.content = "1 2 3 -4,5 6 \nNXT",
         .a = 1,
         .b = 2,
         .x = 3,
         .y = -4,
         .note = {"the second real = -4,", "left \"5 6\" unread", "(4.5, not 4,5)"}},
        {.content = "1 2\n3,5 4\nNXT",
         .a = 1,
         .b = 2,
         .x = 3,
         .y = 5,
         .note = {"line 2", "left \"4\" unread", "(3.5, not 3,5)"}},
        {.content = "1 2 1e3 0.5,25\nNXT",
         .a = 1,
         .b = 2,
         .x = 1000,
         .y = 0.5,
         .note = {"the first real = 1000 and the second real = 0.5,", "(5.25, not 5,25)"}},
        {"1 2 3,5\nNXT", 1, 2, 3, 5},
        {"1, 2, 3, 4, 5\nNXT", 1, 2, 3, 4},
        {"1 2 3 4 remark 5,5\nNXT", 1, 2, 3, 4},
        {"1 2 3 4/5,5\nNXT", 1, 2, 3, 4},
        {"1 2 3 4 5 / 6,5\nNXT", 1, 2, 3, 4},

        {.content = "1.5 2 3 4", .error = {"line 1", "an integer: the first integer", "\"1.5\""}},
        {.content = "1 x 3 4", .error = {"line 1", "an integer: the second integer", "\"x\""}},
        {.content = "1 2\r3 x", .error = {"line 2", "the second real", "\"x\""}},
        {.content = "1 2\n3 abc\n",
         .error = {"line 2", "a real number: the second real", "\"abc\""}},
        {.content = "1 2 3", .error = {"after line 1", "the second real", "end of the file"}},
        {.content = "1 2\n\n\n", .error = {"after line 3", "the first real", "end of the file"}},
        {.content = "", .error = {"after line 0", "the first integer", "end of the file"}},
        {.content = "2147483648 0 0 0", .error = {"\"2147483648\"", "32-bit"}},
        {.content = std::string(70000, '7'),
         .error = {"line 1", "the first integer", "a value of more than 65536 characters"}},
        {.content = "-2147483649 0 0 0", .error = {"\"-2147483649\"", "32-bit"}},
        {.content = "0 0 1e999 0", .error = {"\"1e999\"", "range of a double"}},
        {.content = "0*1 2 3 4", .error = {"the first integer", "\"0*1\"", "repeat count"}},
        {.content = "-2*1 2 3 4", .error = {"the first integer", "\"-2*1\""}},
        {.content = "*1 2 3 4", .error = {"the first integer", "\"*1\""}},
        {.content = "2*3*4 2 3 4", .error = {"the first integer", "\"2*3*4\""}},
        {.content = "4*1.5", .error = {"an integer: the first integer", "\"4*1.5\""}},
        {.content = "1 2 1e 4", .error = {"the first real", "\"1e\""}},
        {.content = "1 2 . 4", .error = {"the first real", "\".\""}},
        {.content = "1 2 1.5.5 4", .error = {"the first real", "\"1.5.5\""}},
        {.content = "1 2 1.5+3 4", .error = {"the first real", "\"1.5+3\""}},
        {.content = "1 2 inf nan", .error = {"the first real", "\"inf\""}},
        {.content = "1 2 0x10 4", .error = {"the first real", "\"0x10\""}},
        {.content = "1 2 1e5x 4", .error = {"the first real", "\"1e5x\""}},
        {.content = "1 +", .error = {"the second integer", "\"+\""}},
        {.content = std::string("1 2 3 a\x01\"\\") + std::string(100, 'z'),
         .error = {"\"a\\x01\\x22\\x5czzz", "zzz...\""}},
        {.content = std::string("1 2 3 \0 4", 9), .error = {"\"\\x00\""}},
    };
    for (const FreeFormCase& c : cases) {
        // Some rows hold 100000 blanks or 70000 digits, so the trace shows 60 characters and dots.
        std::string shown = c.content;
        if (shown.size() > 60) shown.replace(60, std::string::npos, "...");
        SCOPED_TRACE(shown);
        FileOnDisk disk(c.content);
        // Set anew for each row, to the defaults of FreeFormCase. The two places have to be
        // changed together, or the rows with empty values compare against the wrong numbers.
        std::int32_t a = 7, b = 8;
        double x = 0.25, y = 0.5;
        // An item has one target, for an integer or for a real, and leaves the other pointer null.
        // Its name is what the messages and notes quote.
        ReadItem items[] = {{ValueKind::Integer, "the first integer", &a, nullptr},
                            {ValueKind::Integer, "the second integer", &b, nullptr},
                            {ValueKind::Real, "the first real", nullptr, &x},
                            {ValueKind::Real, "the second real", nullptr, &y}};
        std::string error;
        const bool read = readFreeForm(disk.file, items, error);
        // Stands before the branch on failure, so a failed read is also checked for writing no
        // note. A note takes more than a comma between digits: "1 2 3,5" uses up its line and gets
        // none, and in "1 2 3 4 remark 5,5" a word follows the values. "1 2 2,25 0,0" gets one,
        // since 2 and 25 fill the two reals and "0,0" stays behind.
        expectNote(disk.notes(), c.note);
        if (!c.error.empty()) {
            EXPECT_FALSE(read);
            expectMentions(error, c.error);
            // After a failure the row says nothing about the values or the position, so neither is
            // compared.
            continue;
        }
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        if (c.next) {
            // Exactly three characters without a terminator, hence the explicit length when they
            // are compared. Content behind them on the line, such as a carriage return, does not
            // matter.
            char next[3];
            ASSERT_TRUE(readFixedForm(disk.file, next, "the next line", error)) << error;
            EXPECT_EQ(std::string(next, 3), c.next);
        }
    }
}

// Whole parameter files: the header, then the batch lines in turn.
struct HeaderValues {
    std::int32_t width = 10, height = 20, coupling2 = 2;
    double m0 = 0.5, temperature = 2.269, field = 0.0;
    std::int32_t runLength = 2000, equilibration = 100, measurements = 4;
    const char* modeWord = "AUT ";
    bool batch = true;
};

// The parameters as they stand after one batch read, not just what its line holds. A value left
// empty keeps the one from the line before: after "1.5 0.0 500 100" the line "-1 /" gives -1, 0,
// 500, 100.
struct BatchRead {
    BatchLine result;
    double temperature, field;
    std::int32_t runLength, equilibration;
};

// A file and what is expected of it, in the order of the reads: the header, then the batch lines
// that succeed, then at most one that fails. If headerError is set, the batch fields are not
// looked at.
struct FileCase {
    const char* name;
    std::string content;
    HeaderValues header = {};
    Substrings headerError = {};       // not empty: the header read fails so
    std::vector<BatchRead> batch = {}; // the batch reads that succeed, in turn
    Substrings batchError = {};        // not empty: the batch read after those fails so
    Substrings note = {};              // not empty: the one note of all the reads holds these
    Substrings notMentioned = {};      // in no message and no note
};

const char* const standardLines[] = {"10 20", "1", "0.5", "2.269 0.0", "2000 100 4", "AUT"};

// The six standard header lines, with line `line` (1..6) replaced, then `tail`.
std::string header(int line = 0, const std::string& replacement = "",
                   const std::string& tail = "") {
    std::string out;
    for (int k = 1; k <= 6; ++k)
        out += (k == line ? replacement : standardLines[k - 1]) + "\n";
    return out + tail;
}

// Makes the reads of one case on a single model, so that values carry over from the header to the
// batch lines and from one batch line to the next. The last message goes back through error, which
// checkFile searches too. A failed ASSERT leaves only this function, and checkFile still checks
// the notes.
void checkReads(const FileCase& c, FileOnDisk& disk, Model& model, std::string& error) {
    const bool headerRead = readHeader(disk.file, model, error);
    if (!c.headerError.empty()) {
        EXPECT_FALSE(headerRead);
        expectMentions(error, c.headerError);
        return;
    }
    ASSERT_TRUE(headerRead) << error;
    const HeaderValues& h = c.header;
    EXPECT_EQ(model.lattice.width, h.width);
    EXPECT_EQ(model.lattice.height, h.height);
    EXPECT_EQ(model.params.coupling2, h.coupling2);
    EXPECT_EQ(model.observables.magnetization, h.m0);
    // m0 = 0.5 gives (1 + 0.5) * 0.5 = 0.75, and the bounds -1 and 1 give 0 and 1. The comparison
    // is exact, with no allowance for rounding.
    EXPECT_EQ(model.initialUpProbability, (1.0 + h.m0) * 0.5);
    EXPECT_EQ(model.params.temperature, h.temperature);
    EXPECT_EQ(model.params.externalField, h.field);
    EXPECT_EQ(model.params.runLengthMcs, h.runLength);
    EXPECT_EQ(model.params.equilibrationMcs, h.equilibration);
    EXPECT_EQ(model.params.measurementsPerMcs, h.measurements);
    EXPECT_EQ(std::string(model.params.modeWord, 4), h.modeWord);
    // Only capitals make a batch run: "aut" is accepted as a mode word, but isBatchMode is false
    // for it.
    EXPECT_EQ(isBatchMode(model.params), h.batch);

    for (const BatchRead& expected : c.batch) {
        // An ASSERT, because after one wrong result the remaining expectations would be held
        // against the wrong lines of the file.
        ASSERT_EQ(readBatchLine(disk.file, model, error), expected.result) << error;
        EXPECT_EQ(model.params.temperature, expected.temperature);
        EXPECT_EQ(model.params.externalField, expected.field);
        EXPECT_EQ(model.params.runLengthMcs, expected.runLength);
        EXPECT_EQ(model.params.equilibrationMcs, expected.equilibration);
    }
    if (!c.batchError.empty()) {
        // Kept to show that a refused line does not reach the parameters. For "2,25 0,0 1000 100"
        // the list read takes 0 as the run length, the range check refuses it, and the header's
        // 2000 has to stand.
        const ModelParams before = model.params;
        EXPECT_EQ(readBatchLine(disk.file, model, error), BatchLine::Failed);
        expectMentions(error, c.batchError);
        EXPECT_EQ(model.params.runLengthMcs, before.runLengthMcs) << "a refused line is not used";
    }
}

// Takes the content apart from the case, so that the same expectations can be applied to a copy
// with other line ends.
void checkFile(const FileCase& c, const std::string& content) {
    FileOnDisk disk(content);
    Model model;
    std::string error;
    checkReads(c, disk, model, error);
    // Fetched after the last read, because a case allows one note for its header and batch lines
    // together.
    const std::string notes = disk.notes();
    expectNote(notes, c.note);
    // Both places are searched, as unwanted words could come out in either. A line with all four
    // values and a bad last one, for example, must not bring up the advice on end markers.
    for (const std::string& part : c.notMentioned) {
        EXPECT_EQ(error.find(part), std::string::npos) << error;
        EXPECT_EQ(notes.find(part), std::string::npos) << notes;
    }
}

TEST(ParameterFileRead, ReadsHeaderAndBatchLines) {
    // A temperature below 0 ends the batch runs, but the line is still a list of four values. A -1
    // alone makes the read go on to the next line for the field, so the marker needs its zeros,
    // empty values between commas, or a slash.
    const std::string endMarker = "-1 0 0 0\n";
    const FileCase cases[] = {
        {"standard header", header()},
        {"comma between the sizes", header(1, "100,100"), {.width = 100, .height = 100}},
        {"remark after the sizes",
         header(1, "100 100 lattice size"),
         {.width = 100, .height = 100}},
        {"line 1 holds only L: M comes from line 2, J from line 3",
         "100\n50 7\n3\n0.5\n2.269 0.0\n2000 100 4\nAUT\n",
         {.width = 100, .height = 50, .coupling2 = 6}},
        {"header read over several lines and blank lines",
         "\n10\n\n20 x\n1\n0.5\n2.269\n0.0\n2000\n100\n4\nAUT\n"},
        {"two batch runs then the end marker",
         header(0, "", "1.5 0.0 500 100\n" + endMarker),
         {},
         {},
         {{BatchLine::Parameters, 1.5, 0.0, 500, 100}, {BatchLine::EndMarker, -1, 0, 0, 0}}},
        {"a batch line over two lines with a remark",
         header(0, "", "1.5 0.25\n500 100 remark\n" + endMarker),
         {},
         {},
         {{BatchLine::Parameters, 1.5, 0.25, 500, 100}, {BatchLine::EndMarker, -1, 0, 0, 0}}},
        {"a last line of -1 alone is not an end marker",
         header(0, "", "1.5 0.0 500 100\n-1\n"),
         {},
         {},
         {{BatchLine::Parameters, 1.5, 0.0, 500, 100}},
         {"after line 8", "a real number: the external field H", "end of the file",
          "a slash after its temperature"}},
        {"-1 and a slash ends the batch runs",
         header(0, "", "1.5 0.0 500 100\n-1 /\n"),
         {},
         {},
         {{BatchLine::Parameters, 1.5, 0.0, 500, 100}, {BatchLine::EndMarker, -1, 0.0, 500, 100}}},
        {.name = "an end marker of four values, the last one bad",
         .content = header(0, "", "-1 0 0 x"),
         .batchError = {"line 7", "an integer: the equilibration length in MCS", "\"x\""},
         .notMentioned = {"end marker"}},
        {.name = "an end marker of four values, its run length beyond 32 bits",
         .content = header(0, "", "-1 0 2147483648 0\n"),
         .batchError = {"line 7", "the run length in MCS", "\"2147483648\"", "32-bit"},
         .notMentioned = {"end marker"}},
        {.name = "an end marker short of values, continued on the next line",
         .content = header(0, "", "-1\nabc\n"),
         .batchError = {"line 8", "the external field H", "\"abc\"",
                        "an end marker needs all four values, or a slash after its temperature"}},
        {"T = 0 is no end marker, and no temperature to run at",
         header(0, "", "0 0.1 10 0\n"),
         {},
         {},
         {},
         {"line 7", "expected the temperature T in 0.0001..999.9999 (above 0, and as trace.out's "
                    "temperature column can write it), or below 0 to end the batch runs, found 0"}},
        {"a small negative T with empty values is an end marker",
         header(0, "", "1.5 0.1 10 0\n-0.001,,,,\n"),
         {},
         {},
         {{BatchLine::Parameters, 1.5, 0.1, 10, 0}, {BatchLine::EndMarker, -0.001, 0.1, 10, 0}}},
        {"the file ends without an end marker",
         header(0, "", "1.5 0.0 500 100\n"),
         {},
         {},
         {{BatchLine::Parameters, 1.5, 0.0, 500, 100}},
         {"after line 7", "a real number: the temperature T", "end of the file"}},
        {"letters in a batch line",
         header(0, "", "1.5 0.0 abc 100\n"),
         {},
         {},
         {},
         {"line 7", "an integer: the run length in MCS", "\"abc\""}},
        {"mode word without a line end", header().substr(0, header().size() - 1)},
        {"lower-case mode word", header(6, "aut"), {.modeWord = "aut ", .batch = false}},
        {"mode word of three blanks", header(6, "   "), {.modeWord = "    ", .batch = false}},
        {"mode word MAN", header(6, "MAN"), {.modeWord = "MAN ", .batch = false}},
        {"mode word beginning with AUT", header(6, "AUTOMATIC"), {.modeWord = "AUT "}},
        {"a tab in the mode word is a character",
         header(6, "\tAU"),
         {.modeWord = "\tAU ", .batch = false}},
        {"empty line 6", header(6, ""), {}, {"line 6", "the mode word", "an empty line"}},
        {"line 6 of two characters",
         header(6, "AU"),
         {},
         {"line 6", "the mode word", "\"AU\"", "(the line ends after 2 characters)"}},
        {"line 6 of one character",
         header(6, "A"),
         {},
         {"line 6", "the mode word", "\"A\"", "(the line ends after 1 character)"}},
        {"a lone carriage return ends line 6 as it ends the others",
         header(6, "A\rUT"),
         {},
         {"line 6", "the mode word", "\"A\"", "(the line ends after 1 character)"}},
        {"carriage returns alone as line ends",
         "10 20\r1\r0.5\r2.269 0.0 remark\r2000 100 4\rAUT\r1.5 0.0 500 100\r-1 0 0 0\r",
         {},
         {},
         {{BatchLine::Parameters, 1.5, 0.0, 500, 100}, {BatchLine::EndMarker, -1, 0, 0, 0}}},
        {"a file of five lines",
         "10 20\n1\n0.5\n2.269 0.0\n2000 100 4\n",
         {},
         {"after line 5", "the mode word", "end of the file"}},
        {"an empty file", "", {}, {"ferokin.inp is empty", "six header lines", "AUT or MAN"}},
        // Values the program would run but not write, or that mean nothing.
        {"a negative temperature in line 4",
         header(4, "-2.5 0.1"),
         {},
         {"ferokin.inp, line 4: expected the temperature T in 0.0001..999.9999", "found -2.5"}},
        {"T = 0", header(4, "0 0"), {}, {"line 4", "the temperature T in", "found 0"}},
        {"a temperature the record would write as 0",
         header(4, "0.00009 0"),
         {},
         {"line 4", "found 9e-05"}},
        {"a temperature wider than its column",
         header(4, "1e300 0"),
         {},
         {"line 4", "the temperature T in 0.0001..999.9999", "found 1e+300"}},
        {"the extreme temperatures and fields",
         header(4, "0.0001 -99.9999"),
         {.temperature = 0.0001, .field = -99.9999}},
        {"the highest temperature",
         header(4, "999.9999 99.9999"),
         {.temperature = 999.9999, .field = 99.9999}},
        {"a field wider than its column",
         header(4, "2.0 1e12"),
         {},
         {"line 4", "expected the external field H in -99.9999..99.9999", "found 1e+12"}},
        {"a field beyond the bound below", header(4, "2.0 -100"), {}, {"line 4", "found -100"}},
        {"an initial magnetization above 1",
         header(3, "5"),
         {},
         {"ferokin.inp, line 3: expected the initial magnetization m0 in -1..1", "found 5"}},
        {"an initial magnetization below -1",
         header(3, "-1.0001"),
         {},
         {"line 3", "found -1.0001"}},
        {"m0 at its bounds", header(3, "-1"), {.m0 = -1}},
        {"a run length of 0",
         header(5, "0 0 4"),
         {},
         {"line 5", "expected the run length in MCS in 1..9999999", "found 0"}},
        {"a negative run length", header(5, "-5 0 4"), {}, {"line 5", "found -5"}},
        {"a negative equilibration",
         header(5, "2000 -1 4"),
         {},
         {"line 5", "expected the equilibration length in MCS in 0..9999999 (0: none)",
          "found -1"}},
        {"an equilibration beyond any MCS count",
         header(5, "2000 10000000 4"),
         {},
         {"line 5", "found 10000000"}},
        {"the longest equilibration", header(5, "2000 9999999 4"), {.equilibration = 9999999}},
        {"a batch line with a field beyond its column",
         header(0, "", "1.5 1e12 500 100\n"),
         {},
         {},
         {},
         {"line 7", "the external field H in -99.9999..99.9999", "found 1e+12"}},
        {"a batch line with T above its column",
         header(0, "", "1000 0 500 100\n"),
         {},
         {},
         {},
         {"line 7", "the temperature T in 0.0001..999.9999", "found 1000"}},
        {"a batch line with a run length of 0",
         header(0, "", "1.5 0 0 100\n"),
         {},
         {},
         {},
         {"line 7", "the run length in MCS in 1..", "found 0"}},
        {"a batch line with a negative equilibration",
         header(0, "", "1.5 0 500 -5\n"),
         {},
         {},
         {},
         {"line 7", "the equilibration length in MCS in 0..9999999", "found -5"}},
        {"letters for the coupling",
         header(2, "one"),
         {},
         {"line 2", "an integer: the coupling J", "\"one\""}},
        {"a decimal lattice width",
         header(1, "10.0 20"),
         {},
         {"line 1", "an integer: the lattice width L", "\"10.0\""}},

        {"L = 0", header(1, "0 20"), {}, {"line 1", "the lattice width L in 1..100", "found 0"}},
        {"M = 101",
         header(1, "10 101"),
         {},
         {"line 1", "the lattice height M in 1..100", "found 101"}},
        {"M left unset by a slash",
         header(1, "100 /"),
         {},
         {"line 1", "the lattice height M in 1..100", "found 0", "unchanged"}},
        {"sizes at the limits", header(1, "1 100"), {.width = 1, .height = 100}},
        {"no measurement per MCS",
         header(5, "2000 100 0"),
         {},
         {"line 5", "the number of measurements per MCS in 1..200", "found 0"}},
        {"more measurements per MCS than sites",
         header(5, "2000 100 201"),
         {},
         {"line 5", "measurements per MCS in 1..200", "found 201"}},
        {"one measurement per site", header(5, "2000 100 200"), {.measurements = 200}},
        {"the longest run on 100 x 100",
         "100 100\n1\n0.5\n2.269 0.0\n214748 0 10000\nAUT\n",
         {.width = 100,
          .height = 100,
          .runLength = 214748,
          .equilibration = 0,
          .measurements = 10000}},
        {"a run too long on 100 x 100",
         "100 100\n1\n0.5\n2.269 0.0\n214749 0 1\nAUT\n",
         {},
         {"line 5", "at most 214748 MCS on this 100 x 100 lattice", "found 214749"}},
        {"a run longer than the record's MCS column",
         header(5, "10000000 100 4"),
         {},
         {"line 5", "the run length in MCS in 1..9999999",
          "as trace.out's seven columns of the MCS count can write it", "found 10000000"}},
        {"the longest run the record can write",
         header(5, "9999999 0 4"),
         {.runLength = 9999999, .equilibration = 0}},
        {"a batch run longer than the record's column",
         header(0, "", "1.5 0 10000000 0\n"),
         {},
         {},
         {},
         {"line 7", "in 1..9999999", "found 10000000"}},
        {"an end marker's run length is not used",
         header(0, "", "-1 0 99999999 0\n"),
         {},
         {},
         {{BatchLine::EndMarker, -1, 0, 99999999, 0}}},
        // The energy per spin reaches -2 |J|, and its column writes down to -99.9999.
        {"J one above the bound",
         header(2, "50"),
         {},
         {"line 2", "the coupling J in -49..49", "energy column", "found 50"}},
        {"J one below the bound", header(2, "-50"), {}, {"line 2", "found -50"}},
        {"J at the bound of the heat-bath table's arithmetic",
         header(2, "357913941"),
         {},
         {"line 2", "found 357913941"}},
        {"the largest J", header(2, "49"), {.coupling2 = 98}},
        {"the most negative J", header(2, "-49"), {.coupling2 = -98}},

        {.name = "a decimal comma in line 4",
         .content = header(4, "2,25 0,0"),
         .header = {.temperature = 2, .field = 25},
         .note = {"ferokin.inp, line 4",
                  "read the temperature T = 2 and the external field H = 25,",
                  "left \"0,0\" unread", "a comma separates values",
                  "a decimal needs a point (2.25, not 2,25)"}},
        {.name = "a decimal comma in line 3",
         .content = header(3, "0,5"),
         .header = {.m0 = 0},
         .note = {"line 3", "read the initial magnetization m0 = 0,", "left \"5\" unread",
                  "(0.5, not 0,5)"}},
        {.name = "decimal commas in a batch line",
         .content = header(0, "", "2,25 0,0 1000 100\n" + endMarker),
         // The note says why; the run length of 0 it read stops the program.
         .batchError = {"line 7", "the run length in MCS in 1..", "found 0"},
         .note = {"line 7",
                  "read the temperature T = 2, the external field H = 25, the run length in "
                  "MCS = 0 and the equilibration length in MCS = 0,",
                  "left \"1000 100\" unread", "(2.25, not 2,25)"},
         .notMentioned = {"below 0"}},
        {"commas between values and a remark",
         header(5, "2000,100,4,remark 1,5"),
         {.runLength = 2000, .equilibration = 100, .measurements = 4}},
    };
    // Each file is read twice, with the line ends as written and with CR LF, against the same
    // expectations. A carriage return may therefore neither count as a character of a short mode
    // word nor add to the line number.
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        checkFile(c, c.content);
        // This trace joins the one with the case's name, so a failure shows which of the two
        // passes it came from.
        SCOPED_TRACE("with CR LF line ends");
        checkFile(c, withCrLf(c.content));
    }
}

// Windows editors write a byte-order mark before UTF-8 text, and Notepad's "Unicode"
// is UTF-16: the one is passed over, the other named.
TEST(ParameterFileOpen, PassesOverAUtf8ByteOrderMarkAndNamesUtf16) {
    // Widens each character by a zero byte, in front for big-endian and behind for little-endian:
    // "1" becomes 31 00 or 00 31. This is right for ASCII only, which is all header() holds. The
    // braces build a string of two characters, so the zero byte is kept and ends nothing.
    const auto utf16 = [](const std::string& text, bool bigEndian) {
        std::string out;
        for (const char c : text)
            out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
        return out;
    };
    {
        FileOnDisk disk("\xef\xbb\xbf" + header());
        Model model;
        std::string error;
        ASSERT_TRUE(readHeader(disk.file, model, error)) << error;
        EXPECT_EQ(model.lattice.width, 10);
        // Six lines for six header lines: the mark does not count as a line of its own.
        EXPECT_EQ(disk.file.lineNumber, 6);
    }
    const struct {
        const char* name;
        std::string content;
        const char* message;
    } cases[] = {
        {"UTF-16 little-endian", "\xff\xfe" + utf16(header(), false),
         "ferokin.inp is UTF-16 text (it starts with the bytes ff fe); save it as plain text "
         "(ASCII or UTF-8)"},
        {"UTF-16 big-endian", "\xfe\xff" + utf16(header(), true),
         "ferokin.inp is UTF-16 text (it starts with the bytes fe ff); save it as plain text "
         "(ASCII or UTF-8)"},
        {"UTF-16 without a mark", utf16(header(), false),
         "ferokin.inp is UTF-16 text (a zero byte beside its first character); save it as "
         "plain text (ASCII or UTF-8)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is opened by hand here, since FileOnDisk would throw on the refusal this test
        // expects.
        TemporaryDirectory directory;
        writeFile(directory.file("ferokin.inp"), c.content);
        ParameterFile file;
        std::string error;
        EXPECT_FALSE(openParameterFile(file, directory.file("ferokin.inp").c_str(), error));
        EXPECT_EQ(error, c.message);
        // A refused file leaves no open handle behind, so there is nothing to close in this loop.
        EXPECT_EQ(file.file, nullptr);
    }
}

TEST(ParameterFileOpen, CreatesAMissingFileAndExplainsWhatItNeeds) {
    TemporaryDirectory directory;
    const std::string path = directory.file("ferokin.inp");
    ParameterFile file;
    std::string error;
    // A missing file is no error at this point. It is created, and the failure comes with the
    // header read below, whose message says that the file was created empty and what its six lines
    // should hold.
    ASSERT_TRUE(openParameterFile(file, path.c_str(), error)) << error;
    EXPECT_TRUE(file.createdEmpty);
    EXPECT_TRUE(std::filesystem::exists(path));
    Model model;
    EXPECT_FALSE(readHeader(file, model, error));
    expectMentions(error, {"ferokin.inp", "created empty", "L M", "J", "m0", "T H",
                           "run length, equilibration length, measurements per MCS", "AUT or MAN"});
    closeParameterFile(file);
    // The explanation goes into the message and not into the file, which stays at zero bytes.
    EXPECT_EQ(std::filesystem::file_size(path), 0u);

    // The same ParameterFile is used again after its close. The file exists by now, so
    // createdEmpty has to go back to false and not keep its value from the first open.
    ASSERT_TRUE(openParameterFile(file, path.c_str(), error)) << error;
    EXPECT_FALSE(file.createdEmpty);
    closeParameterFile(file);
}

TEST(ParameterFileOpen, NamesTheFileAndTheReasonWhenItCannotBeOpened) {
    TemporaryDirectory directory;
    ParameterFile file;
    std::string error;
    // A directory under the file's name gives a failure that does not depend on permission bits,
    // which would not hold back root.
    std::filesystem::create_directory(directory.file("ferokin.inp"));
    EXPECT_FALSE(openParameterFile(file, directory.file("ferokin.inp").c_str(), error));
    // The reason is taken from strerror rather than written out, as its wording differs between
    // systems.
    expectMentions(error, {"ferokin.inp", std::strerror(EISDIR)});
}

// A pipe would block the program before its window answers, a device such as
// /dev/zero would never end: neither is opened.
TEST(ParameterFileOpen, RefusesWhatIsNotARegularFile) {
    TemporaryDirectory directory;
    const std::string pipe = directory.file("pipe"), zero = directory.file("zero");
    // Opening a FIFO for reading normally waits for a writer, and none comes here. A reader that
    // opened it that way before looking at its kind would hang this test, not fail it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The expected message speaks of a character device, so it is the target of the link that is
    // judged and not the link itself.
    std::filesystem::create_symlink("/dev/zero", zero);
    const struct {
        std::string path;
        const char* kind;
    } cases[] = {{pipe, "a named pipe (FIFO), not a regular file"},
                 {zero, "a character device, not a regular file"}};
    for (const auto& c : cases) {
        ParameterFile file;
        std::string error;
        EXPECT_FALSE(openParameterFile(file, c.path.c_str(), error));
        expectMentions(error, {"cannot open ferokin.inp", c.kind});
        EXPECT_EQ(file.file, nullptr);
    }
}

TEST(ParameterFileOpen, NamesTheReasonWhenItCannotBeCreated) {
    TemporaryDirectory directory;
    ParameterFile file;
    std::string error;
    const std::string locked = directory.file("locked");
    std::filesystem::create_directory(locked);
    // Read and search permission without write: names in the directory can be looked up, but no
    // new one can be added.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_exec);
    // Root, for one, may create files here in spite of the mode. The open would then succeed and
    // the checks below would fail with nothing wrong in the program, so the test is skipped.
    if (!haveRefusal(refusesCreatingIn(locked), "creating a file in a directory of mode 0500"))
        GTEST_SKIP() << "without the refusal the file is created";
    EXPECT_FALSE(openParameterFile(file, (locked + "/ferokin.inp").c_str(), error));
    expectMentions(error, {"ferokin.inp", "cannot be created", std::strerror(EACCES)});
}

} // namespace
} // namespace ferokin

namespace ferokin {
namespace {

TEST(ParameterFileOpen, ReadsAFileThatMayOnlyBeRead) {
    TemporaryDirectory directory;
    const std::string path = directory.file("ferokin.inp");
    writeFile(path, "10 10\n1\n1.0\n2.0 0.0\n100 0 1\nMAN\n");
    // The permission is taken away only after the content is written, as writeFile could be
    // refused afterwards.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    // The file is read either way; only where writing it is refused does the reading
    // show that the program asks for no more than reading.
    haveRefusal(refusesWriting(path), "writing a file of mode 0400");
    ParameterFile file;
    std::string error;
    ASSERT_TRUE(openParameterFile(file, path.c_str(), error)) << error;
    Model model;
    EXPECT_TRUE(readHeader(file, model, error)) << error;
    EXPECT_EQ(model.lattice.width, 10);
    closeParameterFile(file);
}

} // namespace
} // namespace ferokin

namespace ferokin {
namespace {

// A value of line 4 or 5 given alone (the page's fields) reads as the header reads it:
// the same double, the same integer, the same message after the file's place.
TEST(HeaderValue, ReadsAsTheHeaderReadsTheSameText) {
    // The rows carry no expected result. The header read of the same text is the reference, so
    // accepted and refused texts are listed alike.
    struct Case {
        HeaderValue which;
        const char* text;
    } cases[] = {
        {HeaderValue::Temperature, "2.269"},  {HeaderValue::Temperature, "2.2691234567891234"},
        {HeaderValue::Temperature, "1d-1"},   {HeaderValue::Temperature, "-.5"},
        {HeaderValue::Temperature, "abc"},    {HeaderValue::Temperature, "1e999"},
        {HeaderValue::Field, "+3.E+2"},       {HeaderValue::Field, "0x10"},
        {HeaderValue::RunLength, "2000"},     {HeaderValue::RunLength, "214748"},
        {HeaderValue::RunLength, "214749"},   {HeaderValue::RunLength, "-214748"},
        {HeaderValue::RunLength, "1.5"},      {HeaderValue::RunLength, "99999999999"},
        {HeaderValue::Equilibration, "-7"},   {HeaderValue::Equilibration, "2147483647"},
        {HeaderValue::Equilibration, "1e3"},  {HeaderValue::Equilibration, "9999999"},
        {HeaderValue::Temperature, "0"},      {HeaderValue::Temperature, "-2"},
        {HeaderValue::Temperature, "0.0001"}, {HeaderValue::Temperature, "1000"},
        {HeaderValue::Field, "-99.9999"},     {HeaderValue::Field, "100"},
        {HeaderValue::RunLength, "0"},        {HeaderValue::RunLength, "1"},
    };
    for (const Case& c : cases) {
        const bool line4 = c.which == HeaderValue::Temperature || c.which == HeaderValue::Field;
        const std::string fourth = c.which == HeaderValue::Temperature ? std::string(c.text) + " 0"
                                   : c.which == HeaderValue::Field ? "2.0 " + std::string(c.text)
                                                                   : "2.0 0";
        const std::string fifth = c.which == HeaderValue::RunLength ? std::string(c.text) + " 0 1"
                                  : c.which == HeaderValue::Equilibration
                                      ? "100 " + std::string(c.text) + " 1"
                                      : "100 0 1";
        FileOnDisk file("100 100\n1\n1.0\n" + fourth + "\n" + fifth + "\nMAN\n");
        Model model;
        std::string headerError;
        const bool headerRead = readHeader(file.file, model, headerError);
        // A number that no row holds, so a read that reports success without storing a value is
        // noticed.
        double value = -12345.0;
        std::string error;
        const bool read = readHeaderValue(c.text, c.which, model.lattice, value, error);
        // An ASSERT, because the branches below make sense only if both reads agree on accepting
        // or refusing the text.
        ASSERT_EQ(read, headerRead) << c.text << ": " << headerError << " / " << error;
        if (read) {
            // The two lengths are integers within 32 bits, which a double holds exactly, so one
            // exact comparison does for all four values.
            const double fromHeader = c.which == HeaderValue::Temperature ? model.params.temperature
                                      : c.which == HeaderValue::Field ? model.params.externalField
                                      : c.which == HeaderValue::RunLength
                                          ? model.params.runLengthMcs
                                          : model.params.equilibrationMcs;
            EXPECT_EQ(value, fromHeader) << c.text;
            EXPECT_EQ(error, "") << c.text;
        } else {
            // The header read puts the file and the line in front. A value given alone has no such
            // place, so its message has to equal the rest, word for word.
            EXPECT_EQ(headerError,
                      std::string("ferokin.inp, line ") + (line4 ? "4" : "5") + ": " + error)
                << c.text;
        }
    }
}

TEST(HeaderValue, TakesBlanksAroundTheValueAndOneValueOnly) {
    Lattice lattice;
    lattice.width = 10;
    lattice.height = 20;
    // One variable serves all the calls below. The 2.5 stored by the first has to survive each
    // refusal up to the last check, while error is replaced each time and not added to.
    double value = 0.0;
    std::string error;
    EXPECT_TRUE(readHeaderValue(" \t2.5 ", HeaderValue::Temperature, lattice, value, error));
    EXPECT_EQ(value, 2.5);
    // In the file a comma separates two values; alone it is no number.
    EXPECT_FALSE(readHeaderValue("2,5", HeaderValue::Temperature, lattice, value, error));
    EXPECT_EQ(error, "expected a real number: the temperature T, found \"2,5\"");
    // In the file the blank would end the value and leave the 5 for the next item. Here the whole
    // text has to be one number, and the message quotes all of it.
    EXPECT_FALSE(readHeaderValue("2 5", HeaderValue::Field, lattice, value, error));
    EXPECT_EQ(error, "expected a real number: the external field H, found \"2 5\"");
    // An empty value in the file leaves its item unchanged; an empty text given alone is refused.
    EXPECT_FALSE(readHeaderValue("", HeaderValue::Equilibration, lattice, value, error));
    EXPECT_EQ(error, "expected an integer: the equilibration length in MCS, found \"\"");
    // With 200 sites the 32-bit product would allow 2147483647 / 200 = 10737418 MCS. The record's
    // column is the tighter bound, so the message gives that as its reason.
    EXPECT_FALSE(readHeaderValue("10000000", HeaderValue::RunLength, lattice, value, error));
    EXPECT_EQ(error, "expected the run length in MCS in 1..9999999 (at most 9999999 MCS, as "
                     "trace.out's seven columns of the MCS count can write it), found 10000000");
    // With 10000 sites the product becomes the tighter bound, 2147483647 / 10000 = 214748, and the
    // reason in the message changes with it.
    lattice.width = lattice.height = 100;
    EXPECT_FALSE(readHeaderValue("214749", HeaderValue::RunLength, lattice, value, error));
    EXPECT_EQ(error, "expected the run length in MCS in 1..214748 (at most 214748 MCS on this "
                     "100 x 100 lattice, with run length x L x M within 32 bits), found 214749");
    EXPECT_FALSE(readHeaderValue("1e12", HeaderValue::Field, lattice, value, error));
    EXPECT_EQ(error, "expected the external field H in -99.9999..99.9999 (as trace.out's field "
                     "column can write it), found 1e+12");
    EXPECT_EQ(value, 2.5); // a refused text leaves the value as it was
}

} // namespace
} // namespace ferokin
