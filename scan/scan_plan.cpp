/*
 * Turns a scan's parameters into chains with their lengths, starts, names and seeds. planScan
 * fixes one list of temperatures and hands it to planSize for each lattice size. There the run
 * lengths at Tc are worked out first, as the yardstick, then those at each temperature, from which
 * its blocks and chains follow. Numbers, names and seeds come last, once the size's chain count is
 * known. The functions that count records and attempts read a finished chain and keep no state.
 */
#include "scan/scan_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "scan/temperature_grid.h"

namespace ferokin::scan {
namespace {

// The lengths of one temperature's runs, before they are shared out over chains.
struct TemperatureRuns {
    AutocorrelationTimes expected;
    int equilibrationMcs = 0;
    int blockMcs = 0;
};

// Up to a multiple of 10 MCS: round numbers in the batch files.
int roundUpMcs(double mcs) {
    // The small subtraction keeps a quotient that rounding error left just above a whole number
    // from costing 10 more MCS. 976.6 gives 980.
    return static_cast<int>(std::ceil(mcs / 10.0 - 1e-9)) * 10;
}

TemperatureRuns runsAt(double temperature, LatticeSize size, int coupling) {
    TemperatureRuns runs;
    runs.expected = expectedAutocorrelationTimes(temperature, size, coupling);
    const double sites = static_cast<double>(size.width) * size.height;
    const double block =
        std::max({blockTauMagnetization * runs.expected.absMagnetization,
                  blockTauEnergy * runs.expected.energy, static_cast<double>(minimumBlockMcs),
                  minimumBlockAttempts / sites});
    // The cap comes after the rounding, so that rounding cannot carry a block past it. On 32 x 32
    // the minimum of attempts alone asks for 1e6 / 1024 = 976.6 MCS, hence 980.
    runs.blockMcs = std::min(roundUpMcs(block), maximumBlockMcs);
    runs.equilibrationMcs = roundUpMcs(std::max(equilibrationTau * runs.expected.absMagnetization,
                                                static_cast<double>(minimumEquilibrationMcs)));
    return runs;
}

std::uint64_t splitMix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15u;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9u;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebu;
    return x ^ (x >> 31);
}

std::string chainName(int number, int chainCount, double temperature) {
    // Zeros pad the number to the width of the count, at least three digits, so that names sort as
    // numbers do: 17 becomes 017, or 0017 among 1000 chains.
    const int digits = std::max(3, static_cast<int>(std::to_string(chainCount).size()));
    char text[64];
    std::snprintf(text, sizeof text, "%0*d-T%s", digits, number,
                  formatTemperature(temperature).c_str());
    return text;
}

SizePlan planSize(const ScanParameters& parameters, LatticeSize size,
                  const std::vector<double>& temperatures) {
    SizePlan plan;
    plan.size = size;
    if (parameters.sizeDirectories) plan.directory = sizeDirectoryName(size);
    const double tc = criticalTemperature(parameters.coupling);
    const TemperatureRuns critical = runsAt(tc, size, parameters.coupling);
    // The floor is taken off here and in share below, so that share measures the growth above it:
    // 1 at Tc, 0 where the time equals the floor.
    const double criticalExcess =
        critical.expected.absMagnetization - autocorrelationModel.floorMcs;
    const int longestChain = critical.equilibrationMcs + blocksPerChainAtTc * critical.blockMcs;
    for (const double temperature : temperatures) {
        const TemperatureRuns runs = runsAt(temperature, size, parameters.coupling);
        const double share =
            (runs.expected.absMagnetization - autocorrelationModel.floorMcs) / criticalExcess;
        const TunnellingTime tunnel =
            expectedTunnellingTime(temperature, size, parameters.coupling);
        const bool lowBarrier = tunnel.barrier > 0.0 && tunnel.barrier <= maximumTunnellingBarrier;
        const bool nearTc = share >= nearTcShare || lowBarrier;
        int blocks = nearTc ? blocksNearTc : blocksElsewhere;
        if (lowBarrier) {
            // A tunnelling time of 10000 MCS with blocks of 5000 asks for 12 * 10000 / 5000 = 24
            // blocks. The clamp works on doubles, before the cast, because needed may be too large
            // for an int.
            const double needed = std::ceil(tunnellingSamples * tunnel.mcs / runs.blockMcs);
            blocks = static_cast<int>(std::clamp(needed, static_cast<double>(blocks),
                                                 static_cast<double>(maximumBlocks)));
        }
        int chains = nearTc ? std::clamp(static_cast<int>(std::lround(chainsAtTc * share)),
                                         minimumChainsNearTc, blocks)
                            : 1;
        // The longest chain gets blocks / chains rounded up. With run lengths as at Tc, 36 blocks
        // in 4 chains would be 9 each, so the loop goes on to 12 chains of 3. It ends at one block
        // a chain at the latest, even if that is still too long.
        while (nearTc && chains < blocks &&
               runs.equilibrationMcs + (blocks + chains - 1) / chains * runs.blockMcs >
                   longestChain)
            ++chains;
        for (int k = 0; k < chains; ++k) {
            ChainPlan chain;
            chain.temperature = temperature;
            // Ordered below Tc, where a random start can leave domain walls across
            // the torus for very long, random from Tc up; where the barrier is low
            // enough for the walls to come and go (and at Tc and above, near it),
            // several chains start both ways in turn, so that the slow modes are met
            // from both sides.
            const bool bothStarts = chains > 1 && (temperature >= tc || lowBarrier);
            chain.initialMagnetization =
                bothStarts ? (k % 2 == 0 ? 1.0 : 0.0) : (temperature < tc ? 1.0 : 0.0);
            chain.equilibrationMcs = runs.equilibrationMcs;
            chain.blockMcs = runs.blockMcs;
            // The first chains take the remainder: 14 blocks over 4 chains are 4, 4, 3 and 3.
            chain.blocks = blocks / chains + (k < blocks % chains ? 1 : 0);
            chain.expected = runs.expected;
            plan.chains.push_back(chain);
        }
    }
    // A second pass, because the width of the names depends on the final count. The seed follows
    // the number, so a chain added or dropped changes the seeds of those after it.
    const int count = static_cast<int>(plan.chains.size());
    for (int k = 0; k < count; ++k) {
        ChainPlan& chain = plan.chains[k];
        chain.number = k + 1;
        chain.name = chainName(chain.number, count, chain.temperature);
        chain.seed = chainSeed(parameters.seed, size, chain.number);
    }
    return plan;
}

} // namespace

bool planScan(const ScanParameters& parameters, ScanPlan& plan, std::string& error) {
    std::vector<double> temperatures;
    if (!planTemperatures(parameters.from, parameters.to, parameters.points, parameters.coupling,
                          temperatures, error))
        return false;
    // Cleared once the temperatures are known to be good; a failure leaves the caller's plan
    // untouched.
    plan.sizes.clear();
    for (const LatticeSize size : parameters.sizes)
        plan.sizes.push_back(planSize(parameters, size, temperatures));
    return true;
}

std::uint64_t chainSeed(std::uint64_t scanSeed, LatticeSize size, int number) {
    std::uint64_t x = splitMix(scanSeed);
    // Width and height take separate halves of the word, so 32x16 and 16x32 get different seeds.
    x = splitMix(x ^ (static_cast<std::uint64_t>(size.width) << 32 |
                      static_cast<std::uint64_t>(size.height)));
    return splitMix(x ^ static_cast<std::uint64_t>(number));
}

int chainRecords(const ChainPlan& chain) {
    return 1 + chain.blocks;
}

std::int64_t chainAttempts(const ChainPlan& chain, LatticeSize size) {
    std::int64_t attempts = 0;
    for (int k = 0; k < chainRecords(chain); ++k)
        attempts += recordAttempts(chain, size, k);
    return attempts;
}

std::int64_t recordAttempts(const ChainPlan& chain, LatticeSize size, int record) {
    // Widened before multiplying, since a chain's total can pass the range of int: five records of
    // 50000 MCS on 100 x 100 are 2.5e9 attempts.
    const std::int64_t sites = static_cast<std::int64_t>(size.width) * size.height;
    return sites * (record == 0 ? chain.equilibrationMcs : chain.blockMcs);
}

} // namespace ferokin::scan
