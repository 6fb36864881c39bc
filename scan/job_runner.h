#pragma once
// Runs programs as separate processes, a number of them at a time, in the order given,
// and keeps each one's exit status. SIGINT, SIGTERM and SIGHUP stop it in order: no
// further job starts, the signal is passed on to the running ones, and it waits for
// them to end.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ferokin::scan {

struct Job {
    std::vector<std::string> arguments; // the program's path first
    std::string output;                 // the file for its standard output and error; empty: ours
    std::string statusFile; // where its exit status goes, as the shell's $?; empty: nowhere
};

// When a job started and ended, in seconds after the first start; unset until then.
struct JobClock {
    std::optional<double> started;
    std::optional<double> ended;
};

struct JobsOutcome {
    int stoppedBy = 0;         // the signal that stopped the jobs; 0 when none did
    std::vector<int> statuses; // one a job, as the shell's $? (128 + N for signal N); -1: not run
    std::string problem;       // a job that could not be started, and why
};

// Runs the jobs, `atOnce` at a time, and calls `tick` with their clocks about five times
// a second while they run. A job that cannot be started ends the starting of further
// ones.
JobsOutcome runJobs(std::span<const Job> jobs, int atOnce,
                    const std::function<void(std::span<const JobClock>)>& tick);

// The processors this program may run on.
int availableProcessors();

} // namespace ferokin::scan
