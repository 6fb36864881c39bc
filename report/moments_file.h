#pragma once
// The reader of moments.csv, which ferokin writes beside trace.out: a header line,
// then one row per run in trace.out's order,
//   L,M,J,T,H,seed,chain,measurements,m,abs_m,m2,m4,e,e2
// with the lattice's sides, the coupling, temperature and field, the seed (empty when
// the clock seeded), the Markov chain the run belongs to (the runs of one chain at one
// temperature are successive blocks), the number of measurements, and the run's
// <m>, <|m|>, <m^2>, <m^4>, <e>, <e^2> over them as %.17g, "nan" when there is none.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ferokin::report {

inline constexpr std::string_view momentsHeader =
    "L,M,J,T,H,seed,chain,measurements,m,abs_m,m2,m4,e,e2";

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

} // namespace ferokin::report
