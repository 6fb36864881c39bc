#pragma once
// The model's share of the program state: lattice, parameters, table, counters,
// observables, run statistics and the generators.
#include <cstdint>
#include <optional>

#include "model/flip_table.h"
#include "model/lattice.h"
#include "model/model_params.h"
#include "model/random_generator.h"

namespace ferokin {

// Where a run stands with its equilibration point, which clears the statistics at
// most once per run.
enum class EquilibrationState : std::int32_t {
    NotReached,   // the point has not been passed in this run
    ClearPending, // reached at this measurement: the measurement step clears
    Cleared,      // cleared (by the point or by a key): no further automatic clear
};

// Simulated time within the current run.
struct RunCounters {
    std::int32_t attemptCount = 0;        // update attempts since the run started
    std::int32_t runAttempts = 0;         // runLengthMcs x L x M: the run ends there
    std::int32_t measurementInterval = 0; // (L x M) / measurementsPerMcs attempts
    // attemptCount at the next measurement point, the next multiple of the interval:
    // a comparison per attempt in place of a remainder.
    std::int64_t nextMeasurement = 0; // 64 bits: one interval past the last point may not fit 32
    std::int32_t mcsCount = 0;        // attemptCount / (L x M) at the last measurement
    EquilibrationState equilibrationState = EquilibrationState::NotReached;
    bool clearOnRunStart = false; // clear the statistics when the next run starts
};

// The latest measured values.
struct Observables {
    double magnetization = 0.0; // per spin, -1..+1; the file's initial value before any run
    double energy = 0.0;        // per spin
};

// Sums over the measurements since the last clear.
struct RunStatistics {
    std::int32_t measurementCount = 0;
    double sumEnergy = 0.0;
    double sumEnergySquared = 0.0;
    double sumMagnetization = 0.0;
    double sumMagnetizationSquared = 0.0;
    // |m| and m^4, for the moments a temperature scan needs (the sign of an ordered
    // state is arbitrary; the Binder cumulant takes m^4).
    double sumAbsMagnetization = 0.0;
    double sumMagnetizationFourth = 0.0;
    // The spreads come from the samples' differences from the first sample since the
    // clear: sums of squares of the values themselves cancel where the values are large
    // against their spread, and a lattice that never changes gives exactly 0 this way.
    double energyShift = 0.0;        // the first sample's e
    double magnetizationShift = 0.0; // the first sample's m
    double sumEnergyShifted = 0.0;   // of e - energyShift
    double sumEnergyShiftedSquared = 0.0;
    double sumMagnetizationShifted = 0.0; // of m - magnetizationShift
    double sumMagnetizationShiftedSquared = 0.0;
};

struct Model {
    Lattice lattice;
    ModelParams params;
    FlipTable flipTable;
    RunCounters counters;
    Observables observables;
    RunStatistics statistics;
    RandomGenerator generator;
    // Seedings made so far in this execution: the seeding number of the next one.
    std::uint64_t seedingCount = 0;
    // A seed given by the user takes the place of the clock reading in every seeding,
    // so that a run can be repeated exactly; without one the clock seeds.
    std::optional<std::uint64_t> fixedSeed;
    // Drawn from the operating system's entropy by the program entry and mixed into
    // every clock seeding, so that two executions started together never draw the
    // same numbers; 0 in tests, where the clock alone seeds.
    std::uint64_t entropy = 0;
    // p = (1 + m0) / 2 from the file's initial magnetization, used by the initial fill.
    double initialUpProbability = 0.0;
};

} // namespace ferokin
