// Feeds arbitrary bytes to the parameter-file reader as a whole ferokin.inp: the header,
// then batch lines until a read fails or the end marker comes. Besides the sanitizers'
// findings, a read that succeeds must leave values the program can run with, and a
// failed read must leave one line of message.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "control/parameter_file.h"

namespace {

ferokin::Model model;

constexpr int batchLineCap = 1000;

void require(bool condition) {
    if (!condition) std::abort();
}

bool runnable(const ferokin::Model& m) {
    const std::int64_t sites = std::int64_t{m.lattice.width} * m.lattice.height;
    const std::int64_t attempts = m.params.runLengthMcs * sites;
    return m.lattice.width >= 1 && m.lattice.width <= 100 && m.lattice.height >= 1 &&
           m.lattice.height <= 100 && m.params.measurementsPerMcs >= 1 &&
           m.params.measurementsPerMcs <= sites && attempts >= INT32_MIN && attempts <= INT32_MAX &&
           m.params.coupling2 % 2 == 0;
}

void checkMessage(const ferokin::ParameterFile& file, const std::string& error) {
    require(!error.empty());
    require(error.rfind(file.name, 0) == 0);
    require(error.find('\n') == std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ferokin::ParameterFile file;
    // Read mode never writes to the buffer.
    file.file = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
    if (!file.file) return 0;
    model = ferokin::Model{};
    std::string error;
    if (!ferokin::readHeader(file, model, error)) {
        checkMessage(file, error);
    } else {
        require(runnable(model));
        for (int k = 0; k < batchLineCap; ++k) {
            const int lineBefore = file.lineNumber;
            const ferokin::BatchLine result = ferokin::readBatchLine(file, model, error);
            if (result == ferokin::BatchLine::Failed) {
                checkMessage(file, error);
                break;
            }
            require(file.lineNumber > lineBefore);
            if (result == ferokin::BatchLine::EndMarker) {
                require(model.params.temperature < 0.0);
                break;
            }
            require(runnable(model));
        }
    }
    ferokin::closeParameterFile(file);
    return 0;
}
