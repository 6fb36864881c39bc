#pragma once
// ferokin.inp: six header lines read once at start-up, then in batch mode one line of
// temperature, field, run length and equilibration length per run. Lines 1-5 and the
// batch lines are read in free form, line 6 (the mode word) in fixed form.
#include <cstdio>
#include <string>

#include "model/model_state.h"

namespace ferokin {

struct ParameterFile {
    std::FILE* file = nullptr;
    const char* name = "ferokin.inp"; // as the messages name it
    int lineNumber = 0;               // the number of the last line read
    bool createdEmpty = false;        // the file did not exist and was created
};

// Opens the file for reading (and writing), creating it empty when missing.
bool openParameterFile(ParameterFile& file, const char* path, std::string& error);
void closeParameterFile(ParameterFile& file);

// Reads the six header lines into the model: lattice size, coupling (stored doubled),
// initial magnetization (also the up-probability of the initial fill), temperature
// and field, the three run integers, the mode word. Values outside what the program
// can run (L or M outside 1..100, measurements per MCS below 1 or above L x M, a run
// too long to count in 32 bits) are refused. On failure `error` holds one message
// naming the file, the line, what was expected and what was found.
bool readHeader(ParameterFile& file, Model& model, std::string& error);

enum class BatchLine { Parameters, EndMarker, Failed };

// One free-form read of temperature, field, run length and equilibration length. A
// temperature below 0 is the end marker; the whole read completes before it is tested.
BatchLine readBatchLine(ParameterFile& file, Model& model, std::string& error);

// True while the first three characters of the mode word are exactly "AUT".
bool isBatchMode(const ModelParams& params);

} // namespace ferokin
