/*
 * Checks how a list of arguments becomes a CommandLine, and what settling that CommandLine prints,
 * returns and does to the working directory. The reading tests call readCommandLine or
 * readSeedOption and compare the fields of the result, so they print nothing and enter no
 * directory. The settling tests go through settle, which hands the read command line to
 * settleCommandLine with two temporary streams and collects their text beside the status. Settling
 * a directory changes the working directory of the whole test process, so the last test sets up
 * its own first.
 */
#include "control/command_line.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "test_support.h"

namespace ferokin {
namespace {

// The defaults describe a plain run without directory or seed, so a row gives only what departs
// from them. The rows start at the first real argument, without a program name.
struct CommandCase {
    std::vector<const char*> arguments;
    CommandAction action = CommandAction::Run;
    const char* directory = nullptr;
    // Empty means that no seed was given, which is not the same as seed 0.
    std::optional<std::uint64_t> seed = std::nullopt;
    const char* problem = ""; // for Refuse: a part of the message
};

TEST(CommandLine, ReadsOptionsAndTheDirectoryAsGnuProgramsDo) {
    // Some rows fix an order of judgement. With "a", "b", "--help" the help wins, so a second
    // operand may be refused only once the options after it are read; with two seeds the last one
    // counts. 18446744073709551615 is the largest 64-bit value, and one more must be refused, not
    // wrapped round to 0.
    const CommandCase cases[] = {
        {{}},
        {{"runs"}, CommandAction::Run, "runs"},
        {{"--seed", "42"}, CommandAction::Run, nullptr, 42},
        {{"--seed=42", "runs"}, CommandAction::Run, "runs", 42},
        {{"runs", "--se", "7"}, CommandAction::Run, "runs", 7},
        {{"--seed=18446744073709551615"}, CommandAction::Run, nullptr, UINT64_MAX},
        {{"--seed=1", "--seed=2"}, CommandAction::Run, nullptr, 2},
        {{"--", "--help"}, CommandAction::Run, "--help"},
        {{"-"}, CommandAction::Run, "-"},
        {{"--help"}, CommandAction::Help},
        {{"--h"}, CommandAction::Help},
        {{"--version", "--help"}, CommandAction::Version},
        {{"a", "b", "--help"}, CommandAction::Help},
        {{"a", "b"}, CommandAction::Refuse, nullptr, {}, "extra operand 'b'"},
        {{"--", "a", "b"}, CommandAction::Refuse, nullptr, {}, "extra operand 'b'"},
        {{"--colour"}, CommandAction::Refuse, nullptr, {}, "unrecognized option '--colour'"},
        {{"-h"}, CommandAction::Refuse, nullptr, {}, "unrecognized option '-h'"},
        {{"--help=yes"}, CommandAction::Refuse, nullptr, {}, "'--help' doesn't allow an argument"},
        {{"--seed"}, CommandAction::Refuse, nullptr, {}, "'--seed' requires an argument"},
        {{"--seed=-1"}, CommandAction::Refuse, nullptr, {}, "invalid seed '-1'"},
        {{"--seed=2.5"}, CommandAction::Refuse, nullptr, {}, "invalid seed '2.5'"},
        {{"--seed="}, CommandAction::Refuse, nullptr, {}, "invalid seed ''"},
        {{"--seed=18446744073709551616"}, CommandAction::Refuse, nullptr, {}, "invalid seed"},
    };
    for (const CommandCase& c : cases) {
        std::string shown;
        for (const char* argument : c.arguments)
            shown += std::string(" ") + argument;
        SCOPED_TRACE("ferokin" + shown);
        const CommandLine command = readCommandLine(c.arguments);
        EXPECT_EQ(command.action, c.action);
        if (c.action == CommandAction::Refuse) {
            EXPECT_NE(command.problem.find(c.problem), std::string::npos) << command.problem;
            // Settling prints the problem as a single line before the usage, so it may not contain
            // a line break of its own.
            EXPECT_EQ(command.problem.find('\n'), std::string::npos);
            continue;
        }
        // For help and version the action alone is compared.
        if (c.action != CommandAction::Run) continue;
        // A null pointer stands for no directory; both sides turn it into empty text so that
        // EXPECT_STREQ compares like with like.
        EXPECT_STREQ(command.directory ? command.directory : "", c.directory ? c.directory : "");
        EXPECT_EQ(command.seed, c.seed);
    }
}

// --no-window and --chain N go with any other option, and a chain is a whole number
// as a seed is.
TEST(CommandLine, ReadsTheWindowlessAndChainOptions) {
    // Mixes both ways of giving a value, joined by "=" and as the next argument, with the
    // directory standing between options.
    const std::vector<const char*> both = {"--no-window", "runs", "--chain=12", "--seed", "3"};
    const CommandLine command = readCommandLine(both);
    EXPECT_EQ(command.action, CommandAction::Run);
    EXPECT_TRUE(command.noWindow);
    EXPECT_EQ(command.chain, 12u);
    EXPECT_EQ(command.seed, 3u);
    EXPECT_STREQ(command.directory, "runs");
    EXPECT_FALSE(readCommandLine(std::vector<const char*>{"runs"}).noWindow);
    const struct {
        std::vector<const char*> arguments;
        const char* problem;
    } refused[] = {
        {{"--no-window=1"}, "option '--no-window' doesn't allow an argument"},
        {{"--chain"}, "option '--chain' requires an argument (a whole number)"},
        {{"--chain=-2"}, "invalid chain '-2': the chain is a whole number from 0 to"},
    };
    for (const auto& c : refused) {
        const CommandLine r = readCommandLine(c.arguments);
        EXPECT_EQ(r.action, CommandAction::Refuse) << c.arguments[0];
        // rfind from position 0 can match only at the start, so 0 means that the message begins
        // with the expected text.
        EXPECT_EQ(r.problem.rfind(c.problem, 0), 0u) << r.problem;
    }
}

// The page's seed field is read by readSeedOption: what it takes and how it refuses
// must be what --seed does, or one seed would run in one build and not the other.
TEST(CommandLine, ASeedAloneIsReadAsTheOptionReadsIt) {
    for (const char* value : {"0", "42", "007", "18446744073709551615", "18446744073709551616", "",
                              "-1", "+1", " 1", "1 ", "1e3", "0x10", "2.5", "seven", "--help"}) {
        SCOPED_TRACE(std::string("'") + value + "'");
        const CommandLine alone = readSeedOption(value);
        // The value is an argument of its own, so "--help" here follows --seed as its value and
        // both readers must treat it alike.
        const std::vector<const char*> arguments = {"--seed", value};
        const CommandLine option = readCommandLine(arguments);
        EXPECT_EQ(alone.action, option.action);
        EXPECT_EQ(alone.seed, option.seed);
        EXPECT_EQ(alone.problem, option.problem);
        EXPECT_EQ(alone.directory, nullptr);
    }
    // The loop shows only that the two readers agree; these lines fix the results themselves.
    // Leading zeros are accepted, a leading space is not, though strtoull would skip it.
    EXPECT_EQ(readSeedOption("007").seed, 7u);
    EXPECT_EQ(readSeedOption("18446744073709551615").seed, UINT64_MAX);
    EXPECT_EQ(readSeedOption(" 1").problem,
              "invalid seed ' 1': the seed is a whole number from 0 to 18446744073709551615");
}

// What settleCommandLine printed to each stream, and the status it returned.
struct Settled {
    // Empty when the program is to go on, as after entering a directory; otherwise the exit
    // status.
    std::optional<int> status;
    std::string out, err;
};

// Closes the stream, which the caller may not use again; a file from tmpfile is deleted with that.
// The rewind is also what allows reading after writing on one stream.
std::string contents(std::FILE* stream) {
    std::rewind(stream);
    std::string text;
    // An int holds EOF apart from every character value.
    for (int c; (c = std::fgetc(stream)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(stream);
    return text;
}

Settled settle(const std::vector<const char*>& arguments) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Settled settled;
    settled.status = settleCommandLine(readCommandLine(arguments), out, err);
    settled.out = contents(out);
    settled.err = contents(err);
    return settled;
}

TEST(CommandLine, HelpAndVersionGoToStandardOutputAndEndWithZero) {
    const Settled help = settle({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: ferokin [OPTIONS] [DIRECTORY]\n", 0), 0u) << help.out;
    for (const char* part :
         {"ferokin.inp", "trace.out", "moments.csv", "--seed", "SPACE", "Exit status"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    EXPECT_EQ(help.err, "");

    const Settled version = settle({"--version"});
    EXPECT_EQ(version.status, 0);
    // Only the name is compared, so a new version number does not break the test.
    EXPECT_EQ(version.out.rfind("ferokin ", 0), 0u) << version.out;
    EXPECT_EQ(version.err, "");
}

TEST(CommandLine, ARefusalIsOneLineAndTheUsageOnStandardErrorWithTwo) {
    const Settled refused = settle({"--frobnicate"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err.rfind("ferokin: unrecognized option '--frobnicate'\n"
                                "Usage: ferokin [OPTIONS] [DIRECTORY]\n",
                                0),
              0u)
        << refused.err;
}

TEST(CommandLine, TheDirectoryIsEnteredOrNamedInTheMessage) {
    const TemporaryDirectory directory;
    // Declared after the temporary directory and therefore destroyed before it, while that
    // directory still exists.
    const WorkingDirectory restore(directory.path());
    std::filesystem::create_directory("runs");
    const Settled entered = settle({"runs"});
    EXPECT_EQ(entered.status, std::nullopt);
    // Only the last component is compared, since the full path may differ where the temporary
    // directory is reached through a link.
    EXPECT_EQ(std::filesystem::current_path().filename(), "runs");

    // The search starts inside "runs", entered just above and empty. The status is 1, unlike the 2
    // of a command line that cannot be read.
    const Settled missing = settle({"nowhere"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "ferokin: cannot enter the directory 'nowhere': " +
                               std::string(std::strerror(ENOENT)) + "\n");
}

} // namespace
} // namespace ferokin
