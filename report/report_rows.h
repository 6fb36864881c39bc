#pragma once
// The report's points: the blocks of one lattice at one temperature and field, with
// the block estimates, how far their blocks can be trusted, and the exact values
// there; and these points as report.csv.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/moments_record.h"
#include "formats/trace_record.h"
#include "report/block_statistics.h"
#include "report/exact_ising.h"

namespace ferokin::report {

// The lattice a block ran on: no point and no exact curve mixes two of them.
struct LatticeSize {
    int width;    // L
    int height;   // M
    int coupling; // J (the file's value; the program keeps 2 J)
    auto operator<=>(const LatticeSize&) const = default;
};

// One block: one run's averages over its measurements, from a row of moments.csv or,
// without that file, from a record of trace.out (four decimals, and neither |m| nor
// m^4 measurement by measurement).
struct Block {
    LatticeSize size;
    double temperature;
    double field;
    std::int64_t measurements;          // above 0
    int source;                         // the file it was read from, an index into the scan's list
    int line;                           // its line there
    std::optional<std::uint64_t> chain; // moments.csv's Markov chain
    double m;                           // <m>
    double varM;                        // the variance of m about <m> within the run
    double e;                           // <e>
    double varE;                        // the variance of e about <e> within the run
    struct Moments {
        double absM; // <|m|>
        double m2;   // <m^2>
        double m4;   // <m^4>
    };
    std::optional<Moments> moments; // moments.csv only
};

// A block of each row that covers measurements; a row of none adds a line to `notes`.
std::vector<Block> blocksOfMoments(const std::vector<MomentsRow>& rows, int source,
                                   std::vector<std::string>& notes);

// A block of each record on `size` that covers measurements (a record of none has
// zeros for means, not data, and adds a line to `notes`).
std::vector<Block> blocksOfTrace(const std::vector<TraceRecord>& records, const LatticeSize& size,
                                 int source, std::vector<std::string>& notes);

// Blocks shorter than this many autocorrelation times are too short to trust: the
// scatter of their means then underestimates the error.
inline constexpr double trustedBlockLength = 15.0;

// tau_eff from n blocks is a variance of n means and comes out above the true tau by
// chance, by up to chi-square's 95 % point over n - 1 (1.79 for 12 blocks): a point is
// flagged only when even tau_eff over that factor leaves its blocks short, so that
// blocks planned at 15 tau are flagged once in twenty, not every other time. 1 for
// fewer than 2 blocks.
double tauUpperRatio(int blocks);

enum class SusceptibilityKind {
    Connected, // N (<m^2> - <|m|>^2) / T over the measurements (in a field <m> for <|m|>)
    Block,     // from trace.out in zero field: <|m|> taken as the blocks' |<m>|
};

struct ReportRow {
    LatticeSize size;
    double temperature;
    double field;
    int source;                // of its first block
    int firstLine;             // of its first block
    int blocks;                // at this size, temperature and field
    std::optional<int> chains; // distinct Markov chains among them (moments.csv)
    std::int64_t measurements; // over all of its blocks
    bool fromMoments;
    // In zero field <|m|>: the ordered state's sign is arbitrary and may differ from
    // block to block (from trace.out, each block's |<m>|); in a field, which picks the
    // sign, <m>.
    Estimate magnetization;
    Estimate energy;
    // N var(e) / T^2 and N var(m) / T from the variances over all the measurements (of
    // |m| in zero field); empty for a temperature not above 0.
    std::optional<Estimate> specificHeat;
    std::optional<Estimate> susceptibility;
    SusceptibilityKind susceptibilityKind;
    std::optional<Estimate> binder; // 1 - <m^4> / (3 <m^2>^2), from moments.csv only
    double blockLength;             // measurements per block, on average
    // effectiveTau of e and of the magnetization above, in measurements
    std::optional<double> tauEnergy;
    std::optional<double> tauMagnetization;
    // blockLength below trustedBlockLength times either tau over tauUpperRatio(blocks):
    // the error bars are too small
    bool shortBlocks;
    ExactValues exact; // at its lattice, temperature and field
};

// One row per lattice, temperature and field, ordered by them. All the blocks of a
// point are from one kind of file (readScans keeps a lattice to one).
std::vector<ReportRow> buildRows(const std::vector<Block>& blocks);

// The header line and one line per row, each ended by "\n". Empty fields where a
// value does not apply (an error from a single block, an exact value in a field).
// `sources` names the files that the rows' `source` indexes.
std::string csvHeader();
std::string csvRow(const ReportRow& row, const std::vector<std::string>& sources);

// T and H as the files give them: four decimals where that is exact (trace.out's),
// otherwise as many as they need.
std::string parameterText(double value);

} // namespace ferokin::report
