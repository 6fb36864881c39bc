#pragma once
// The command line of ferokin-scan, ferokin-scan [OPTIONS] DIRECTORY, read as ferokin
// reads its own (and GNU programs theirs): options and the directory in any order,
// "--" ends the options, a long option may be shortened while it stays unambiguous,
// and its value may follow after "=" or as the next argument.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "scan/scan_parameters.h"

namespace ferokin::scan {

enum class ScanAction {
    Run,      // plan, run the chains, merge, report
    PlanOnly, // --plan-only: plan and write jobs.txt
    Merge,    // --merge: merge the chains run elsewhere, report
    Help,     // --help
    Version,  // --version
    Refuse,   // the command line cannot be used: `problem` says why
};

// The parameters given are set; those left out come from the directory's plan.txt, or
// without one from the defaults.
struct ScanCommand {
    ScanAction action = ScanAction::Run;
    std::string directory;
    std::optional<std::vector<LatticeSize>> sizes; // --size or --sizes
    bool sizesListed = false;                      // --sizes: a sub-directory a size
    std::optional<double> from, to, field;
    std::optional<int> points, coupling;
    std::optional<std::uint64_t> seed;
    int jobs = 0; // --jobs K; 0: one per processor this program may use
    std::string problem;
};

ScanCommand readScanCommandLine(std::span<const char* const> arguments);

// Prints the help or the version to `out` (status 0), or the problem and the usage to
// `err` (status 2); nothing for a command that runs.
std::optional<int> answerScanCommandLine(const ScanCommand& command, std::FILE* out,
                                         std::FILE* err);

// The scan's parameters: those given, the rest from `recorded` (the directory's plan,
// when it has one) or the defaults (the temperatures' in proportion to J, the seed
// `freshSeed`). False, with one message, when the given ones contradict each other or
// the recorded plan.
bool settleParameters(const ScanCommand& command, const ScanParameters* recorded,
                      std::uint64_t freshSeed, ScanParameters& parameters, std::string& error);

} // namespace ferokin::scan
