/*
 * Builds, as strings, the input files and shell commands of a scan; nothing here touches the disk.
 * A chain's input and the merged header share headerLines(), so both begin with the same five
 * lines, and differ in the run they name and in the mode after it. checkChain() compares a chain's
 * input as a whole, so any change to its wording makes finished chains look unfinished.
 */
#include "scan/chain_files.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "scan/number_text.h"
#include "scan/temperature_grid.h"

namespace ferokin::scan {
namespace {

// A value and its remark, the remark in a column of its own as the examples write it.
std::string commented(const std::string& values, const std::string& remark) {
    // The remark starts after column 24, or one space after longer values: "8 8" is padded from 3
    // to 24 characters, while 30 characters become 31. The resize never shortens the values.
    std::string line = values;
    line.resize(std::max<std::size_t>(line.size() + 1, 24), ' ');
    return line + remark + "\n";
}

std::string headerLines(const ChainPlan& chain, LatticeSize size, int coupling, double field,
                        int runMcs, const std::string& runRemark) {
    const std::string lattice = std::to_string(size.width) + " " + std::to_string(size.height);
    // The lines are read by position, so their order is fixed. Any initial magnetization other
    // than exactly 1.0 is remarked as random.
    return commented(lattice, "lattice width L and height M") +
           commented(std::to_string(coupling), "coupling J") +
           commented(formatNumber(chain.initialMagnetization),
                     chain.initialMagnetization == 1.0 ? "initial magnetization m0: ordered"
                                                       : "initial magnetization m0: random") +
           commented(formatTemperature(chain.temperature) + " " + formatNumber(field),
                     "temperature T and field H") +
           commented(std::to_string(runMcs) + " 0 " + std::to_string(measurementsPerMcs),
                     runRemark);
}

} // namespace

std::string formatChainInput(const ChainPlan& chain, LatticeSize size, int coupling, double field) {
    std::string text = headerLines(chain, size, coupling, field, chain.equilibrationMcs,
                                   "the equilibration (MCS), 0, measurements per MCS: "
                                   "ferokin-scan drops its record");
    text += commented("AUT", "batch mode: one block a line, the lattice carried on");
    // The temperature goes through the same formatting as in the header, so equilibration and
    // blocks run at the same value. One line serves for all blocks: three blocks give 5 header
    // lines, AUT, 3 equal lines and the end mark.
    const std::string block = formatTemperature(chain.temperature) + " " + formatNumber(field) +
                              " " + std::to_string(chain.blockMcs) + " 0";
    for (int k = 0; k < chain.blocks; ++k)
        text += block + "\n";
    text += "-1 0 0 0\n";
    return text;
}

std::string formatMergedHeader(const SizePlan& plan, int coupling, double field) {
    // The plan needs at least one chain, since front() of an empty vector is undefined.
    const ChainPlan& first = plan.chains.front();
    std::string text = headerLines(first, plan.size, coupling, field, first.blockMcs,
                                   "a block at the first temperature; each chain's own file "
                                   "is in chains/");
    text += commented("MAN", "not a batch file: trace.out here is merged by ferokin-scan");
    return text;
}

std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one
        // added and a new quote opened: it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string formatJobLine(const std::string& ferokin, const std::string& directory,
                          const ChainPlan& chain) {
    // A failed cd skips the whole group, so no file is written elsewhere. The old status goes
    // first, lest an interrupted run keep an earlier 0, and the semicolon before echo records a
    // failure too.
    return "cd " + shellQuoted(directory) + " && { rm -f " + statusFileName + "; " +
           shellQuoted(ferokin) + " --no-window --seed " + std::to_string(chain.seed) +
           " --chain " + std::to_string(chain.number) + " . >" + logFileName + " 2>&1; echo $? >" +
           statusFileName + "; }";
}

} // namespace ferokin::scan
