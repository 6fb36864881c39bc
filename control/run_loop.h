#pragma once
// A run: its start, the loop of update attempts and measurement steps, the in-run
// keys, and its end.
#include <string>

#include "control/program_state.h"
#include "screen/graphics_services.h"

namespace ferokin {

// Run length in attempts, measurement interval, seeding, the pending clear, the
// table, the counters, and the bottom rows switched to the run layout.
void startRun(ProgramState& state, GraphicsServices services);

enum class MeasurementOutcome {
    NextAttempt, // after a clear: the next attempt at once, without the loop test
    EndOfRun,
    LoopTest,
};

// Status row, bar, histogram, sample, the pace (menu runs only), reseeding, a flush
// point of trace.out and at most one key.
MeasurementOutcome measurementStep(ProgramState& state, GraphicsServices services);

// Repeats update attempts and measurement steps until the run ends, by its length,
// by a key or by a quit request.
void runLoop(ProgramState& state, GraphicsServices services);

// The run's summary and its record in trace.out, on the disk at once or at the next
// flush point. False, with the reason in `error`, when the record could not be
// written or an earlier flush failed.
bool recordRun(ProgramState& state, std::string& error);

// The summary, its record in trace.out and the error bar. False, with the reason in
// `error`, when the record could not be written or an earlier flush failed.
bool endRun(ProgramState& state, GraphicsServices services, std::string& error);

} // namespace ferokin
