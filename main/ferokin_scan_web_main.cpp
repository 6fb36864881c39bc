// The program entry of the page's scan (the browser build's ferokin-scan.js), both
// halves of ferokin-scan in one module. Its main is ferokin without a window, run as
// ferokin-scan runs it for one chain (--no-window --seed S --chain N DIRECTORY) on the
// windowless platform: never paced, no keys; each of the page's workers runs one chain
// in an instance of its own, with files of its own (web/page/ferokin-scan-worker.js).
// Its exported functions are ferokin-scan's own planner, merge and progress for the
// page, which keeps one instance for them beside the workers: ferokinScanPlan,
// ferokinScanMerge, ferokinScanProgress. The plan they share is this module's one
// static state beside the program's.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "control/clock_seeding.h"
#include "control/command_line.h"
#include "control/program_state.h"
#include "control/startup.h"
#include "formats/trace_record.h"
#include "platform/headless/headless_platform.h"
#include "scan/chain_files.h"
#include "scan/merge.h"
#include "scan/number_text.h"
#include "scan/progress.h"
#include "scan/scan_options.h"
#include "scan/scan_plan.h"

namespace {
ferokin::ProgramState programState;
ferokin::Canvas canvas;

// The last plan the page asked for, which the merge and the progress are of.
ferokin::scan::ScanParameters plannedParameters;
ferokin::scan::ScanPlan plannedScan;
std::string answer; // the text the last call handed to the page

std::string jsonString(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\n':
            quoted += "\\n";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                quoted += escaped;
            } else {
                quoted += c;
            }
        }
    }
    return quoted + "\"";
}

// The plan as the page reads it: the seed, the lattice, the bytes of a record's line in
// trace.out, and each chain with what a worker needs to run it (its ferokin.inp, seed
// and number) and what the progress counts (its records and update attempts), in chain
// order.
std::string planJson(const ferokin::scan::ScanParameters& parameters,
                     const ferokin::scan::SizePlan& size, bool seedDrawn) {
    using namespace ferokin::scan;
    std::string text = "{\"seed\":" + jsonString(std::to_string(parameters.seed)) +
                       ",\"seedDrawn\":" + (seedDrawn ? "true" : "false") +
                       ",\"size\":" + jsonString(formatLatticeSize(size.size)) +
                       ",\"points\":" + std::to_string(parameters.points) +
                       ",\"from\":" + jsonString(formatNumber(parameters.from)) +
                       ",\"to\":" + jsonString(formatNumber(parameters.to)) +
                       ",\"field\":" + jsonString(formatNumber(parameters.field)) +
                       ",\"recordBytes\":" + std::to_string(ferokin::traceRecordLength + 1) +
                       ",\"chains\":[";
    for (std::size_t k = 0; k < size.chains.size(); ++k) {
        const ChainPlan& chain = size.chains[k];
        text +=
            (k > 0 ? "," : "") + std::string("{\"number\":") + std::to_string(chain.number) +
            ",\"name\":" + jsonString(chain.name) +
            ",\"seed\":" + jsonString(std::to_string(chain.seed)) +
            ",\"records\":" + std::to_string(chainRecords(chain)) +
            ",\"attempts\":" + std::to_string(chainAttempts(chain, size.size)) + ",\"input\":" +
            jsonString(formatChainInput(chain, size.size, parameters.coupling, parameters.field)) +
            "}";
    }
    return text + "]}";
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

extern "C" {

// Plans a scan from the page's form: `arguments` are ferokin-scan's options, one a line
// ("--size=32", "--points=32", ...), read by its own command line and planned by its
// own planner, so that the form refuses what the command line refuses, in its words,
// and one seed gives the same chains. A scan of one lattice, in no directory. The plan
// as JSON (planJson); empty when refused, the message on stderr, where the page shows
// the program's messages.
EMSCRIPTEN_KEEPALIVE const char* ferokinScanPlan(const char* arguments) {
    using namespace ferokin::scan;
    std::vector<std::string> words = splitLines(arguments);
    words.push_back("page"); // the directory, which the page has none of
    std::vector<const char*> argv;
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    const ScanCommand command = readScanCommandLine(argv);
    answer.clear();
    if (command.action != ScanAction::Run) {
        const std::string problem = command.action == ScanAction::Refuse
                                        ? command.problem
                                        : "the page's scan takes the parameters of a scan only";
        std::fprintf(stderr, "ferokin-scan: %s\n", problem.c_str());
        return answer.c_str();
    }
    if (command.sizesListed || (command.sizes && command.sizes->size() != 1)) {
        std::fprintf(stderr, "ferokin-scan: the page's scan is of one lattice (--size)\n");
        return answer.c_str();
    }
    std::random_device entropy;
    const std::uint64_t freshSeed = static_cast<std::uint64_t>(entropy()) << 32 | entropy();
    ScanParameters parameters;
    ScanPlan plan;
    std::string error;
    if (!settleParameters(command, nullptr, freshSeed, parameters, error) ||
        !planScan(parameters, plan, error)) {
        std::fprintf(stderr, "ferokin-scan: %s\n", error.c_str());
        return answer.c_str();
    }
    plannedParameters = parameters;
    plannedScan = plan;
    answer = planJson(parameters, plan.sizes.front(), !command.seed);
    return answer.c_str();
}

// Merges the last plan's chains, as ferokin-scan merges them: `directory` holds
// chains/NAME/ with each chain's ferokin.inp, status, trace.out and moments.csv as its
// worker left them, and gets the merged trace.out, moments.csv and ferokin.inp. The
// blocks merged; -1 when a chain has not finished or a file cannot be written, the
// message on stderr.
EMSCRIPTEN_KEEPALIVE int ferokinScanMerge(const char* directory) {
    using namespace ferokin::scan;
    if (plannedScan.sizes.empty()) {
        std::fprintf(stderr, "ferokin-scan: no scan was planned\n");
        return -1;
    }
    MergeSummary summary;
    std::string error;
    if (!mergeSize(directory, plannedScan.sizes.front(), plannedParameters.coupling,
                   plannedParameters.field, summary, error)) {
        std::fprintf(stderr, "ferokin-scan: %s\n", error.c_str());
        return -1;
    }
    return summary.records;
}

// ferokin-scan's progress line for a log ("ferokin-scan: 3 of 40 chains, 123 of 456
// records, about 0:12 left") from the page's workers: `runs` holds, for each chain of
// the last plan in the order they are run, its update attempts and the seconds at
// which it started and ended (not-a-number while not), `records` those written so far,
// `atOnce` the workers, `now` the seconds since the first start; `ended` once every
// chain has. The seconds left, or not-a-number while unknown, in `secondsLeft`.
EMSCRIPTEN_KEEPALIVE const char* ferokinScanProgress(const double* runs, int count, int records,
                                                     int atOnce, double now, int ended,
                                                     double* secondsLeft) {
    using namespace ferokin::scan;
    Progress progress;
    progress.records = records;
    progress.totalChains = count;
    progress.seconds = now;
    if (!plannedScan.sizes.empty())
        for (const ChainPlan& chain : plannedScan.sizes.front().chains)
            progress.totalRecords += chainRecords(chain);
    std::vector<ChainRun> chainRuns;
    for (int k = 0; k < count; ++k) {
        const double* run = runs + 3 * k;
        ChainRun chain;
        chain.attempts = static_cast<std::int64_t>(run[0]);
        if (!std::isnan(run[1])) chain.started = run[1];
        if (!std::isnan(run[2])) {
            chain.ended = run[2];
            ++progress.chains;
        }
        chainRuns.push_back(chain);
    }
    progress.secondsLeft = estimateSecondsLeft(chainRuns, atOnce, now);
    *secondsLeft = progress.secondsLeft ? *progress.secondsLeft : std::nan("");
    answer = formatProgressLine(progress, ended != 0);
    return answer.c_str();
}

} // extern "C"

// One chain, as the desktop's ferokin --no-window runs it.
int main(int argc, char* argv[]) {
    const ferokin::CommandLine command =
        ferokin::readCommandLine(std::span<const char* const>(argv + 1, argv + argc));
    if (const auto status = ferokin::settleCommandLine(command, stdout, stderr)) return *status;
    if (!command.noWindow) {
        std::fprintf(stderr, "ferokin: this build has no window; it runs batch files with "
                             "--no-window\n");
        return 2;
    }
    programState.model.fixedSeed = command.seed;
    programState.model.entropy = ferokin::drawEntropy();
    programState.chain = command.chain;
    programState.batchOnly = true;
    ferokin::HeadlessPlatform headless;
    return ferokin::runProgram(programState, {canvas, headless});
}
