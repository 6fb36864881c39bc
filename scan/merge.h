#pragma once
// The merge of one size's chains into the files ferokin-report reads, in chain order
// (not in the order the chains finished), so that one seed gives the same files
// whatever the number of jobs: trace.out and moments.csv without each chain's first
// record (its equilibration), and a ferokin.inp whose header names the lattice.
#include <string>

#include "scan/scan_plan.h"

namespace ferokin::scan {

struct MergeSummary {
    int records = 0;      // the blocks in trace.out
    bool moments = false; // moments.csv written: the chains had one each
};

// `directory` is the size's (its chains in chains/ beneath it). Every chain must be
// finished; false otherwise, or when a file cannot be read or written, with one message
// naming the first unfinished chain and how many there are. Each file is written beside
// its place and renamed into it, so that a failure leaves no part of one.
bool mergeSize(const std::string& directory, const SizePlan& plan, int coupling, double field,
               MergeSummary& summary, std::string& error);

// Writes `text` to a new file beside `path` and renames it into its place.
bool replaceFile(const std::string& path, const std::string& text, std::string& error);

} // namespace ferokin::scan
