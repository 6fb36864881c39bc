#pragma once
// How far a scan is, counted in the records the chains have written (each chain's
// trace.out grows by one fixed-width line a run), and how long it has left, from the
// update attempts done so far in this execution.
#include <cstdint>
#include <optional>
#include <string>

namespace ferokin::scan {

struct Progress {
    int records = 0;               // written, by every chain of the scan
    int totalRecords = 0;          // planned
    int chains = 0;                // finished
    int totalChains = 0;           // planned
    std::int64_t attemptsDone = 0; // the attempts of the records written in this execution
    std::int64_t attemptsLeft = 0; // the attempts of the records still to write
    double seconds = 0.0;          // since this execution started the chains
};

// The seconds left at the rate so far; nothing before a rate is known.
std::optional<double> secondsLeft(const Progress& progress);

// "1:05", "12:00:31".
std::string formatDuration(double seconds);

// A bar for a terminal, redrawn in place: "[#########...........]  123 of 456 records,
// 0:12 left", or once the chains have ended "..., in 0:20".
std::string formatProgressBar(const Progress& progress, int barWidth, bool ended);

// A line for a log: "ferokin-scan: 3 of 40 chains, 123 of 456 records, about 0:12 left",
// or once the chains have ended "..., in 0:20".
std::string formatProgressLine(const Progress& progress, bool ended);

} // namespace ferokin::scan
