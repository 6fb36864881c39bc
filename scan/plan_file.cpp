/*
 * Writes the plan file and reads its parameters back. The text has three parts: a first line with
 * the planner's version, one "name value" line for each parameter, and a table after an empty
 * line. The reader compares the first line exactly, takes the parameters through a map from name
 * to reading function, and stops at the empty line. A parameter added to the writer therefore
 * needs an entry in that map too, or its line is refused.
 */
#include "scan/plan_file.h"

#include <cstdio>
#include <functional>
#include <map>

#include "scan/number_text.h"
#include "scan/temperature_grid.h"

namespace ferokin::scan {
namespace {

const std::string firstLine = "ferokin-scan plan " + std::to_string(plannerVersion);

// Text beyond 255 characters is cut off by snprintf, so a row must stay shorter to keep its line
// end.
std::string tableLine(const char* format, auto... values) {
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

} // namespace

std::string formatPlanFile(const ScanParameters& parameters, const ScanPlan& plan) {
    std::string text = firstLine + "\n";
    text += "sizes " + formatLatticeSizes(parameters.sizes) + "\n";
    text += std::string("size-directories ") + (parameters.sizeDirectories ? "yes" : "no") + "\n";
    // Numbers are written with formatNumber so that they read back as exactly the same doubles;
    // rounding here would make a later run with the same options look like a different scan.
    text += "from " + formatNumber(parameters.from) + "\n";
    text += "to " + formatNumber(parameters.to) + "\n";
    text += "points " + std::to_string(parameters.points) + "\n";
    text += "field " + formatNumber(parameters.field) + "\n";
    text += "coupling " + std::to_string(parameters.coupling) + "\n";
    text += "seed " + std::to_string(parameters.seed) + "\n";
    // The "\n" at the start makes the empty line at which readPlanFile stops, so the table can
    // change without affecting what is read back.
    text += "\n# The chains planned from the lines above, for reading (times in MCS):\n";
    text += tableLine("# %-7s %-20s %-7s %3s %9s %8s %13s %14s %14s\n", "size", "chain", "T", "m0",
                      "tau(|m|)", "tau(e)", "equilibration", "blocks x MCS", "attempts");
    for (const SizePlan& size : plan.sizes) {
        for (const ChainPlan& chain : size.chains) {
            // Held in a variable because the row is given its c_str(), which must stay valid
            // during the call.
            const std::string blocks =
                std::to_string(chain.blocks) + " x " + std::to_string(chain.blockMcs);
            text += tableLine("  %-7s %-20s %-7s %3s %9.1f %8.1f %13d %14s %14lld\n",
                              formatLatticeSize(size.size).c_str(), chain.name.c_str(),
                              formatTemperature(chain.temperature).c_str(),
                              formatNumber(chain.initialMagnetization).c_str(),
                              chain.expected.absMagnetization, chain.expected.energy,
                              chain.equilibrationMcs, blocks.c_str(),
                              static_cast<long long>(chainAttempts(chain, size.size)));
        }
    }
    return text;
}

// Values are gathered in a local ScanParameters and copied out only at the end, so the caller's
// parameters stay as they were after any failure. The lines may come in any order, but each name
// must come exactly once.
bool readPlanFile(std::string_view text, ScanParameters& parameters, std::string& error) {
    ScanParameters read;
    std::uint64_t whole = 0;
    const auto readInt = [&](std::string_view value, int& out) {
        // The limit of 1000000000 keeps the cast to int from overflowing.
        if (!readWholeNumber(value, whole) || whole > 1000000000u) return false;
        out = static_cast<int>(whole);
        return true;
    };
    const std::map<std::string, std::function<bool(std::string_view, std::string&)>> fields = {
        {"sizes", [&](std::string_view value,
                      std::string& why) { return readLatticeSizes(value, true, read.sizes, why); }},
        {"size-directories",
         [&](std::string_view value, std::string&) {
             read.sizeDirectories = value == "yes";
             return value == "yes" || value == "no";
         }},
        {"from",
         [&](std::string_view value, std::string&) { return readDecimal(value, read.from); }},
        {"to", [&](std::string_view value, std::string&) { return readDecimal(value, read.to); }},
        {"points",
         [&](std::string_view value, std::string&) { return readInt(value, read.points); }},
        {"field",
         [&](std::string_view value, std::string&) { return readDecimal(value, read.field); }},
        {"coupling",
         [&](std::string_view value, std::string&) { return readInt(value, read.coupling); }},
        {"seed",
         [&](std::string_view value, std::string&) { return readWholeNumber(value, read.seed); }},
    };
    std::map<std::string, bool> seen;
    const std::string_view first = text.substr(0, text.find('\n'));
    if (first != firstLine) {
        error = "line 1: expected '" + firstLine + "', found '" + std::string(first) + "'" +
                (first.starts_with("ferokin-scan plan ")
                     ? " (planned by another version of ferokin-scan, whose chains this one "
                       "would plan otherwise)"
                     : "");
        return false;
    }
    int lineNumber = 1;
    // Continues after the line end of the first line. When there is none, start lies past the
    // text, the loop does not run, and the check for missing lines reports the error.
    std::size_t start = first.size() + 1;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (line.empty()) break; // the table for reading follows
        const std::size_t space = line.find(' ');
        const std::string name(line.substr(0, space));
        const auto field = fields.find(name);
        // The order of the tests matters: seen[name] is looked up only for a known name, and a
        // line without a space never reaches the substr that takes its value. A second "seed 5" is
        // refused because the first one set seen.
        if (space == std::string_view::npos || field == fields.end() || seen[name]) {
            error = where +
                    "expected one of sizes, size-directories, from, to, points, field, "
                    "coupling, seed (each once) and its value, found '" +
                    std::string(line) + "'";
            return false;
        }
        seen[name] = true;
        std::string why;
        // The value is all that follows the first space, so "points 32 " hands "32 " to readInt,
        // which refuses the trailing blank.
        if (!field->second(line.substr(space + 1), why)) {
            error = where + "the value of " + name + " cannot be read, found '" +
                    std::string(line.substr(space + 1)) + "'" + (why.empty() ? "" : ": " + why);
            return false;
        }
    }
    // The map is sorted by name, so of several missing lines the alphabetically first is reported:
    // coupling before seed.
    for (const auto& field : fields) {
        if (!seen[field.first]) {
            error = "the line of " + field.first + " is missing";
            return false;
        }
    }
    parameters = read;
    return true;
}

} // namespace ferokin::scan
