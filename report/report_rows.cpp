/*
 * Reduces simulation blocks to one row of estimates per lattice, temperature and field, and writes
 * such rows as CSV. blocksOfMoments and blocksOfTrace bring their two kinds of input to the same
 * Block form, dropping runs without measurements. buildRows then groups the blocks by exact key
 * and hands each group to rowOfBlocks, which weights every block by its measurements. What a block
 * lacks stays an empty optional through to csvRow, where it becomes an empty field, so the columns
 * keep their places under csvHeader.
 */
#include "report/report_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>

#include "report/number_text.h"

namespace ferokin::report {
namespace {

// Infinite values (the infinite lattice's specific heat at T_c) are written "inf".
std::string exactField(const std::optional<double>& value) {
    if (!value) return "";
    if (std::isinf(*value)) return *value > 0 ? "inf" : "-inf";
    return fixedText(*value, 12);
}

// Always yields two CSV fields, value and error, so the single comma for a missing estimate stands
// for two empty ones. A value without an error ends in the comma, as in "0.500000,".
std::string estimateFields(const std::optional<Estimate>& estimate) {
    if (!estimate) return ",";
    return fixedText(estimate->value, 6) + "," +
           (estimate->error ? fixedText(*estimate->error, 6) : std::string());
}

std::string optionalField(const std::optional<double>& value) {
    return value ? generalText(*value, 4) : std::string();
}

// A variance from a mean square and a mean, which rounding may take a little below 0.
double variance(double square, double mean) {
    return std::max(0.0, square - mean * mean);
}

// Needs at least one block, all sharing size, temperature and field, since these are read from the
// first alone. The vectors run parallel to w: entry i of each belongs to block i.
ReportRow rowOfBlocks(const std::vector<const Block*>& blocks) {
    const Block& first = *blocks.front();
    const bool zeroField = first.field == 0.0;
    const bool fromMoments = first.moments.has_value();
    std::vector<double> w, m, varM, e, varE, m2, m4;
    std::set<std::uint64_t> chains;
    std::int64_t measurements = 0;
    for (const Block* b : blocks) {
        w.push_back(static_cast<double>(b->measurements));
        // In zero field the spread has to be that of |m|, so it is rebuilt here from <m^2> and
        // <|m|>; the block's own varM is about the signed mean.
        if (zeroField && b->moments) {
            m.push_back(b->moments->absM);
            varM.push_back(variance(b->moments->m2, b->moments->absM));
        } else {
            // Without the absolute value, two ordered blocks at 0.7 and -0.7 would average to 0
            // instead of 0.7.
            m.push_back(zeroField ? std::abs(b->m) : b->m);
            varM.push_back(b->varM);
        }
        e.push_back(b->e);
        varE.push_back(b->varE);
        if (b->moments) {
            m2.push_back(b->moments->m2);
            m4.push_back(b->moments->m4);
        }
        if (b->chain) chains.insert(*b->chain);
        measurements += b->measurements;
    }
    // Value initialization matters: the optionals start empty and shortBlocks starts false, and
    // the code below only sets them where they apply.
    ReportRow row{};
    row.size = first.size;
    row.temperature = first.temperature;
    row.field = first.field;
    row.source = first.source;
    row.firstLine = first.line;
    row.blocks = static_cast<int>(blocks.size());
    if (fromMoments) row.chains = static_cast<int>(chains.size());
    row.measurements = measurements;
    row.fromMoments = fromMoments;
    row.magnetization = blockMean(w, m);
    row.energy = blockMean(w, e);
    const double t = first.temperature;
    if (t > 0.0) {
        // The cast comes first so that the product is formed in double and cannot overflow int.
        // For a 32 x 32 lattice at T = 2 there are 1024 sites, which gives factors of 256 for the
        // specific heat and 512 for the susceptibility.
        const double sites = static_cast<double>(first.size.width) * first.size.height;
        row.specificHeat = scaled(pooledVariance(w, e, varE), sites / (t * t));
        row.susceptibility = scaled(pooledVariance(w, m, varM), sites / t);
    }
    row.susceptibilityKind =
        zeroField && !fromMoments ? SusceptibilityKind::Block : SusceptibilityKind::Connected;
    // m2 and m4 gain entries only from blocks with moments, so equal lengths show that they still
    // line up with the weights.
    if (fromMoments && m2.size() == w.size()) row.binder = binderCumulant(w, m2, m4);
    row.blockLength = static_cast<double>(measurements) / static_cast<double>(blocks.size());
    row.tauEnergy = effectiveTau(w, e, varE);
    row.tauMagnetization = effectiveTau(w, m, varM);
    const double upper = tauUpperRatio(row.blocks);
    // With 12 blocks the ratio is about 1.79, so a tau of 10 asks for 15 * 10 / 1.79, about 84
    // measurements per block: 80 sets the flag, 90 does not. One tau that fails is enough.
    for (const std::optional<double>& tau : {row.tauEnergy, row.tauMagnetization})
        if (tau && row.blockLength < trustedBlockLength * *tau / upper) row.shortBlocks = true;
    row.exact =
        exactValues(first.size.width, first.size.height, first.size.coupling, t, first.field);
    return row;
}

} // namespace

// Wilson and Hilferty's cube-root normal approximation to chi-square's quantile, within
// 3 % from one degree of freedom up.
double tauUpperRatio(int blocks) {
    // Returning here also keeps k above 0 for the division below. For 12 blocks, k = 11 and h =
    // 0.0202, and the cube of 1 - 0.0202 + 0.2338 is about 1.79.
    if (blocks < 2) return 1.0;
    const double k = blocks - 1.0;
    const double z = 1.6448536269514722; // the normal's 95 % point
    const double h = 2.0 / (9.0 * k);
    return std::pow(1.0 - h + z * std::sqrt(h), 3.0);
}

std::vector<Block> blocksOfMoments(const std::vector<MomentsRow>& rows, int source,
                                   std::vector<std::string>& notes) {
    std::vector<Block> blocks;
    blocks.reserve(rows.size());
    for (const MomentsRow& r : rows) {
        if (r.measurements < 1) {
            notes.push_back("moments.csv line " + std::to_string(r.lineNumber) +
                            ": a run of no measurement; left out");
            continue;
        }
        // The initializers follow the order of Block's fields. The variance is about the signed
        // mean; rowOfBlocks replaces it with that of |m| in zero field.
        blocks.push_back(Block{{r.width, r.height, r.coupling},
                               r.temperature,
                               r.field,
                               r.measurements,
                               source,
                               r.lineNumber,
                               r.chain,
                               r.m,
                               variance(r.m2, r.m),
                               r.e,
                               variance(r.e2, r.e),
                               Block::Moments{r.absM, r.m2, r.m4}});
    }
    return blocks;
}

std::vector<Block> blocksOfTrace(const std::vector<TraceRecord>& records, const LatticeSize& size,
                                 int source, std::vector<std::string>& notes) {
    std::vector<Block> blocks;
    blocks.reserve(records.size());
    for (const TraceRecord& r : records) {
        const RunSummary& s = r.summary;
        if (s.measurementCount < 1) {
            notes.push_back("trace.out line " + std::to_string(r.lineNumber) +
                            ": a record of no measurement (its statistics were cleared at its "
                            "end); left out");
            continue;
        }
        // Every record kept is given the caller's `size`. The spreads are squared because Block
        // holds variances. The two empty optionals are chain and moments; without moments,
        // rowOfBlocks falls back on |<m>| and leaves the Binder cumulant out.
        blocks.push_back(Block{size, s.temperature, s.field, s.measurementCount, source,
                               r.lineNumber, std::nullopt, s.meanMagnetization,
                               s.magnetizationSpread * s.magnetizationSpread, s.meanEnergy,
                               s.energySpread * s.energySpread, std::nullopt});
    }
    return blocks;
}

std::vector<ReportRow> buildRows(const std::vector<Block>& blocks) {
    // The map's order gives the rows theirs: size first, then temperature, then field. Keys
    // compare exactly, so temperatures that differ in the last bit make separate points. Each
    // group keeps the input order, which decides the row's source and first line. The pointers
    // refer into `blocks`, which stays unchanged until the rows are built.
    std::map<std::tuple<LatticeSize, double, double>, std::vector<const Block*>> points;
    for (const Block& b : blocks)
        points[{b.size, b.temperature, b.field}].push_back(&b);
    std::vector<ReportRow> rows;
    rows.reserve(points.size());
    for (const auto& [where, atPoint] : points)
        rows.push_back(rowOfBlocks(atPoint));
    return rows;
}

std::string parameterText(double value) {
    const std::string four = fixedText(value, 4);
    // Reads the short text back to see whether it lost anything. 2.2691 survives and is kept;
    // 2.269185 gives "2.2692", off by far more than the tolerance, and takes the longer form. The
    // comparison includes equality because the tolerance is 0 for a value of 0.
    if (std::abs(std::strtod(four.c_str(), nullptr) - value) <= 1e-12 * std::abs(value))
        return four;
    return generalText(value, 12);
}

// The order here must match the order in which csvRow appends its fields; nothing checks one
// against the other.
std::string csvHeader() {
    return "L,M,J,T,H,blocks,chains,measurements,source,first_line,m,m_error,e,e_error,c,c_"
           "error,chi,chi_error,chi_kind,U,U_error,block_length,tau_e,tau_m,short_blocks,e_L,e_"
           "inf,m_Yang,c_L,c_inf\n";
}

// An index outside `sources` throws std::out_of_range through at().
std::string csvRow(const ReportRow& row, const std::vector<std::string>& sources) {
    std::string line = std::to_string(row.size.width) + "," + std::to_string(row.size.height) +
                       "," + std::to_string(row.size.coupling) + "," +
                       parameterText(row.temperature) + "," + parameterText(row.field) + "," +
                       std::to_string(row.blocks) + "," +
                       (row.chains ? std::to_string(*row.chains) : std::string()) + "," +
                       std::to_string(row.measurements) + "," + sources.at(row.source) + "," +
                       std::to_string(row.firstLine);
    // Magnetization and energy are wrapped in optionals only so that one loop can serve all four.
    for (const std::optional<Estimate>& v :
         {std::optional<Estimate>(row.magnetization), std::optional<Estimate>(row.energy),
          row.specificHeat, row.susceptibility})
        line.append(",").append(estimateFields(v));
    // The kind is set in each row, even when there is no susceptibility, so it is written only
    // beside a value.
    line.append(
        row.susceptibility
            ? (row.susceptibilityKind == SusceptibilityKind::Block ? ",block" : ",connected")
            : ",");
    line.append(",").append(estimateFields(row.binder));
    line.append(",").append(fixedText(row.blockLength, 1));
    line.append(",").append(optionalField(row.tauEnergy));
    line.append(",").append(optionalField(row.tauMagnetization));
    // With neither tau known the flag stays blank, so that 0 means the block length was compared
    // and not merely left at its default.
    const bool judged = row.tauEnergy || row.tauMagnetization;
    line.append(judged ? (row.shortBlocks ? ",1" : ",0") : ",");
    for (const std::optional<double>* v :
         {&row.exact.torusEnergy, &row.exact.infiniteEnergy, &row.exact.magnetization,
          &row.exact.torusSpecificHeat, &row.exact.infiniteSpecificHeat})
        line.append(",").append(exactField(*v));
    return line + "\n";
}

} // namespace ferokin::report
