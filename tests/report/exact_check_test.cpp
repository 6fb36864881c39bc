#include "report/exact_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace ferokin::report {
namespace {

const LatticeSize setup{16, 16, 1}; // |m| held against Yang up to T = 1.84

// Two blocks at T whose e lies `distance` errors from the exact value, |m| and c on
// it: e and m a +- 0.001 apart (an error of 0.001), the energy spreads squared
// 1/10 of var(e) above and below its value less the blocks' scatter (a jackknife
// error of c/10).
std::vector<Block> twoBlocks(double temperature, double field, double distance) {
    const ExactValues exact = exactValues(16, 16, 1, temperature, 0.0);
    const double a = 0.001;
    const double var = *exact.torusSpecificHeat * temperature * temperature / 256.0;
    std::vector<TraceRecord> records;
    for (int sign : {1, -1}) {
        RunSummary s;
        s.mcsCount = 1000;
        s.measurementCount = 1000;
        s.temperature = temperature;
        s.field = field;
        s.meanEnergy = *exact.torusEnergy + distance * a + sign * a;
        s.energySpread = std::sqrt(var - a * a + sign * var / 10.0);
        s.meanMagnetization = spontaneousMagnetization(temperature) + sign * a;
        s.magnetizationSpread = 0.01;
        records.push_back({static_cast<int>(records.size()) + 1, s});
    }
    std::vector<std::string> notes;
    return blocksOfTrace(records, setup, 0, notes);
}

// The quantity column of each line.
std::string quantities(const std::string& lines) {
    std::string names;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        std::istringstream column(line.substr(26, 9));
        std::string name;
        column >> name;
        names += (names.empty() ? "" : " ") + name;
    }
    return names;
}

TEST(ExactCheck, HoldsEachFigureAgainstItsBound) {
    const struct Case {
        const char* name;
        std::vector<Block> blocks;
        double bound;
        const char* quantities;
        int figures;
        int failed;
        const char* failing; // in the line of the first figure that fails
    } cases[] = {
        {"all within", twoBlocks(1.8, 0.0, 1.0), 4.0, "energy |m| c", 3, 0, nullptr},
        {"e beyond", twoBlocks(1.8, 0.0, -5.0), 4.0, "energy |m| c", 3, 1, "-5.00  FAIL"},
        {"e within a wider bound", twoBlocks(1.8, 0.0, -5.0), 6.0, "energy |m| c", 3, 0, nullptr},
        {"too near T_c for |m|", twoBlocks(2.1, 0.0, 0.0), 4.0, "energy c", 2, 0, nullptr},
        {"a single block",
         {twoBlocks(1.8, 0.0, 0.0)[0]},
         4.0,
         "energy |m| c",
         3,
         3,
         "no error to judge by  FAIL"},
        {"in a field", twoBlocks(1.8, 0.1, 0.0), 4.0, "", 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExactCheck check = checkAgainstExact(c.blocks, c.bound);
        EXPECT_EQ(quantities(check.lines), c.quantities) << check.lines;
        EXPECT_EQ(check.figures, c.figures);
        EXPECT_EQ(check.failed, c.failed) << check.lines;
        if (c.failing) {
            EXPECT_NE(check.lines.find(c.failing), std::string::npos) << check.lines;
        }
    }
}

TEST(ExactCheck, NamesTheBlocksOnTheFirstLineOfAPoint) {
    const ExactCheck check = checkAgainstExact(twoBlocks(1.8, 0.0, 1.0), 4.0);
    EXPECT_EQ(check.lines.rfind("16   1.8    2 x 1000      energy    ", 0), 0u) << check.lines;
    EXPECT_NE(check.lines.find("\n16   1.8                  |m|        0.95686 +- 0.00100 "),
              std::string::npos)
        << check.lines;
    EXPECT_EQ(exactCheckHeader().rfind("L    T      blocks x meas quantity  measured +- error", 0),
              0u);
}

} // namespace
} // namespace ferokin::report
