// Feeds arbitrary bytes to the parameter-file reader as a whole ferokin.inp: the header,
// then batch lines until a read fails or the end marker comes, and after every read
// that succeeds a short run with the values it gave: the table, update steps, the
// measurements and the run's record and row. Besides the sanitizers' findings (an accepted
// value that overflows the table's or the energy's arithmetic is one), a read that
// succeeds must leave values the program can run with and whose record it can write,
// and a failed read must leave one line of message.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/moments_record.h"
#include "formats/parameter_file.h"
#include "formats/trace_file.h"
#include "formats/trace_record.h"
#include "model/flip_table.h"
#include "model/initial_lattice.h"
#include "model/observables.h"
#include "model/run_summary.h"
#include "model/update_step.h"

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

// The start of a run with these values, as the run loop makes it: the table, some
// update steps (up to the first measurement point, at most a couple of thousand),
// a measurement and the run's record and row.
void shortRun(ferokin::Model& m, std::uint64_t seedingNumber) {
    using namespace ferokin;
    seedGenerator(m.generator, 4242, seedingNumber);
    rebuildFlipTable(m.flipTable, m.params);
    m.counters.measurementInterval = siteCount(m.lattice) / m.params.measurementsPerMcs;
    m.counters.runAttempts = m.params.runLengthMcs * siteCount(m.lattice);
    m.counters.attemptCount = 0;
    m.counters.nextMeasurement = m.counters.measurementInterval;
    m.counters.equilibrationState = EquilibrationState::NotReached;
    for (int k = 0; k < 2000 && !updateStep(m, [](int, int) {}); ++k) {
    }
    const double magnetization = measureMagnetization(m.lattice);
    const double energy = measureEnergy(m.lattice, m.params.coupling2);
    RunStatistics& statistics = m.statistics;
    statistics = RunStatistics{};
    statistics.measurementCount = 1;
    statistics.sumMagnetization = magnetization;
    statistics.sumMagnetizationSquared = magnetization * magnetization;
    statistics.sumAbsMagnetization = std::fabs(magnetization);
    statistics.sumMagnetizationFourth =
        statistics.sumMagnetizationSquared * statistics.sumMagnetizationSquared;
    statistics.sumEnergy = energy;
    statistics.sumEnergySquared = energy * energy;
    char record[traceRecordLength + 1];
    formatTraceRecord(computeRunSummary(statistics, m.counters, m.params), record);
    // Every value the reader accepts is one the record can write and the report read.
    RunSummary readBack;
    std::string reason;
    require(parseTraceRecord(record, readBack, reason));
    // The row with the longest seed and chain there are.
    RunMoments moments = computeRunMoments(m, UINT64_MAX);
    moments.seed = UINT64_MAX;
    char row[momentsRowCapacity];
    const std::size_t length = formatMomentsRow(moments, row);
    require(length < momentsRowCapacity && row[length - 1] == '\n');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ferokin::ParameterFile file;
    // Read mode never writes to the buffer.
    file.file = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
    if (!file.file) return 0;
    file.notes = nullptr; // the decimal-comma notes would drown the fuzzer's output
    model = ferokin::Model{};
    std::string error;
    if (!ferokin::readHeader(file, model, error)) {
        checkMessage(file, error);
    } else {
        require(runnable(model));
        fillInitialLattice(model.lattice, model.generator, model.initialUpProbability);
        shortRun(model, 0);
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
            if (k < 8) shortRun(model, static_cast<std::uint64_t>(k) + 1);
        }
    }
    ferokin::closeParameterFile(file);
    return 0;
}
