// ferokin-scan's command line, and the parameters it settles on with and without a
// plan already in the directory.
#include <gtest/gtest.h>

#include <vector>

#include "scan/scan_options.h"

namespace ferokin::scan {
namespace {

// Checks how command lines become a ScanCommand and how that command, with or without a recorded
// plan, becomes the ScanParameters of a scan. Both stages are driven from plain argument lists
// that leave out the program's name: read() does the parsing alone, and settled() passes its
// result on to settleParameters. The tests are mostly tables of arguments beside the outcome
// expected. Messages are compared by their beginning only, so an entry may stop before the message
// does.
ScanCommand read(std::vector<const char*> arguments) {
    return readScanCommandLine(arguments);
}

TEST(ScanCommandLine, ReadsOptionsAsGnuProgramsDo) {
    // One line mixes the accepted forms: values after a blank or an equals sign, names cut to an
    // unambiguous beginning (--poi, --coup), and the directory standing among the options. The
    // -0.5 after --field must be taken as its value although it starts with a dash.
    const ScanCommand command =
        read({"--seed", "5", "--sizes=16,32x8", "runs", "--poi", "8", "--from=1.25", "--to", "3",
              "--field", "-0.5", "--coup=2", "--jobs", "3"});
    ASSERT_EQ(command.action, ScanAction::Run) << command.problem;
    EXPECT_EQ(command.directory, "runs");
    EXPECT_EQ(command.seed, 5u);
    // ASSERT rather than EXPECT, because the next check dereferences sizes and must not be reached
    // when it is empty.
    ASSERT_TRUE(command.sizes);
    // A lone L means a square, so 16 gives 16 x 16, while 32x8 keeps width before height.
    EXPECT_EQ(*command.sizes, (std::vector<LatticeSize>{{16, 16}, {32, 8}}));
    EXPECT_TRUE(command.sizesListed);
    EXPECT_EQ(command.points, 8);
    EXPECT_EQ(command.from, 1.25);
    EXPECT_EQ(command.to, 3.0);
    EXPECT_EQ(command.field, -0.5);
    EXPECT_EQ(command.coupling, 2);
    EXPECT_EQ(command.jobs, 3);

    const struct {
        std::vector<const char*> arguments;
        ScanAction action;
        const char* directory;
    } cases[] = {
        {{"--seed=5", "d"}, ScanAction::Run, "d"},
        {{"--plan-only", "d"}, ScanAction::PlanOnly, "d"},
        {{"d", "--merge"}, ScanAction::Merge, "d"},
        {{"--", "--merge"}, ScanAction::Run, "--merge"}, // "--" ends the options
        {{"-"}, ScanAction::Run, "-"},
        {{"d", "e", "--help"}, ScanAction::Help, ""}, // help helps, as it comes
        {{"--vers"}, ScanAction::Version, ""},
    };
    for (const auto& c : cases) {
        const ScanCommand other = read(c.arguments);
        EXPECT_EQ(other.action, c.action) << other.problem;
        EXPECT_EQ(other.directory, c.directory);
    }
    // Both --size and --sizes fill in sizes; sizesListed tells them apart, so one size given by
    // --size is not a list. The name --size is also the beginning of --sizes, yet in full it
    // counts as exact and not as ambiguous.
    EXPECT_FALSE(read({"--size", "32", "d"}).sizesListed);
}

TEST(ScanCommandLine, RefusesWhatItCannotUse) {
    // Many entries sit just past a bound: 101 for a side, 50 for the coupling, 1000 for a
    // temperature. The largest seed is 2^64 - 1, so 18446744073709551616 is the first that no
    // longer fits, and -3 must be refused rather than wrapped to a large unsigned number.
    const struct {
        std::vector<const char*> arguments;
        const char* problem;
    } cases[] = {
        {{}, "missing the directory of the scan"},
        {{"a", "b"}, "extra operand 'b' (one directory)"},
        {{"-j", "d"}, "unrecognized option '-j'"},
        {{"--colour", "d"}, "unrecognized option '--colour'"},
        {{"--s=4", "d"}, "option '--s=4' is ambiguous; possibilities: '--size' '--sizes' '--seed'"},
        {{"--merge=yes", "d"}, "option '--merge' doesn't allow an argument"},
        {{"d", "--jobs"}, "option '--jobs' requires an argument (a whole number from 1 to 1024)"},
        {{"--jobs=0", "d"}, "invalid value '0' of --jobs: expected a whole number from 1 to 1024"},
        {{"--size=101", "d"},
         "invalid value '101' of --size: expected a lattice size L or LxM, each side 1 to 100"},
        {{"--size=16,32", "d"}, "invalid value '16,32' of --size: expected a lattice size"},
        {{"--sizes=16,,32", "d"}, "invalid value '16,,32' of --sizes: expected lattice sizes"},
        {{"--sizes=16,16", "d"}, "invalid value '16,16' of --sizes"},
        {{"--from=0", "d"},
         "invalid value '0' of --from: expected a temperature from 0.0001 to "
         "999.9999"},
        {{"--to=1000", "d"}, "invalid value '1000' of --to: expected a temperature from 0.0001"},
        {{"--to=2,5", "d"}, "invalid value '2,5' of --to: expected a temperature"},
        {{"--from=nan", "d"}, "invalid value 'nan' of --from"},
        {{"--field=1e3", "d"},
         "invalid value '1e3' of --field: expected a number from -99.9999 to 99.9999"},
        {{"--field=-100", "d"}, "invalid value '-100' of --field"},
        {{"--coupling=50", "d"},
         "invalid value '50' of --coupling: expected a whole number from 1 to 49"},
        {{"--points=1001", "d"}, "invalid value '1001' of --points"},
        {{"--coupling=-1", "d"},
         "invalid value '-1' of --coupling: expected a whole number from 1"},
        {{"--seed=-3", "d"},
         "invalid value '-3' of --seed: expected a whole number from 0 to 18446744073709551615"},
        {{"--seed=18446744073709551616", "d"}, "invalid value '18446744073709551616' of --seed"},
        {{"--size=16", "--sizes=8,16", "d"}, "--size and --sizes exclude each other"},
        {{"--merge", "--plan-only", "d"}, "--plan-only and --merge exclude each other"},
    };
    for (const auto& c : cases) {
        const ScanCommand command = read(c.arguments);
        EXPECT_EQ(command.action, ScanAction::Refuse);
        // rfind with position 0 can match only at the start, so this asks whether the message
        // begins with the expected text.
        EXPECT_EQ(command.problem.rfind(c.problem, 0), 0u) << command.problem;
    }
}

// Settles a command line that must itself parse without a problem. A null recorded stands for a
// directory with no plan; 77 is the fresh seed on offer, recognisable wherever it ends up in the
// result. A refusal is returned as points = -1, with the reason in error.
ScanParameters settled(const std::vector<const char*>& arguments, const ScanParameters* recorded,
                       std::string& error) {
    ScanParameters parameters;
    parameters.points = -1;
    const ScanCommand command = read(arguments);
    EXPECT_EQ(command.problem, "");
    // Set again on failure, so that the mark of refusal holds even if points was filled in before
    // the refusal.
    if (!settleParameters(command, recorded, 77, parameters, error)) parameters.points = -1;
    return parameters;
}

TEST(ScanParameters, DefaultsScaleWithTheCoupling) {
    std::string error;
    const ScanParameters plain = settled({"d"}, nullptr, error);
    EXPECT_EQ(plain.sizes, (std::vector<LatticeSize>{{32, 32}}));
    EXPECT_FALSE(plain.sizeDirectories);
    EXPECT_EQ(plain.from, 1.5);
    EXPECT_EQ(plain.to, 3.5);
    EXPECT_EQ(plain.points, 32);
    EXPECT_EQ(plain.field, 0.0);
    EXPECT_EQ(plain.coupling, 1);
    EXPECT_EQ(plain.seed, 77u); // drawn afresh
    // With coupling 2 the default start doubles from 1.5 to 3.0, but the given end of 8 is taken
    // as it stands and not scaled.
    const ScanParameters strong = settled({"--coupling=2", "--to=8", "d"}, nullptr, error);
    EXPECT_EQ(strong.from, 3.0);
    EXPECT_EQ(strong.to, 8.0);
    // Zero is a seed like others: given explicitly, it must not be mistaken for a missing one and
    // replaced by 77.
    EXPECT_EQ(settled({"--seed=0", "d"}, nullptr, error).seed, 0u);
}

// Run again in a planned directory, what is left out comes from the plan, and what is
// given must be what the plan holds.
TEST(ScanParameters, APlanInTheDirectoryDecidesWhatIsLeftOut) {
    ScanParameters recorded;
    recorded.sizes = {{16, 16}, {32, 32}};
    recorded.sizeDirectories = true;
    recorded.from = 2.0;
    recorded.to = 2.5;
    recorded.points = 6;
    recorded.coupling = 1;
    recorded.seed = 9;
    std::string error;
    // Equality with the whole record also shows that the seed stays 9 and the fresh 77 is not
    // used.
    EXPECT_EQ(settled({"d"}, &recorded, error), recorded) << error;
    EXPECT_EQ(settled({"--sizes=16,32", "--seed=9", "--points=6", "d"}, &recorded, error), recorded)
        << error;

    // Only options that differ are named: --from=2 agrees with the plan, so its entry begins with
    // the seed. Two differences are listed one after the other, and --size=32 does not match a
    // plan of 16 and 32 although 32 is among its sizes.
    const struct {
        std::vector<const char*> arguments;
        const char* problem; // after the directory's name
    } cases[] = {
        {{"--points=8", "d"}, "--points 6, not 8;"},
        {{"--seed=10", "--from=2", "d"}, "--seed 9, not 10;"},
        {{"--size=32", "d"}, "--sizes 16,32, not --size 32;"},
        {{"--from=1.5", "--to=3", "d"}, "--from 2, not 1.5; --to 2.5, not 3;"},
        {{"--coupling=2", "d"}, "--coupling 1, not 2;"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settled(c.arguments, &recorded, error).points, -1);
        const std::string start = "the scan in d was planned with other parameters (d/plan.txt): ";
        EXPECT_EQ(error.rfind(start + c.problem, 0), 0u) << error;
    }
}

TEST(ScanParameters, TheTemperaturesMustMakeARange) {
    // The number of points and the range must agree. One point with the default range of 1.5 to
    // 3.5 is refused, and so is a range of the single temperature 2.2 with the default 32 points.
    const struct {
        std::vector<const char*> arguments;
        const char* problem;
    } cases[] = {
        {{"--from=3", "--to=2", "d"}, "--from 3 is above --to 2"},
        {{"--points=1", "d"}, "one temperature (--points 1) needs --from and --to alike"},
        {{"--from=2.2", "--to=2.2", "d"}, "--from and --to are both 2.2: one temperature"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(settled(c.arguments, nullptr, error).points, -1);
        EXPECT_EQ(error.rfind(c.problem, 0), 0u) << error;
    }
    std::string error;
    // The counterpart of the refusals: equal ends are accepted once --points=1 is given too.
    EXPECT_EQ(settled({"--from=2.2", "--to=2.2", "--points=1", "d"}, nullptr, error).points, 1);
}

} // namespace
} // namespace ferokin::scan
