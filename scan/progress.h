#pragma once
// How far a scan is, counted in the records the chains have written (each chain's
// trace.out grows by one fixed-width line a run), and how long it has left.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace ferokin::scan {

struct Progress {
    int records = 0;                   // written, by every chain of the scan
    int totalRecords = 0;              // planned
    int chains = 0;                    // finished
    int totalChains = 0;               // planned
    double seconds = 0.0;              // since this execution started the chains
    std::optional<double> secondsLeft; // estimated; nothing before a chain has ended
};

// One chain of this execution as the jobs run it: its work and its clock.
struct ChainRun {
    std::int64_t attempts = 0;     // planned
    std::optional<double> started; // seconds after the first start
    std::optional<double> ended;
};

// The seconds left after `now`: each job's rate taken from the chains that have ended
// (attempts over their time), the running chains done in proportion to their time so
// far, and those still waiting given, in their order, to the first of the `atOnce`
// jobs to be free. Nothing while no chain has ended.
std::optional<double> estimateSecondsLeft(std::span<const ChainRun> chains, int atOnce, double now);

// "1:05", "12:00:31".
std::string formatDuration(double seconds);

// A bar for a terminal, redrawn in place: "[#########...........]  123 of 456 records,
// 0:12 left", or once the chains have ended "..., in 0:20".
std::string formatProgressBar(const Progress& progress, int barWidth, bool ended);

// A line for a log: "ferokin-scan: 3 of 40 chains, 123 of 456 records, about 0:12 left",
// or once the chains have ended "..., in 0:20".
std::string formatProgressLine(const Progress& progress, bool ended);

} // namespace ferokin::scan
