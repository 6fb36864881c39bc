#include "scan/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ferokin::scan {
namespace {

std::string records(const Progress& progress) {
    return std::to_string(progress.records) + " of " + std::to_string(progress.totalRecords) +
           " records";
}

std::string left(const Progress& progress, bool ended, bool about) {
    if (ended) return "in " + formatDuration(progress.seconds);
    const std::optional<double> seconds = secondsLeft(progress);
    if (!seconds) return "time left unknown yet";
    return (about ? "about " : "") + formatDuration(*seconds) + " left";
}

} // namespace

std::optional<double> secondsLeft(const Progress& progress) {
    // Half a second of work is too little to tell the rate from the start-up.
    if (progress.attemptsDone <= 0 || progress.seconds < 0.5) return std::nullopt;
    return progress.seconds * static_cast<double>(progress.attemptsLeft) /
           static_cast<double>(progress.attemptsDone);
}

std::string formatDuration(double seconds) {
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
