// The real program without a window, on batch files whose runs sample small tori
// with a side of 2 or 4 against a side of 5, both ways round, in a field and with
// couplings other than 1: the means of trace.out's records against the exact
// averages of the torus, from the enumeration of all its states. A wrapped neighbour
// that mixes up the two sides shows only here, where they differ, and the run loop's
// attempts are the ones the program makes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "exact_enumeration.h"
#include "formats/trace_record.h"
#include "test_support.h"

namespace ferokin {
namespace {

struct TorusCase {
    int width, height, coupling;
    double temperature, field;
};

// The records are the blocks of the error estimate: each run goes on from the lattice
// the one before left and is long against the correlation time, so that the runs'
// means are nearly independent. The first run, which starts all up, is left out.
// Under the sanitizers (a build several times slower) the runs are shorter.
#if defined(__SANITIZE_ADDRESS__)
constexpr int runLengthMcs = 2000;
#else
constexpr int runLengthMcs = 10000;
#endif
constexpr int blocks = 60;

struct Estimate {
    double mean = 0.0;
    double standardError = 0.0;
};

Estimate overBlocks(const std::vector<double>& values) {
    double mean = 0.0;
    for (const double v : values)
        mean += v / static_cast<double>(values.size());
    double spread = 0.0;
    for (const double v : values)
        spread += (v - mean) * (v - mean);
    const double n = static_cast<double>(values.size());
    return {mean, std::sqrt(spread / (n - 1) / n)};
}

// trace.out of `--no-window --seed 7` on one run to warm up, then `blocks` runs, all
// at the case's temperature and field.
std::string traceOfBatch(const TorusCase& c) {
    const TemporaryDirectory dir;
    const std::string physics = std::to_string(c.temperature) + " " + std::to_string(c.field);
    std::string batch = std::to_string(c.width) + " " + std::to_string(c.height) + "\n" +
                        std::to_string(c.coupling) + "\n1.0\n" + physics + "\n1000 0 1\nAUT\n";
    for (int k = 0; k < blocks; ++k)
        batch += physics + " " + std::to_string(runLengthMcs) + " 0\n";
    writeFile(dir.file("ferokin.inp"), batch + "-1 /\n");
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '" FEROKIN_BINARY
                                "' --no-window --seed 7 '" +
                                dir.path() + "' >'" + dir.file("out.txt") + "' 2>&1 </dev/null";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(dir.file("out.txt"));
    return readFile(dir.file("trace.out"));
}

TEST(BatchDynamics, NonSquareToriMatchExactEnumerationThroughTheProgram) {
    const TorusCase cases[] = {
        {2, 5, 2, 4.5, 0.4},
        {5, 2, 2, 5.0, -0.3},
        {4, 5, 3, 7.0, 0.6},
        {5, 4, -1, 2.0, 0.5}, // antiferromagnetic: frustrated along the odd side
    };
    for (const TorusCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", J = " << c.coupling
                                        << ", T = " << c.temperature << ", H = " << c.field);
        const TraceContents trace = parseTraceText(traceOfBatch(c));
        ASSERT_EQ(trace.records.size(), std::size_t{blocks} + 1);
        std::vector<double> energy, magnetization;
        for (std::size_t k = 1; k < trace.records.size(); ++k) {
            const RunSummary& run = trace.records[k].summary;
            ASSERT_EQ(run.measurementCount, runLengthMcs);
            energy.push_back(run.meanEnergy);
            magnetization.push_back(run.meanMagnetization);
        }
        const ExactAverages exact =
            exactAverages(c.width, c.height, c.coupling, c.field, c.temperature);
        const Estimate e = overBlocks(energy), m = overBlocks(magnetization);
        // Errors small enough for the test to see a fault (the energies grow with J).
        const double shorter = std::sqrt(10000.0 / runLengthMcs);
        ASSERT_LT(e.standardError, 0.003 * std::abs(c.coupling) * shorter);
        ASSERT_LT(m.standardError, 0.01 * shorter);
        // The records' four decimals add at most 0.00005 to a mean.
        EXPECT_NEAR(e.mean, exact.energy, 4 * e.standardError + 5e-5)
            << "error " << e.standardError;
        EXPECT_NEAR(m.mean, exact.magnetization, 4 * m.standardError + 5e-5)
            << "error " << m.standardError;
    }
}

} // namespace
} // namespace ferokin
