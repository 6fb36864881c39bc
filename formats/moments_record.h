#pragma once
// The row of moments.csv, written here alone. The file is the header line
//   L,M,J,T,H,seed,chain,measurements,m,abs_m,m2,m4,e,e2
// and then one row per run, in the order of trace.out's records: the lattice, the
// coupling, the run's temperature and field, the seed (empty where the clock
// seeds), the chain, the number of samples, and over those samples the means of m,
// |m|, m^2, m^4, e and e^2 (m the magnetization and e the energy per spin). Whole
// numbers as such; the reals with 17 significant digits, so that each reads back as
// the double the program had; the means as "nan" when there are no samples.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/model_state.h"

namespace ferokin {

inline constexpr std::string_view momentsHeader =
    "L,M,J,T,H,seed,chain,measurements,m,abs_m,m2,m4,e,e2\n";

// The fields of one row.
struct RunMoments {
    std::int32_t width = 0;            // L
    std::int32_t height = 0;           // M
    std::int32_t coupling = 0;         // J
    double temperature = 0.0;          // at the end of the run
    double field = 0.0;                // at the end of the run
    std::optional<std::uint64_t> seed; // --seed; none where the clock seeds
    std::uint64_t chain = 0;           // --chain
    std::int32_t measurementCount = 0; // samples since the last clear
    double meanMagnetization = 0.0;    // the means: not-a-number without samples
    double meanAbsMagnetization = 0.0;
    double meanMagnetizationSquared = 0.0;
    double meanMagnetizationFourth = 0.0;
    double meanEnergy = 0.0;
    double meanEnergySquared = 0.0;
};

// The row of the run that has just ended: each mean the sum over the count.
RunMoments computeRunMoments(const Model& model, std::uint64_t chain);

// Room for the longest row and its terminator: 13 commas, a line end, whole numbers
// of at most 20 characters and reals of at most 24.
inline constexpr std::size_t momentsRowCapacity = 320;

// The row with its line end, terminated; gives its length without the terminator.
std::size_t formatMomentsRow(const RunMoments& moments, char (&row)[momentsRowCapacity]);

// --- Reading the file back (ferokin-report) ---

// The header as the first line of the file holds it.
inline constexpr std::string_view momentsHeaderLine =
    momentsHeader.substr(0, momentsHeader.size() - 1);

// A row as read back: the runs of one chain at one temperature are successive blocks.
struct MomentsRow {
    int lineNumber; // in moments.csv, the header being line 1
    int width;      // L
    int height;     // M
    int coupling;   // J, a whole number as the program's is
    double temperature;
    double field;
    std::optional<std::uint64_t> seed; // empty: seeded from the clock
    std::uint64_t chain;               // as ferokin --chain numbers it
    std::int64_t measurements;
    double m, absM, m2, m4, e, e2; // NaN where measurements is 0
};

// Splits the text into lines (a final line end is optional, a "\r" before a line end
// is dropped) and reads the header and every row. On the first line that is not what
// it should be, false and one message in `error`: "moments.csv, line N: expected
// ..., found ...".
bool parseMomentsText(std::string_view text, std::vector<MomentsRow>& rows, std::string& error);

} // namespace ferokin
