#pragma once
// ferokin.inp: six header lines read once at start-up, then in batch mode one line of
// temperature, field, run length and equilibration length per run. Lines 1-5 and the
// batch lines are read in free form, line 6 (the mode word) in fixed form.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "model/model_state.h"

namespace ferokin {

struct ParameterFile {
    std::FILE* file = nullptr;
    const char* name = "ferokin.inp"; // as the messages name it
    int lineNumber = 0;               // the number of the last line read
    bool createdEmpty = false;        // the file did not exist and was created
    std::FILE* notes = stderr;        // where the reads' console notes go; null: nowhere
};

// The bounds of the values the file gives: each is one the program can run, and one
// whose record trace.out can write in its columns (F8.4: -99.9999..999.9999; I7: up to
// 9999999), so that no run writes asterisks the report cannot read back. L and M lie
// in 1..maxLatticeSide, the measurements per MCS in 1..L x M.
inline constexpr std::int32_t maxCouplingMagnitude = 49; // |J|: e per spin reaches -2 |J|
inline constexpr double minInitialMagnetization = -1.0;
inline constexpr double maxInitialMagnetization = 1.0;
inline constexpr double minTemperature = 0.0001; // above 0, and not written as 0.0000
inline constexpr double maxTemperature = 999.9999;
inline constexpr double maxFieldMagnitude = 99.9999;         // |H|, alike for both signs
inline constexpr std::int32_t maxRunLengthMcs = 9999999;     // also run length x L x M in 32 bits
inline constexpr std::int32_t maxEquilibrationMcs = 9999999; // from 0 (none)

// Opens the file for reading (and writing), creating it empty when missing. Fails, with
// a message naming the file and the reason, when it can neither be opened nor created,
// and when it is UTF-16 text. A UTF-8 byte-order mark at its start is passed over.
bool openParameterFile(ParameterFile& file, const char* path, std::string& error);
void closeParameterFile(ParameterFile& file);

// Reads the six header lines into the model: lattice size, coupling (stored doubled),
// initial magnetization (also the up-probability of the initial fill), temperature
// and field, the three run integers, the mode word. Values outside the bounds above
// are refused. On failure `error` holds one message naming the file, the line, what was
// expected and what was found.
bool readHeader(ParameterFile& file, Model& model, std::string& error);

enum class BatchLine { Parameters, EndMarker, Failed };

// One free-form read of temperature, field, run length and equilibration length. A
// temperature below 0 is the end marker; the whole read completes before it is tested.
// The values of any other line must lie within the bounds above.
BatchLine readBatchLine(ParameterFile& file, Model& model, std::string& error);

// The values of lines 4 and 5 that may also be given one at a time, outside the file
// (the page's fields).
enum class HeaderValue { Temperature, Field, RunLength, Equilibration };

// Reads `text` as the header reads that value: one number of its kind, blanks around
// it allowed, within the bounds above (a run length that `lattice` can count: run
// length x L x M within 32 bits). On failure `error` holds the header's message without
// the file's place: what was expected and what was found.
bool readHeaderValue(std::string_view text, HeaderValue which, const Lattice& lattice,
                     double& value, std::string& error);

// True while the first three characters of the mode word are exactly "AUT".
bool isBatchMode(const ModelParams& params);

// The two kinds of read below, on which the functions above are built. They work on any
// open FILE* (a memory stream too), start at the beginning of a line and leave the
// file at the beginning of the line after the one where they stopped.

enum class ValueKind { Integer, Real };

// One variable of a free-form read.
struct ReadItem {
    ValueKind kind = ValueKind::Integer;
    const char* what = "";           // names the value in messages: "the lattice width L"
    std::int32_t* integer = nullptr; // the variable, when kind is Integer
    double* real = nullptr;          // the variable, when kind is Real
    int line = 0; // set by the read: the line the value came from; 0 when left unchanged
};

// A free-form read of the items in order: blanks or a comma between values, over as
// many lines as it takes, the rest of its last line skipped; count*value repeats, a
// slash or an empty value between commas leaves variables unchanged. LF, CR LF and a
// lone CR each end a line. When the skipped rest starts with a further number and the
// line shows a comma between digits, a decimal comma is likely ("2,25" reads as 2
// and 25): a note to `file.notes` names the values read and asks for a point.
bool readFreeForm(ParameterFile& file, std::span<ReadItem> items, std::string& error);

// A fixed-form read of the first out.size() characters of the next line, which must
// hold at least that many; the rest of the line is skipped. Lines end as above.
bool readFixedForm(ParameterFile& file, std::span<char> out, const char* what, std::string& error);

} // namespace ferokin
