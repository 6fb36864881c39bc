// The planner: its expected times against those measured with ferokin, its
// temperatures, and the properties every plan must have for honest error bars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "scan/autocorrelation_model.h"
#include "scan/scan_plan.h"
#include "scan/temperature_grid.h"

namespace ferokin::scan {
namespace {

const double tc = criticalTemperature(1);

ScanPlan planned(const ScanParameters& parameters) {
    ScanPlan plan;
    std::string error;
    EXPECT_TRUE(planScan(parameters, plan, error)) << error;
    return plan;
}

ScanParameters withSizes(std::vector<LatticeSize> sizes) {
    ScanParameters parameters;
    parameters.sizes = std::move(sizes);
    parameters.sizeDirectories = parameters.sizes.size() > 1;
    parameters.seed = 12;
    return parameters;
}

// The times the engine shows (bench/autocorrelation_times, runs of 0.5 to 2 million
// MCS; at Tc on 100 x 100 the 3000 MCS measured with ferokin, the run here being too
// short for that time), against which the plan's blocks and equilibrations must be
// long enough, give or take the measurements' own error (a tenth away from Tc, more
// near it: the bound is 0.85 of the rule), and the model not wasteful: never more
// than 3.5 times the time of |m| measured.
TEST(AutocorrelationModel, PlansAgainstTheTimesMeasuredWithTheEngine) {
    const struct {
        int side;
        double temperature;
        double absMagnetization, energy; // measured, MCS
    } cases[] = {
        {16, 2.2692, 58, 28},     {16, 2.1, 37, 11},       {16, 2.5, 37, 18},
        {16, 3.0, 8.4, 2.9},      {32, 2.2692, 241, 95},   {32, 2.28, 295, 107},
        {32, 2.15, 81, 17},       {32, 2.4, 154, 46},      {32, 2.7, 22, 5.2},
        {64, 2.2692, 1059, 344},  {64, 2.22, 421, 62},     {64, 2.24, 986, 146},
        {64, 2.32, 882, 233},     {64, 2.36, 370, 59},     {64, 2.5, 72, 11},
        {100, 2.2692, 3000, 738}, {100, 2.28, 3014, 1007}, {100, 2.24, 2375, 194},
        {100, 2.2, 160, 34},      {100, 2.15, 66, 16},     {100, 2.32, 1240, 156},
        {100, 2.36, 423, 40},     {100, 2.5, 67, 11},      {100, 3.5, 4.1, 1.7},
        {100, 1.8, 4.0, 2.6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.side) + " at " + std::to_string(c.temperature));
        ScanParameters parameters;
        parameters.sizes = {{c.side, c.side}};
        parameters.from = parameters.to = c.temperature;
        parameters.points = 1;
        const ScanPlan plan = planned(parameters);
        const ChainPlan& chain = plan.sizes.front().chains.front();
        EXPECT_GE(chain.blockMcs, std::min(0.85 * 15.0 * c.absMagnetization, 0.85 * 50000.0));
        EXPECT_GE(chain.blockMcs, 0.85 * 30.0 * c.energy);
        EXPECT_GE(chain.equilibrationMcs, 0.85 * 12.0 * c.absMagnetization);
        EXPECT_LE(chain.expected.absMagnetization, 3.5 * c.absMagnetization);
    }
}

// Far from Tc the times are a few MCS on any lattice, and they grow as Tc nears on
// either side.
TEST(AutocorrelationModel, IsShortFarFromTcAndGrowsTowardsIt) {
    for (const int side : {8, 32, 100}) {
        SCOPED_TRACE(side);
        for (const double far : {1.5, 3.5})
            EXPECT_LT(expectedAutocorrelationTimes(far, {side, side}, 1).absMagnetization, 10.0);
        double previous = 0.0;
        for (const double t : {1.5, 1.9, 2.1, 2.2, 2.25, tc}) {
            const double tau = expectedAutocorrelationTimes(t, {side, side}, 1).absMagnetization;
            EXPECT_GE(tau, previous) << t;
            previous = tau;
        }
        previous = 0.0;
        for (const double t : {3.5, 3.0, 2.6, 2.4, 2.3, tc}) {
            const double tau = expectedAutocorrelationTimes(t, {side, side}, 1).absMagnetization;
            EXPECT_GE(tau, previous) << t;
            previous = tau;
        }
    }
}

// Onsager's correlation length obeys Kramers-Wannier duality: below Tc it is half the
// length at the dual temperature above (sinh 2K sinh 2K* = 1); and it depends on
// T / J alone.
TEST(AutocorrelationModel, CorrelationLengthIsDualAcrossTc) {
    for (const double k : {0.45, 0.5, 0.6, 0.8}) {
        const double dual = std::asinh(1.0 / std::sinh(2.0 * k)) / 2.0;
        EXPECT_NEAR(correlationLength(1.0 / k, 1), correlationLength(1.0 / dual, 1) / 2.0,
                    1e-9 * correlationLength(1.0 / dual, 1))
            << k;
        EXPECT_NEAR(correlationLength(3.0 / k, 3), correlationLength(1.0 / k, 1), 1e-9);
    }
    EXPECT_TRUE(std::isinf(correlationLength(tc, 1)));
    EXPECT_NEAR(criticalTemperature(2), 2.0 * 2.269185314213, 1e-9);
}

TEST(TemperatureGrid, TheDefaultHoldsTcAndIsDenserNearIt) {
    std::vector<double> t;
    std::string error;
    ASSERT_TRUE(planTemperatures(1.5, 3.5, 32, 1, t, error)) << error;
    ASSERT_EQ(t.size(), 32u);
    EXPECT_EQ(t.front(), 1.5);
    EXPECT_EQ(t.back(), 3.5);
    const auto atTc = std::find(t.begin(), t.end(), 2.2692);
    ASSERT_NE(atTc, t.end());
    const std::size_t c = static_cast<std::size_t>(atTc - t.begin());
    // The steps grow away from Tc on both sides.
    for (std::size_t k = c + 1; k + 1 < t.size(); ++k)
        EXPECT_GT(t[k + 1] - t[k], t[k] - t[k - 1]) << t[k];
    for (std::size_t k = c - 1; k >= 1; --k)
        EXPECT_GT(t[k] - t[k - 1], t[k + 1] - t[k]) << t[k];
    EXPECT_LT(t[c + 1] - t[c - 1], 0.05);
    EXPECT_GT(t.back() - t[t.size() - 2], 0.15);
    // Within 0.1 of Tc there are more than twice as many points as an even spacing puts
    // there (3.2).
    const auto near =
        std::count_if(t.begin(), t.end(), [](double x) { return std::fabs(x - tc) < 0.1; });
    EXPECT_GE(near, 8);
}

TEST(TemperatureGrid, RangesAndCouplings) {
    const struct {
        double from, to;
        int points, coupling;
        double holds; // a temperature it must hold; 0: none
        const char* refusal;
    } cases[] = {
        {1.5, 3.5, 3, 1, 2.2692, nullptr},
        {3.0, 7.0, 17, 2, 4.5384, nullptr}, // Tc scales with J
        {2.5, 4.0, 5, 1, 4.0, nullptr},     // Tc outside: from end to end
        {2.0, 2.0, 1, 1, 2.0, nullptr},
        {2.26, 2.2603, 5, 1, 0.0, "5 temperatures from 2.2600 to 2.2603 come closer than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        std::vector<double> t;
        std::string error;
        const bool planned = planTemperatures(c.from, c.to, c.points, c.coupling, t, error);
        if (c.refusal) {
            EXPECT_FALSE(planned);
            EXPECT_EQ(error.rfind(c.refusal, 0), 0u) << error;
            continue;
        }
        ASSERT_TRUE(planned) << error;
        ASSERT_EQ(t.size(), static_cast<std::size_t>(c.points));
        EXPECT_TRUE(std::is_sorted(t.begin(), t.end()));
        EXPECT_NE(std::find(t.begin(), t.end(), c.holds), t.end());
        for (const double x : t) // as trace.out writes it
            EXPECT_EQ(formatTemperature(x), formatTemperature(std::stod(formatTemperature(x))));
    }
}

const std::vector<LatticeSize> sizes = {{8, 8}, {16, 16}, {32, 32}, {48, 24}, {64, 64}, {100, 100}};

// Honest error bars: blocks long against the autocorrelation times expected at their
// temperature (recomputed here, not taken from the plan), at least ten of them at every
// temperature, every chain equilibrated first; just below Tc, where the torus's
// barrier is low, at least 12 tunnelling times in all (or the most blocks a
// temperature takes).
TEST(ScanPlan, EveryBlockCoversItsAutocorrelationTimes) {
    for (const int coupling : {1, 3}) {
        ScanParameters parameters = withSizes(sizes);
        parameters.coupling = coupling;
        parameters.from = 1.5 * coupling;
        parameters.to = 3.5 * coupling;
        for (const SizePlan& size : planned(parameters).sizes) {
            SCOPED_TRACE(formatLatticeSize(size.size) + " J = " + std::to_string(coupling));
            std::map<double, int> blocks;
            std::map<double, double> measured;
            for (const ChainPlan& chain : size.chains) {
                const AutocorrelationTimes tau =
                    expectedAutocorrelationTimes(chain.temperature, size.size, coupling);
                EXPECT_GE(chain.blockMcs, 15.0 * tau.absMagnetization) << chain.name;
                EXPECT_GE(chain.blockMcs, 30.0 * tau.energy) << chain.name;
                EXPECT_LE(chain.blockMcs, 50000) << chain.name; // a record's averages
                EXPECT_GE(chain.equilibrationMcs, 12.0 * tau.absMagnetization) << chain.name;
                EXPECT_GE(chain.blocks, 1) << chain.name;
                blocks[chain.temperature] += chain.blocks;
                measured[chain.temperature] += static_cast<double>(chain.blocks) * chain.blockMcs;
            }
            EXPECT_EQ(blocks.size(), 32u);
            for (const auto& [temperature, count] : blocks) {
                EXPECT_GE(count, 10) << temperature;
                const TunnellingTime tunnel =
                    expectedTunnellingTime(temperature, size.size, coupling);
                if (tunnel.barrier > 0.0 && tunnel.barrier <= 4.5 && count < 36) {
                    EXPECT_GE(measured[temperature], 12.0 * tunnel.mcs) << temperature;
                }
            }
        }
    }
}

// Several independent chains where the slow modes are, one far from Tc; never fewer
// chains at a temperature where the times are longer, apart from those just below Tc
// that have more for the barrier's sake. (Below 16 x 16 the shortest blocks and
// equilibrations, not the times, decide the lengths.)
TEST(ScanPlan, MoreChainsNearTc) {
    const std::vector<LatticeSize> fromSixteen(sizes.begin() + 1, sizes.end());
    for (const SizePlan& size : planned(withSizes(fromSixteen)).sizes) {
        SCOPED_TRACE(formatLatticeSize(size.size));
        std::map<double, int> chains;
        std::map<double, double> tau;
        std::set<double> barrier;
        for (const ChainPlan& chain : size.chains) {
            ++chains[chain.temperature];
            tau[chain.temperature] = chain.expected.absMagnetization;
            const double b = expectedTunnellingTime(chain.temperature, size.size, 1).barrier;
            if (b > 0.0 && b <= 4.5) barrier.insert(chain.temperature);
        }
        EXPECT_GE(chains[2.2692], 4);
        EXPECT_EQ(chains[1.5], 1);
        for (const auto& [t1, n1] : chains)
            for (const auto& [t2, n2] : chains)
                if (tau[t1] > tau[t2] && !barrier.contains(t2)) {
                    EXPECT_GE(n1, n2) << t1 << " against " << t2;
                }
    }
}

// The jobs can share the work: no chain is longer than one at Tc (its equilibration
// and three blocks), however many blocks a temperature near it has; far from Tc, where
// a chain of 16 of the shortest blocks (a million attempts each) may be longer than
// that on a small lattice, no longer than such a chain.
TEST(ScanPlan, NoChainIsLongerThanAChainAtTc) {
    for (const SizePlan& size : planned(withSizes(sizes)).sizes) {
        SCOPED_TRACE(formatLatticeSize(size.size));
        std::int64_t atTc = 0;
        for (const ChainPlan& chain : size.chains)
            if (chain.temperature == 2.2692) atTc = std::max(atTc, chainAttempts(chain, size.size));
        const std::int64_t sites = static_cast<std::int64_t>(size.size.width) * size.size.height;
        const std::int64_t shortest = 200 * sites + 16 * (1000000 + 10 * sites);
        for (const ChainPlan& chain : size.chains)
            EXPECT_LE(chainAttempts(chain, size.size), std::max(atTc, shortest)) << chain.name;
        if (size.size.width >= 64 && size.size.height >= 64) {
            for (const ChainPlan& chain : size.chains)
                EXPECT_LE(chainAttempts(chain, size.size), atTc) << chain.name;
        }
    }
}

// Chains in a fixed order with names that sort in it, each with a seed of its own and,
// where a temperature has several from Tc up or below it where the barrier is low,
// starts from both sides; otherwise ordered below Tc and at random from Tc up.
TEST(ScanPlan, ChainsAreOrderedNamedAndSeededApart) {
    std::set<std::uint64_t> seeds;
    std::size_t count = 0;
    for (const SizePlan& size : planned(withSizes(sizes)).sizes) {
        SCOPED_TRACE(formatLatticeSize(size.size));
        EXPECT_EQ(size.directory, "L" + formatLatticeSize(size.size));
        std::map<double, std::set<double>> starts;
        for (std::size_t k = 0; k < size.chains.size(); ++k) {
            const ChainPlan& chain = size.chains[k];
            EXPECT_EQ(chain.number, static_cast<int>(k + 1));
            if (k > 0) {
                EXPECT_LT(size.chains[k - 1].name, chain.name);
                EXPECT_LE(size.chains[k - 1].temperature, chain.temperature);
            }
            EXPECT_NE(chain.name.find("T" + formatTemperature(chain.temperature)),
                      std::string::npos);
            seeds.insert(chain.seed);
            starts[chain.temperature].insert(chain.initialMagnetization);
            ++count;
        }
        for (const auto& [temperature, kinds] : starts) {
            const auto chains = std::count_if(
                size.chains.begin(), size.chains.end(),
                [t = temperature](const ChainPlan& chain) { return chain.temperature == t; });
            const double barrier = expectedTunnellingTime(temperature, size.size, 1).barrier;
            const std::set<double> expected = chains > 1 && barrier <= 4.5
                                                  ? std::set<double>{0.0, 1.0}
                                                  : std::set<double>{temperature < tc ? 1.0 : 0.0};
            EXPECT_EQ(kinds, expected) << temperature;
        }
    }
    EXPECT_EQ(seeds.size(), count);
}

// A size's plan is the same alone as among other sizes, seeds too, and another seed
// changes the seeds alone.
TEST(ScanPlan, ASizeIsPlannedAloneAsAmongOthers) {
    const ScanPlan alone = planned(withSizes({{32, 32}}));
    const ScanPlan among = planned(withSizes({{16, 16}, {32, 32}, {64, 64}}));
    ScanParameters reseeded = withSizes({{32, 32}});
    reseeded.seed = 13;
    const ScanPlan other = planned(reseeded);
    const std::vector<ChainPlan>& a = alone.sizes.front().chains;
    const std::vector<ChainPlan>& b = among.sizes[1].chains;
    const std::vector<ChainPlan>& c = other.sizes.front().chains;
    ASSERT_EQ(a.size(), b.size());
    ASSERT_EQ(a.size(), c.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
        EXPECT_EQ(a[k].name, b[k].name);
        EXPECT_EQ(a[k].seed, b[k].seed);
        EXPECT_EQ(a[k].blockMcs, c[k].blockMcs);
        EXPECT_NE(a[k].seed, c[k].seed);
    }
    EXPECT_EQ(alone.sizes.front().directory, "");
}

} // namespace
} // namespace ferokin::scan
