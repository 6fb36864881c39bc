/*
 * Holds the zero-field figures of a scan against their exact values and writes a table line with a
 * verdict for each one compared. The rows come from buildRows, and a single lambda judges the
 * energy, |m| and specific heat, adding to the shared counts and text in check. The header is
 * formatted separately from the lines, so its column widths must be changed together with
 * rowFormat.
 */
#include "report/exact_check.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "report/agreement.h"

namespace ferokin::report {
namespace {

// The fifth column has no width because the measured text arrives already padded: 8 + 4 + 9 = 21
// characters, the width the header gives it.
const char* const rowFormat = "%-4s %-6s %-13s %-9s %s %-10.6f %s\n";

// T as ferokin.inp would give it: trace.out's four decimals without the trailing
// zeros but the first.
std::string shortTemperature(double temperature) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", temperature);
    std::string t = text;
    // Looking at the character before the last keeps one decimal: 2.5000 becomes 2.5 and 2.0000
    // becomes 2.0.
    while (t.back() == '0' && t[t.size() - 2] != '.')
        t.pop_back();
    return t;
}

std::string lattice(const LatticeSize& size) {
    return size.width == size.height
               ? std::to_string(size.width)
               : std::to_string(size.width) + "x" + std::to_string(size.height);
}

} // namespace

std::string exactCheckHeader() {
    char text[128];
    std::snprintf(text, sizeof text, "%-4s %-6s %-13s %-9s %-21s %-10s %s\n", "L", "T",
                  "blocks x meas", "quantity", "measured +- error", "exact", "diff/error");
    return text;
}

ExactCheck checkAgainstExact(const std::vector<Block>& blocks, double bound) {
    ExactCheck check;
    for (const ReportRow& row : buildRows(blocks)) {
        if (row.field != 0.0) continue;
        char shape[32];
        std::snprintf(shape, sizeof shape, "%d x %lld", row.blocks,
                      static_cast<long long>(std::llround(row.blockLength)));
        // The first line written for a point empties where, so if the energy is passed over, the
        // next figure carries the block counts.
        std::string t = shortTemperature(row.temperature), where = shape;
        const std::string side = lattice(row.size);
        const auto figure = [&](const char* quantity, const std::optional<Estimate>& measured,
                                const std::optional<double>& exact) {
            if (!measured || !exact || !std::isfinite(*exact)) return;
            char value[64], verdict[64];
            ++check.figures;
            if (measured->error && *measured->error > 0.0) {
                const double distance = (measured->value - *exact) / *measured->error;
                // Negating <= makes a NaN distance fail too. With a bound of 3, a distance of
                // -3.00 passes and -3.20 fails.
                const bool beyond = !(std::abs(distance) <= bound);
                check.failed += beyond;
                std::snprintf(value, sizeof value, "%8.5f +- %-9.5f", measured->value,
                              *measured->error);
                std::snprintf(verdict, sizeof verdict, "%+6.2f%s", distance,
                              beyond ? "  FAIL" : "");
            } else {
                ++check.failed;
                std::snprintf(value, sizeof value, "%8.5f +- %-9s", measured->value,
                              measured->error ? "0" : "none");
                std::snprintf(verdict, sizeof verdict, "no error to judge by  FAIL");
            }
            // Appends at the end of the verdict within the room left in the buffer; the note does
            // not change the failure count.
            if (row.shortBlocks)
                std::snprintf(verdict + std::strlen(verdict), sizeof verdict - std::strlen(verdict),
                              "  short blocks");
            char line[256];
            std::snprintf(line, sizeof line, rowFormat, side.c_str(), t.c_str(), where.c_str(),
                          quantity, value, *exact, verdict);
            check.lines += line;
            where.clear();
        };
        figure("energy", row.energy, row.exact.torusEnergy);
        if (yangApplies(row.size, row.temperature))
            figure("|m|", row.magnetization, row.exact.magnetization);
        figure("c", row.specificHeat, row.exact.torusSpecificHeat);
    }
    return check;
}

} // namespace ferokin::report
