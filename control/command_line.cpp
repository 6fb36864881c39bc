/*
 * Turns the program's arguments into one CommandLine value, then carries out whatever that value
 * asks for before the simulation starts. Reading touches neither files nor streams:
 * readCommandLine walks the arguments once, looks names up in the option table and hands values to
 * the number parser, and a fault comes back as an ordinary result with the action Refuse.
 * settleCommandLine then prints, or changes the process's working directory, so it has to run
 * before relative paths such as ferokin.inp are opened. The seed takes the same path through
 * readSeedOption whether it comes from an argument or from another caller.
 */
#include "control/command_line.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>
#include <utility>

#ifndef FEROKIN_VERSION
#error "FEROKIN_VERSION must be defined by the build (the project's version)"
#endif

namespace ferokin {
namespace {

constexpr const char* usageLine = "Usage: ferokin [OPTIONS] [DIRECTORY]\n";

constexpr const char* helpBody =
    "Simulates the two-dimensional Ising model by heat-bath Monte Carlo and shows\n"
    "it live in a 640 x 480 window.\n"
    "\n"
    "It works in DIRECTORY, or without one in the current directory: it reads the\n"
    "parameters from ferokin.inp there, writes one line of results per run to\n"
    "trace.out and a row of the run's moments to moments.csv, and saves the screen\n"
    "as ferokin-NNN.png on F12 or PrintScreen.\n"
    "\n"
    "Options:\n"
    "      --seed=N     seed the random numbers from the whole number N (0 to\n"
    "                   18446744073709551615) instead of the clock: the same N and\n"
    "                   the same ferokin.inp give the same run, in batch mode, or\n"
    "                   in the menu with the same keys in the same order\n"
    "      --no-window  run without a window, for batch files only (mode AUT): no\n"
    "                   keys, as fast as the machine goes\n"
    "      --chain=N    number the runs' rows in moments.csv as chain N (a whole\n"
    "                   number; 0 without it), as ferokin-scan does\n"
    "      --help       print this help and end\n"
    "      --version    print the name and the version and end\n"
    "\n"
    "ferokin.inp, six lines: 1: L M (1 to 100)  2: J  3: m0  4: T H\n"
    "  5: run length, equilibration length, measurements per MCS\n"
    "  6: AUT for batch mode (each further line \"T H run-length equilibration\"\n"
    "     is one run; \"-1 0 0 0\" ends), anything else for the menu.\n"
    "  Values are separated by blanks or a comma: a decimal needs a point.\n"
    "\n"
    "Keys in the menu: r run, c clear the statistics, x end, 1 to 4 the analysis\n"
    "  screens; t/T, h/H, s/S, d/D lower/raise temperature, field, run length,\n"
    "  equilibration length.\n"
    "During a run: n next, m or x back to the menu, c clear, t/T h/H as in the menu.\n"
    "In the analysis screens SPACE returns to the menu.\n"
    "\n"
    "Exit status: 0 for an orderly end, 1 after an error (a file that cannot be\n"
    "read or written, a value that cannot be read, a directory that cannot be\n"
    "entered, no display), 2 for a command line that cannot be used, 128 + N when\n"
    "signal N ended it (SIGINT, SIGTERM, SIGHUP: the run's record written).\n"
    "More in the manual: man 6 ferokin.\n";

// Shared by the messages for the seed and the chain; the upper end is the largest std::uint64_t,
// so it has to change together with the type parseWholeNumber returns.
constexpr std::string_view seedRange = "a whole number from 0 to 18446744073709551615";

enum class Option { Help, Version, Seed, NoWindow, Chain };

struct OptionName {
    std::string_view name;
    Option option;
    bool takesValue;
};

// The five names start with different letters, so one letter is enough today: "--s" is --seed. A
// new name that shares a beginning with one of these makes the shared short forms ambiguous, and
// they are then refused.
constexpr OptionName options[] = {
    {"help", Option::Help, false},  {"version", Option::Version, false},
    {"seed", Option::Seed, true},   {"no-window", Option::NoWindow, false},
    {"chain", Option::Chain, true},
};

// The option a long name stands for: its full name or a beginning that fits only one.
const OptionName* findOption(std::string_view name) {
    const OptionName* found = nullptr;
    int fits = 0;
    for (const OptionName& candidate : options) {
        // A full name wins at once, even if a longer name in the table begins with it.
        if (candidate.name == name) return &candidate;
        if (candidate.name.starts_with(name)) {
            found = &candidate;
            ++fits;
        }
    }
    // No fit and several fits give the same null, so the caller reports both as unrecognized. An
    // empty name, as in "--=5", fits all five and ends here too.
    return fits == 1 ? found : nullptr;
}

// Digits only: a sign or blanks would make one seed readable in several ways.
std::optional<std::uint64_t> parseWholeNumber(std::string_view text) {
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Overflow sets `problem`: 18446744073709551616 is refused, not wrapped to 0. Text left over
    // shows in `end`: for "12x" it stops at the x.
    if (problem != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Starts from a fresh CommandLine, so a refusal carries nothing of the options and directory read
// before it.
CommandLine refuse(std::string problem) {
    CommandLine refused;
    refused.action = CommandAction::Refuse;
    refused.problem = std::move(problem);
    return refused;
}

std::string quotedArgument(std::string_view text) {
    return "'" + std::string(text) + "'";
}

} // namespace

CommandLine readCommandLine(std::span<const char* const> arguments) {
    CommandLine command;
    const char* extraOperand = nullptr;
    // The first operand becomes the directory, the second is kept for the message after the loop,
    // and further ones are dropped. The pointer is stored, not the text, so the argument strings
    // must outlive the returned CommandLine.
    const auto addOperand = [&](const char* operand) {
        if (!command.directory)
            command.directory = operand;
        else if (!extraOperand)
            extraOperand = operand;
    };
    bool optionsEnded = false;
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        const std::string_view argument = arguments[k];
        if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
            addOperand(arguments[k]);
            continue;
        }
        // Only the first "--" is swallowed; after it the test above takes everything as an
        // operand, a second "--" included.
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (!argument.starts_with("--")) // no short options: none is needed often enough
            return refuse("unrecognized option " + quotedArgument(argument));
        const std::string_view body = argument.substr(2);
        // Without "=" this is npos, and substr then yields the whole body as the name.
        const std::size_t equals = body.find('=');
        const std::string_view name = body.substr(0, equals);
        const OptionName* option = findOption(name);
        if (!option) return refuse("unrecognized option " + quotedArgument(argument));
        // Messages name the option in full even when it was shortened: "--no=1" is answered with
        // '--no-window'.
        const std::string fullName = "--" + std::string(option->name);
        if (!option->takesValue) {
            if (equals != std::string_view::npos)
                return refuse("option " + quotedArgument(fullName) + " doesn't allow an argument");
            if (option->option == Option::NoWindow) {
                command.noWindow = true;
                continue;
            }
            command.action =
                option->option == Option::Help ? CommandAction::Help : CommandAction::Version;
            return command;
        }
        const std::string_view range =
            option->option == Option::Seed ? seedRange : std::string_view("a whole number");
        std::string_view value;
        // "--seed=" supplies an empty value, which the parser refuses; the next argument isn't
        // tried instead.
        if (equals != std::string_view::npos) {
            value = body.substr(equals + 1);
        } else if (k + 1 < arguments.size()) {
            // Takes the next argument whatever it looks like, and the increment keeps the loop
            // from reading it again: in "--seed --help" the seed is "--help", which is refused.
            value = arguments[++k];
        } else {
            return refuse("option " + quotedArgument(fullName) + " requires an argument (" +
                          std::string(range) + ")");
        }
        if (option->option == Option::Chain) {
            const std::optional<std::uint64_t> chain = parseWholeNumber(value);
            if (!chain)
                return refuse("invalid chain " + quotedArgument(value) + ": the chain is " +
                              std::string(seedRange));
            command.chain = *chain;
            continue;
        }
        // Only --seed gets this far, so another option with a value needs its own branch above.
        // Just the seed is copied, since assigning the whole result would wipe the directory and
        // options already read. A repeated --seed replaces the earlier one.
        const CommandLine seeded = readSeedOption(value);
        if (seeded.action == CommandAction::Refuse) return seeded;
        command.seed = seeded.seed;
    }
    if (extraOperand)
        return refuse("extra operand " + quotedArgument(extraOperand) + " (one directory at most)");
    return command;
}

CommandLine readSeedOption(std::string_view value) {
    const std::optional<std::uint64_t> seed = parseWholeNumber(value);
    if (!seed)
        return refuse("invalid seed " + quotedArgument(value) + ": the seed is " +
                      std::string(seedRange));
    CommandLine command;
    command.seed = seed;
    return command;
}

std::optional<int> settleCommandLine(const CommandLine& command, std::FILE* out, std::FILE* err) {
    switch (command.action) {
    case CommandAction::Help:
        std::fputs(usageLine, out);
        std::fputs(helpBody, out);
        return 0;
    case CommandAction::Version:
        std::fputs("ferokin " FEROKIN_VERSION "\n", out);
        return 0;
    case CommandAction::Refuse:
        std::fprintf(err, "ferokin: %s\n", command.problem.c_str());
        std::fputs(usageLine, err);
        std::fputs("Try 'ferokin --help' for more information.\n", err);
        return 2;
    // The one action that goes on to the directory step; the others return with the working
    // directory unchanged.
    case CommandAction::Run:
        break;
    }
    // Entering the directory makes every file the program reads and writes (the
    // parameters, the results, the saved screens) its own, as if started there.
    if (command.directory && chdir(command.directory) != 0) {
        std::fprintf(err, "ferokin: cannot enter the directory '%s': %s\n", command.directory,
                     std::strerror(errno));
        return 1;
    }
    // Empty means go on, which is different from status 0, where the program ends successfully.
    return std::nullopt;
}

} // namespace ferokin
