#pragma once
// The command line, ferokin [OPTIONS] [DIRECTORY], read as GNU programs read theirs:
// options and the directory in any order, "--" ends the options, a long option may be
// shortened as long as it stays unambiguous, and its value may follow after "=" or as
// the next argument.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ferokin {

enum class CommandAction {
    Run,     // start the program
    Help,    // --help
    Version, // --version
    Refuse,  // the command line cannot be used: `problem` says why
};

struct CommandLine {
    CommandAction action = CommandAction::Run;
    const char* directory = nullptr;   // where to work; null: the current directory
    std::optional<std::uint64_t> seed; // --seed N
    bool noWindow = false;             // --no-window: batch files only, nothing shown
    std::uint64_t chain = 0;           // --chain N: recorded with each run's moments
    std::string problem;               // for Refuse: one line, without the program's name
};

// Reads the arguments that follow the program's name. The first --help, --version or
// faulty option decides, as it comes; a second directory is refused once all options
// have been read, so that "ferokin a b --help" still helps.
CommandLine readCommandLine(std::span<const char* const> arguments);

// Reads `value` as --seed takes it, digits only, up to 18446744073709551615: the
// command line "--seed VALUE" alone, with the seed or, refused, the problem in the
// words the command line uses. The page reads its seed field through it, so that the
// two builds accept the same seeds.
CommandLine readSeedOption(std::string_view value);

// Does what the command line asks before the program starts: prints the help or the
// version to `out` (status 0), the problem and the usage to `err` (status 2), or
// enters the directory, with a message to `err` (status 1) when it cannot. Returns
// the exit status when the program ends here, nothing when it goes on.
std::optional<int> settleCommandLine(const CommandLine& command, std::FILE* out, std::FILE* err);

} // namespace ferokin
