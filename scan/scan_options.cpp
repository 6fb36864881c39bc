/*
 * Turns the command line into a ScanCommand, answers the commands that need no scan, and combines
 * the others with the parameters of an earlier plan. The order of calls is readScanCommandLine,
 * then answerScanCommandLine, which gives an exit status when the program is done, then
 * settleParameters. Problems in the command line are not printed where they are found but travel
 * in the command as the Refuse action. Options left out stay unset in the command, which lets
 * settleParameters tell them from options given with the default value.
 */
#include "scan/scan_options.h"

#include <cmath>
#include <string_view>
#include <utility>

#include "formats/parameter_file.h"
#include "scan/number_text.h"

#ifndef FEROKIN_VERSION
#error "FEROKIN_VERSION must be defined by the build (the project's version)"
#endif

namespace ferokin::scan {
namespace {

// Kept apart from the help text because a refused command line prints it alone.
constexpr const char* usageLine = "Usage: ferokin-scan [OPTIONS] DIRECTORY\n";

// The defaults 1.5 J and 3.5 J are text here and are calculated in settleParameters, so the two
// must change together.
constexpr const char* helpBody =
    "Plans a temperature scan of the Ising model from the autocorrelation times\n"
    "expected at each temperature, runs it as independent ferokin chains side by\n"
    "side, merges their records into DIRECTORY/trace.out and DIRECTORY/moments.csv\n"
    "in a fixed order, and runs ferokin-report on them.\n"
    "\n"
    "Options:\n"
    "      --size=L[xM]     the lattice, each side 1 to 100 (32)\n"
    "      --sizes=L1,L2,.. several lattices, one plan each, each in DIRECTORY/L1, ...\n"
    "      --from=T1        the lowest temperature (1.5 J)\n"
    "      --to=T2          the highest temperature (3.5 J)\n"
    "      --points=N       the number of temperatures, denser near Tc (32)\n"
    "      --field=H        the field (0)\n"
    "      --coupling=J     the coupling, a whole number from 1 (1)\n"
    "      --jobs=K         chains run at once (one per processor)\n"
    "      --seed=S         derive every chain's seed from the whole number S\n"
    "                       (drawn at random and kept in plan.txt without it)\n"
    "      --plan-only      plan and write DIRECTORY/jobs.txt, one shell command a\n"
    "                       chain (parallel < jobs.txt), but run nothing\n"
    "      --merge          merge the chains run from jobs.txt and report\n"
    "      --help           print this help and end\n"
    "      --version        print the name and the version and end\n"
    "\n"
    "Run again in the same directory, it goes on with the scan there: finished chains\n"
    "are kept, chains cut short run again from their start. Parameters left out are\n"
    "taken from DIRECTORY/plan.txt; other ones than it holds are refused.\n"
    "\n"
    "Exit status: 0 when the scan is merged and reported, 1 after an error, 2 for a\n"
    "command line that cannot be used, 128+N when signal N stopped it.\n"
    "More in the manual: man 1 ferokin-scan.\n";

enum class Option {
    Size,
    Sizes,
    From,
    To,
    Points,
    Field,
    Coupling,
    Jobs,
    Seed,
    PlanOnly,
    Merge,
    Help,
    Version
};

// Whether value is null decides how the parser treats the option: with a text, it needs a value
// and goes to readValue; with null, "=..." is refused and the parser's own switch handles it.
struct OptionName {
    std::string_view name;
    Option option;
    const char* value; // what the value is, for messages; null: the option takes none
};

// A new option with a value also needs a case in readValue, whose default refuses everything. A
// new one without a value needs a case in the parser, whose default means --merge. The ranges in
// these texts repeat the limits that readValue tests.
constexpr OptionName options[] = {
    {"size", Option::Size, "a lattice size L or LxM, each side 1 to 100"},
    {"sizes", Option::Sizes, "lattice sizes L or LxM separated by commas"},
    // The bounds of ferokin.inp, which each chain's file must keep.
    {"from", Option::From, "a temperature from 0.0001 to 999.9999"},
    {"to", Option::To, "a temperature from 0.0001 to 999.9999"},
    {"points", Option::Points, "a whole number from 1 to 1000"},
    {"field", Option::Field, "a number from -99.9999 to 99.9999"},
    {"coupling", Option::Coupling, "a whole number from 1 to 49"},
    {"jobs", Option::Jobs, "a whole number from 1 to 1024"},
    {"seed", Option::Seed, "a whole number from 0 to 18446744073709551615"},
    {"plan-only", Option::PlanOnly, nullptr},
    {"merge", Option::Merge, nullptr},
    {"help", Option::Help, nullptr},
    {"version", Option::Version, nullptr},
};

std::string quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

ScanCommand refuse(std::string problem) {
    ScanCommand refused;
    refused.action = ScanAction::Refuse;
    refused.problem = std::move(problem);
    return refused;
}

// The option a long name stands for: its full name, or a beginning that fits only one.
// Several that fit are named in `ambiguity`.
const OptionName* findOption(std::string_view name, std::string& ambiguity) {
    const OptionName* found = nullptr;
    std::string fits;
    int count = 0;
    for (const OptionName& candidate : options) {
        // An exact name wins at once, however many others begin with it: "size" is found although
        // "sizes" fits too. "siz" fits both and is ambiguous, while "se" fits seed alone.
        if (candidate.name == name) return &candidate;
        if (candidate.name.starts_with(name)) {
            found = &candidate;
            fits += " '--" + std::string(candidate.name) + "'";
            ++count;
        }
    }
    // Null with an empty ambiguity means that nothing fitted; the caller chooses its message by
    // that.
    if (count > 1) ambiguity = fits;
    return count == 1 ? found : nullptr;
}

// The value is left alone on failure. The cast is exact as long as high fits in an int.
bool readBounded(std::string_view text, std::uint64_t low, std::uint64_t high, int& value) {
    std::uint64_t whole = 0;
    if (!readWholeNumber(text, whole) || whole < low || whole > high) return false;
    value = static_cast<int>(whole);
    return true;
}

// Reads the value of one option into the command; false when it cannot be used.
bool readValue(const OptionName& option, std::string_view value, ScanCommand& command) {
    double real = 0.0;
    int whole = 0;
    switch (option.option) {
    case Option::Size:
    case Option::Sizes: {
        std::vector<LatticeSize> sizes;
        std::string why;
        // Only --sizes passes true here, for a list; sizesListed keeps which of the two was used,
        // since --sizes also changes the directories.
        if (!readLatticeSizes(value, option.option == Option::Sizes, sizes, why)) return false;
        command.sizes = sizes;
        command.sizesListed = option.option == Option::Sizes;
        return true;
    }
    case Option::From:
    case Option::To:
        // The comparisons are negated so that a value that compares false with everything would be
        // refused too.
        if (!readDecimal(value, real) || !(real >= minTemperature) || !(real <= maxTemperature))
            return false;
        (option.option == Option::From ? command.from : command.to) = real;
        return true;
    case Option::Field:
        if (!readDecimal(value, real) || !(std::fabs(real) <= maxFieldMagnitude)) return false;
        command.field = real;
        return true;
    case Option::Points:
        if (!readBounded(value, 1, 1000, whole)) return false;
        command.points = whole;
        return true;
    case Option::Coupling:
        if (!readBounded(value, 1, maxCouplingMagnitude, whole)) return false;
        command.coupling = whole;
        return true;
    case Option::Jobs:
        if (!readBounded(value, 1, 1024, whole)) return false;
        command.jobs = whole;
        return true;
    case Option::Seed: {
        std::uint64_t seed = 0;
        if (!readWholeNumber(value, seed)) return false;
        command.seed = seed;
        return true;
    }
    // Reached only by options that take no value, which the parser does not send here.
    default:
        return false;
    }
}

} // namespace

// Reads from left to right and returns at the first argument it cannot use. An option given twice
// keeps its last value. Conflicts between options and the number of operands are checked after the
// loop, so the order of the arguments does not matter for them.
ScanCommand readScanCommandLine(std::span<const char* const> arguments) {
    ScanCommand command;
    bool sizeGiven = false, sizesGiven = false, planOnly = false, merge = false;
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        const std::string_view argument = arguments[k];
        // A lone "-" counts as an operand, and so does everything after "--", which allows a
        // directory whose name begins with '-'.
        if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
            operands.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (!argument.starts_with("--")) // no short options, as in ferokin
            return refuse("unrecognized option " + quoted(argument));
        const std::string_view body = argument.substr(2);
        const std::size_t equals = body.find('=');
        std::string ambiguity;
        // Without '=', equals is npos and substr gives the whole name.
        const OptionName* option = findOption(body.substr(0, equals), ambiguity);
        if (!option)
            return refuse(ambiguity.empty() ? "unrecognized option " + quoted(argument)
                                            : "option " + quoted(argument) +
                                                  " is ambiguous; possibilities:" + ambiguity);
        const std::string fullName = "--" + std::string(option->name);
        if (!option->value) {
            if (equals != std::string_view::npos)
                return refuse("option " + quoted(fullName) + " doesn't allow an argument");
            switch (option->option) {
            case Option::Help:
                // Returns at once, so later arguments are not read, and a missing directory or an
                // exclusion such as --size with --sizes is not reported. An unusable argument
                // before it has already been refused.
                command.action = ScanAction::Help;
                return command;
            case Option::Version:
                command.action = ScanAction::Version;
                return command;
            case Option::PlanOnly:
                planOnly = true;
                break;
            default:
                merge = true;
                break;
            }
            continue;
        }
        std::string_view value;
        if (equals != std::string_view::npos)
            value = body.substr(equals + 1);
        else if (k + 1 < arguments.size())
            value = arguments[++k];
        else
            return refuse("option " + quoted(fullName) + " requires an argument (" + option->value +
                          ")");
        if (!readValue(*option, value, command))
            return refuse("invalid value " + quoted(value) + " of " + fullName + ": expected " +
                          option->value);
        sizeGiven |= option->option == Option::Size;
        sizesGiven |= option->option == Option::Sizes;
    }
    if (sizeGiven && sizesGiven) return refuse("--size and --sizes exclude each other");
    if (planOnly && merge) return refuse("--plan-only and --merge exclude each other");
    if (operands.empty()) return refuse("missing the directory of the scan");
    if (operands.size() > 1)
        return refuse("extra operand " + quoted(operands[1]) + " (one directory)");
    command.directory = operands.front();
    command.action = planOnly ? ScanAction::PlanOnly : merge ? ScanAction::Merge : ScanAction::Run;
    return command;
}

// A status means that the program should end with it; nullopt means that there is a scan to plan,
// run or merge. Help and version go to out, a refusal to err with status 2.
std::optional<int> answerScanCommandLine(const ScanCommand& command, std::FILE* out,
                                         std::FILE* err) {
    switch (command.action) {
    case ScanAction::Help:
        std::fputs(usageLine, out);
        std::fputs(helpBody, out);
        return 0;
    case ScanAction::Version:
        std::fputs("ferokin-scan " FEROKIN_VERSION "\n", out);
        return 0;
    case ScanAction::Refuse:
        std::fprintf(err, "ferokin-scan: %s\n", command.problem.c_str());
        std::fputs(usageLine, err);
        std::fputs("Try 'ferokin-scan --help' for more information.\n", err);
        return 2;
    default:
        return std::nullopt;
    }
}

// Starts from the recorded parameters, or from the defaults when recorded is null, and lays the
// given options over them. With a recorded plan, options may repeat its values but not change
// them. The caller's parameters are written only on success. The number of jobs is not compared,
// so it may differ from run to run.
bool settleParameters(const ScanCommand& command, const ScanParameters* recorded,
                      std::uint64_t freshSeed, ScanParameters& parameters, std::string& error) {
    ScanParameters settled = recorded ? *recorded : ScanParameters{};
    std::string differences;
    // Handles one option: nothing when it is not given, a note in differences when it contradicts
    // the recorded plan. The notes are collected so that one message names every contradiction.
    // The note must be made before the assignment, which overwrites the recorded value it shows.
    const auto take = [&](const auto& given, auto& field, const std::string& option,
                          const auto& show) {
        if (!given) return;
        if (recorded && !(*given == field))
            differences += "; " + option + " " + show(field) + ", not " + show(*given);
        field = *given;
    };
    const auto number = [](double value) { return formatNumber(value); };
    const auto whole = [](auto value) { return std::to_string(value); };
    if (command.sizes) {
        const std::string recordedOption = settled.sizeDirectories ? "--sizes" : "--size";
        const std::string givenOption = command.sizesListed ? "--sizes" : "--size";
        // The sizes and the way they were given are compared together, because --size=32 and
        // --sizes=32 name the same lattice but not the same directories.
        if (recorded &&
            (*command.sizes != settled.sizes || command.sizesListed != settled.sizeDirectories))
            differences += "; " + recordedOption + " " + formatLatticeSizes(settled.sizes) +
                           ", not " + givenOption + " " + formatLatticeSizes(*command.sizes);
        settled.sizes = *command.sizes;
        settled.sizeDirectories = command.sizesListed;
    }
    take(command.coupling, settled.coupling, "--coupling", whole);
    // Must come after the coupling is taken and before --from and --to are: a coupling of 2 gives
    // the range 3 to 7, and a bound given on the command line then replaces its default. The fresh
    // seed likewise holds only until --seed is taken.
    if (!recorded) {
        // The default range lies around Tc, which moves with J.
        settled.from = 1.5 * settled.coupling;
        settled.to = 3.5 * settled.coupling;
        settled.seed = freshSeed;
    }
    take(command.from, settled.from, "--from", number);
    take(command.to, settled.to, "--to", number);
    take(command.points, settled.points, "--points", whole);
    take(command.field, settled.field, "--field", number);
    take(command.seed, settled.seed, "--seed", whole);
    if (!differences.empty()) {
        // Each note begins with "; ", so substr(2) drops the first separator.
        error = "the scan in " + command.directory + " was planned with other parameters (" +
                command.directory + "/plan.txt): " + differences.substr(2) +
                "; give the same ones to go on with it (those left out are taken from the "
                "plan), or another directory for a new scan";
        return false;
    }
    // Checked on the combined values, since one bound may be a default: --from=4 alone with a
    // coupling of 1 meets the default 3.5 and is refused.
    if (settled.from > settled.to) {
        error = "--from " + number(settled.from) + " is above --to " + number(settled.to);
        return false;
    }
    // One point and equal bounds must come together. Two bounds cannot both be met by a single
    // temperature, and several points between equal bounds would all be the same one.
    if ((settled.points == 1) != (settled.from == settled.to)) {
        error = settled.points == 1
                    ? "one temperature (--points 1) needs --from and --to alike, not " +
                          number(settled.from) + " and " + number(settled.to)
                    : "--from and --to are both " + number(settled.from) +
                          ": one temperature, --points 1, not " + whole(settled.points);
        return false;
    }
    parameters = settled;
    return true;
}

} // namespace ferokin::scan
