/*
 * Estimates the time a scan still needs and words its progress for a terminal or a log. The
 * estimate derives one rate from the ended chains and plays the remaining ones through a queue of
 * the moments at which jobs become free. The two formatting functions share the wording of the
 * records and of the time, and differ in the bar and the chain count.
 */
#include "scan/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <queue>
#include <vector>

namespace ferokin::scan {
namespace {

std::string records(const Progress& progress) {
    return std::to_string(progress.records) + " of " + std::to_string(progress.totalRecords) +
           " records";
}

std::string left(const Progress& progress, bool ended, bool about) {
    if (ended) return "in " + formatDuration(progress.seconds);
    if (!progress.secondsLeft) return "time left unknown yet";
    return (about ? "about " : "") + formatDuration(*progress.secondsLeft) + " left";
}

} // namespace

std::optional<double> estimateSecondsLeft(std::span<const ChainRun> chains, int atOnce,
                                          double now) {
    double attempts = 0.0, busy = 0.0;
    for (const ChainRun& chain : chains) {
        if (chain.started && chain.ended) {
            attempts += static_cast<double>(chain.attempts);
            busy += *chain.ended - *chain.started;
        }
    }
    // The rate is per job, since busy adds up the times of chains that ran side by side. Without
    // work or time there is none to divide by.
    if (!(attempts > 0.0) || !(busy > 0.0)) return std::nullopt;
    const double rate = attempts / busy;
    // The moments at which the jobs become free, the earliest first.
    std::priority_queue<double, std::vector<double>, std::greater<double>> free;
    int running = 0;
    for (const ChainRun& chain : chains) {
        if (!chain.started || chain.ended) continue;
        const double remaining =
            static_cast<double>(chain.attempts) / rate - (now - *chain.started);
        // A chain slower than the rate so far is taken to be nearly done.
        free.push(now + std::max(remaining, 0.0));
        ++running;
    }
    // Jobs without a running chain are free at once. The queue must not be empty when a chain
    // waits, so atOnce must then be at least 1 unless a chain is running.
    for (int k = running; k < atOnce; ++k)
        free.push(now);
    // With a rate of 10 attempts a second, two jobs and now = 15, a chain of 200 started at 10
    // ends at 30. A waiting chain of 50 takes the job free at 15 and ends at 20. The last end is
    // 30, so 15 seconds are left.
    double end = now;
    for (const ChainRun& chain : chains) {
        if (chain.started) continue;
        const double start = free.top();
        free.pop();
        free.push(start + static_cast<double>(chain.attempts) / rate);
    }
    while (!free.empty()) {
        end = std::max(end, free.top());
        free.pop();
    }
    return end - now;
}

std::string formatDuration(double seconds) {
    // Rounded before it is split, so 59.7 gives "1:00" and not "0:60".
    const long whole = std::lround(std::max(0.0, seconds));
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60,
                      whole % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

std::string formatProgressBar(const Progress& progress, int barWidth, bool ended) {
    const double done = progress.totalRecords > 0
                            ? static_cast<double>(progress.records) / progress.totalRecords
                            : 1.0;
    // Rounded down, so the bar is full only when all records are there: 123 of 456 at width 20 is
    // 5.39, so 5 marks.
    const int filled = static_cast<int>(std::floor(done * barWidth));
    return "[" + std::string(filled, '#') + std::string(barWidth - filled, '.') + "]  " +
           records(progress) + ", " + left(progress, ended, false);
}

std::string formatProgressLine(const Progress& progress, bool ended) {
    return "ferokin-scan: " + std::to_string(progress.chains) + " of " +
           std::to_string(progress.totalChains) + " chains, " + records(progress) + ", " +
           left(progress, ended, true);
}

} // namespace ferokin::scan
