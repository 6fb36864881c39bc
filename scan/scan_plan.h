#pragma once
// The planner: for each lattice size and temperature, how long to equilibrate, how long
// a block is, how many blocks and in how many independent chains, from the
// autocorrelation times expected there (autocorrelation_model.h). A chain is one
// ferokin batch file: its header's run equilibrates (its record is dropped when the
// chains are merged), each batch line after it is one block at the same temperature.
//
//   block           at least 15 tau(|m|) and 36 tau(e), 100 MCS and a million update
//                   attempts; at most 50000 MCS, as many measurements as a record's
//                   averages take
//   equilibration   at least 20 tau(|m|) and 200 MCS, in every chain
//   blocks          12 at a temperature where tau(|m|) is 5 % of its value at Tc or
//                   more ("near Tc"), 16 elsewhere, where blocks are cheap; just below
//                   Tc, where the torus's barrier (autocorrelation_model.h) is at most
//                   4.5, enough for 12 tunnelling times in all, up to 36 (near Tc too)
//   chains          near Tc 4 tau/tau(Tc) of them, rounded (at least 1), and more until
//                   no chain is longer than a chain at Tc (its equilibration and three
//                   blocks); the blocks shared out as evenly as possible; elsewhere one
//
// Several chains near Tc, each from its own start, let the blocks sample the slow
// modes there (the sign of the order, domain walls across the torus) as independent
// runs do, which consecutive blocks of one chain do not; and they keep the scan's
// longest job short enough for many jobs to share the work.
#include <cstdint>
#include <string>
#include <vector>

#include "model/measurement_stores.h"
#include "scan/autocorrelation_model.h"
#include "scan/scan_parameters.h"

namespace ferokin::scan {

inline constexpr double blockTauMagnetization = 15.0;
inline constexpr double blockTauEnergy = 36.0;
inline constexpr double equilibrationTau = 12.0;
inline constexpr int minimumBlockMcs = 100;
// On a small lattice a block of a few hundred MCS averages too few spins for its
// variance (the specific heat) to come out nearly normal, and its error bar is then
// too short: a block makes at least a million update attempts (3910 MCS on 16 x 16).
inline constexpr double minimumBlockAttempts = 1e6;
inline constexpr int minimumEquilibrationMcs = 200;
inline constexpr int blocksNearTc = 12;
inline constexpr int blocksElsewhere = 16;
inline constexpr double nearTcShare = 0.05;
inline constexpr double chainsAtTc = 4.0;
inline constexpr int minimumChainsNearTc = 3;
inline constexpr int blocksPerChainAtTc = 3;
// Below Tc, where the states beyond the torus's barrier (expectedTunnellingTime) weigh
// enough to matter, a temperature's blocks span at least 12 tunnelling times in all,
// in up to 36 blocks; a barrier above 4.5 leaves those states a weight of about a
// hundredth, too little to move the exact values by an error bar.
inline constexpr double tunnellingSamples = 12.0;
inline constexpr double maximumTunnellingBarrier = 4.5;
inline constexpr int maximumBlocks = 36;
inline constexpr int measurementsPerMcs = 1;
// A record's averages take at most historyCapacity measurements: a longer block would
// be measured in its beginning only.
inline constexpr int maximumBlockMcs = historyCapacity / measurementsPerMcs;

struct ChainPlan {
    int number = 0;                    // --chain, from 1 within its size, in chain order
    std::string name;                  // its directory under chains/, sorting in chain order
    double temperature = 0.0;          // as trace.out shows it
    double initialMagnetization = 1.0; // m0: 1 ordered, 0 random
    int equilibrationMcs = 0;          // the header's run, its record dropped by the merge
    int blockMcs = 0;                  // each batch line's run
    int blocks = 0;                    // batch lines
    std::uint64_t seed = 0;        // --seed, derived from the scan's seed, the size and the number
    AutocorrelationTimes expected; // at its temperature, what the lengths come from
};

struct SizePlan {
    LatticeSize size;
    std::string directory;         // under the scan's directory: "" or, with --sizes, "L32"
    std::vector<ChainPlan> chains; // in chain order: increasing temperature, then number
};

struct ScanPlan {
    std::vector<SizePlan> sizes; // in the order given
};

// Plans every size. False, with the reason, when the temperatures cannot be planned.
bool planScan(const ScanParameters& parameters, ScanPlan& plan, std::string& error);

// The chain's seed: SplitMix64's mixing of the scan's seed, the size and the chain's
// number, so that the chains draw unrelated streams and a size's plan draws the same
// ones alone or among other sizes.
std::uint64_t chainSeed(std::uint64_t scanSeed, LatticeSize size, int number);

// The records the chain writes: the equilibration's and one a block.
int chainRecords(const ChainPlan& chain);

// The chain's update attempts, the measure of its work.
std::int64_t chainAttempts(const ChainPlan& chain, LatticeSize size);

// The attempts of the chain's k-th record (from 0, the equilibration's).
std::int64_t recordAttempts(const ChainPlan& chain, LatticeSize size, int record);

} // namespace ferokin::scan
