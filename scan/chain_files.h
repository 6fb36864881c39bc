#pragma once
// The text of the files a plan writes: each chain's ferokin.inp (a batch file that
// ferokin runs alone), the merged scan's ferokin.inp (the header the report reads) and
// the lines of jobs.txt (one shell command a chain, for GNU parallel).
#include <string>

#include "scan/scan_plan.h"

namespace ferokin::scan {

// The chain's ferokin.inp: the header's run equilibrates, each batch line after it is
// one block at the chain's temperature, and "-1 0 0 0" ends it.
std::string formatChainInput(const ChainPlan& chain, LatticeSize size, int coupling, double field);

// The ferokin.inp beside a merged trace.out: the lattice, the coupling and the first
// chain's header, for ferokin-report; marked for the menu, since it is no batch file.
std::string formatMergedHeader(const SizePlan& plan, int coupling, double field);

// `text` in single quotes for a POSIX shell, a quote inside as '\''.
std::string shellQuoted(const std::string& text);

// The names of the files in a chain's directory, and of the merged ones beside chains/.
inline constexpr const char* inputFileName = "ferokin.inp";
inline constexpr const char* traceFileName = "trace.out";
inline constexpr const char* momentsFileName = "moments.csv";
inline constexpr const char* statusFileName = "status";   // the exit status, as the shell's $?
inline constexpr const char* logFileName = "ferokin.log"; // ferokin's standard output and error
inline constexpr const char* chainsDirectoryName = "chains";

// The command that runs one chain in `directory` (an absolute path) with `ferokin`,
// keeps ferokin's output in ferokin.log and its exit status in `status`:
//   cd 'DIR' && { rm -f status; 'FEROKIN' --no-window --seed S --chain N . >ferokin.log
//   2>&1; echo $? >status; }
// on one line.
std::string formatJobLine(const std::string& ferokin, const std::string& directory,
                          const ChainPlan& chain);

} // namespace ferokin::scan
