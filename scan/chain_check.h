#pragma once
// Whether a chain has finished: what the merge takes and a run in the same directory
// keeps. A chain is finished when its ferokin.inp is the plan's, its exit status is 0,
// and its trace.out holds exactly the planned records, each of its run's full length
// (a run cut short by a signal writes its record too, with the MCS it reached, and
// ferokin then ends with 128 + the signal's number), and
// its moments.csv, where ferokin writes one, a row for each.
#include <string>

#include "scan/chain_files.h"
#include "scan/scan_plan.h"

namespace ferokin::scan {

struct ChainCheck {
    bool finished = false;
    std::string reason; // why not, for a message: "it ended with status 1"
};

// `directory` is the chain's; `input` the text of its ferokin.inp in the plan.
ChainCheck checkChain(const std::string& directory, const ChainPlan& chain,
                      const std::string& input);

// The whole file, or false when it cannot be read (`error` says why).
bool readWholeFile(const std::string& path, std::string& text, std::string& error);

} // namespace ferokin::scan
