/*
 * Carries out a scan command from its directory to the report. runScan locks the directory,
 * settles the parameters against the recorded plan, plans, and writes the plan file before any
 * chain is touched. Each planned chain becomes a ChainPlace, and checkChain decides from the
 * chain's directory whether it is kept or prepared again, which is how an interrupted scan
 * resumes. The chains left are either written out as commands or run as jobs while ProgressDisplay
 * reads their traces. Merging and the report follow when no chain has failed; the functions that
 * do these steps return the program's exit status, and the first that is not 0 ends the run.
 */
#include "scan/scan_program.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "formats/trace_record.h"
#include "scan/chain_check.h"
#include "scan/chain_files.h"
#include "scan/companion_programs.h"
#include "scan/job_runner.h"
#include "scan/merge.h"
#include "scan/number_text.h"
#include "scan/plan_file.h"
#include "scan/progress.h"
#include "scan/scan_plan.h"

namespace ferokin::scan {
namespace {

namespace fs = std::filesystem;

// One chain of the plan and where it lives.
struct ChainPlace {
    // Both pointers lead into the ScanPlan given to placeChains, which must outlive the places and
    // keep its vectors unchanged.
    const SizePlan* size = nullptr;
    const ChainPlan* chain = nullptr;
    std::string directory; // absolute
    std::string label;     // under the scan's directory: "L32/chains/017-T2.2692"
    // The whole text, kept so that prepareChain writes exactly what checkChain is given for
    // comparison.
    std::string input;     // its ferokin.inp
};

// One ferokin-scan a directory at a time: a second one would remove the chains the
// first is running. The lock goes with the process, however it ends.
class DirectoryLock {
  public:
    // O_CLOEXEC matters here: a flock belongs to the open file, so a child that inherited the
    // descriptor could keep the directory locked after this program has ended. LOCK_NB makes a
    // second scan fail at once with EWOULDBLOCK instead of waiting.
    explicit DirectoryLock(const std::string& directory)
        : fd_(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        // Only another holder refuses: a file system that locks no directories (some
        // network ones) leaves the scan unguarded rather than impossible.
        held_ = fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
    }
    // Closing the only descriptor gives up the lock.
    ~DirectoryLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor a second time and drop the lock under the other
    // object.
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
    // True also when the directory could not be opened or locked for a reason other than another
    // holder, so it means "go on" rather than "locked".
    bool held() const { return held_; }

  private:
    int fd_;
    bool held_ = false;
};

// Returns the exit status 1, so that a caller can report and leave in one statement.
int fail(std::FILE* err, const std::string& message) {
    std::fprintf(err, "ferokin-scan: %s\n", message.c_str());
    return 1;
}

const char* signalName(int signal) {
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "a signal";
    }
}

std::uint64_t drawSeed() {
    std::random_device entropy;
    // random_device yields 32 bits a call, so two calls fill the seed; the cast comes before the
    // shift, which would otherwise be as wide as the type.
    return static_cast<std::uint64_t>(entropy()) << 32 | entropy();
}

// A size without a directory of its own lives in the root itself, and no slash is added.
std::string sizeDirectory(const std::string& root, const SizePlan& size) {
    return size.directory.empty() ? root : root + "/" + size.directory;
}

std::vector<ChainPlace> placeChains(const std::string& root, const ScanPlan& plan,
                                    const ScanParameters& parameters) {
    std::vector<ChainPlace> places;
    for (const SizePlan& size : plan.sizes) {
        // One prefix serves both the absolute directory and the label, so messages name the same
        // place that the jobs use. For a size in "L32" it begins "L32/", otherwise directly with
        // the chains' directory.
        const std::string prefix =
            (size.directory.empty() ? "" : size.directory + "/") + chainsDirectoryName + "/";
        for (const ChainPlan& chain : size.chains)
            places.push_back(
                {&size, &chain, root + "/" + prefix + chain.name, prefix + chain.name,
                 formatChainInput(chain, size.size, parameters.coupling, parameters.field)});
    }
    return places;
}

// A chain to run from its start: whatever it left removed, its ferokin.inp written.
bool prepareChain(const ChainPlace& place, std::string& error) {
    std::error_code failed;
    // remove_all reports no error for a path that does not exist, so a chain that never ran passes
    // here too. Old records must go, because writtenRecords would count them as progress of the
    // new run.
    fs::remove_all(place.directory, failed);
    if (!failed) fs::create_directories(place.directory, failed);
    if (failed) {
        error = place.directory + ": cannot make it afresh: " + failed.message();
        return false;
    }
    // The input comes last, into a directory that is already empty.
    return replaceFile(place.directory + "/" + inputFileName, place.input, error);
}

std::string firstLogLine(const ChainPlace& place) {
    std::string text, ignored;
    // The log only adds detail to a failure already found, so a log that cannot be read gives an
    // empty text and its error is dropped. Without a line break the whole text is returned.
    if (!readWholeFile(place.directory + "/" + logFileName, text, ignored) || text.empty())
        return "";
    return text.substr(0, text.find('\n'));
}

// The records the chain has written so far, from the length of its trace.out.
int writtenRecords(const ChainPlace& place) {
    struct stat status;
    const std::string trace = place.directory + "/" + traceFileName;
    // A chain that has not started has no trace yet and counts as 0 records.
    if (::stat(trace.c_str(), &status) != 0) return 0;
    // The division drops a record that is only partly written. The cap at the planned number keeps
    // the total of records left from going below zero.
    return static_cast<int>(std::min<std::int64_t>(status.st_size / (traceRecordLength + 1),
                                                   chainRecords(*place.chain)));
}

// The progress shown while the chains run: a bar redrawn in place on a terminal, a
// line now and then otherwise.
class ProgressDisplay {
  public:
    // places and order are held by reference and must outlive the display. The terminal test is
    // made on err, where the progress goes, so redirecting the normal output does not change its
    // form.
    ProgressDisplay(std::FILE* err, const std::vector<ChainPlace>& places,
                    const std::vector<const ChainPlace*>& order, int atOnce)
        : err_(err), places_(places), order_(order), atOnce_(atOnce),
          terminal_(::isatty(::fileno(err)) == 1) {}

    void update(std::span<const JobClock> clocks, bool last) {
        const Progress progress = measure(clocks);
        if (terminal_) {
            // The carriage return goes back to the start of the line and the escape sequence
            // clears it, so a shorter bar leaves no rest of a longer one. The line break is held
            // back until the last update, hence the explicit flush.
            std::fprintf(err_, "\r%s\033[K%s", formatProgressBar(progress, 30, last).c_str(),
                         last ? "\n" : "");
            std::fflush(err_);
            return;
        }
        // A line when a chain has finished, but not more than one every two seconds,
        // and one every half minute whatever happens.
        const double now = progress.seconds;
        // If a line was shown at 10 s and another chain ends at 11 s, its line waits until 12 s.
        // As shownChains_ starts at -1, the first line is due at 2 s even when no chain has ended.
        const bool due =
            (progress.chains != shownChains_ && now - shownAt_ >= 2.0) || now - shownAt_ >= 30.0;
        if (!last && !due) return;
        std::fprintf(err_, "%s\n", formatProgressLine(progress, last).c_str());
        std::fflush(err_);
        shownChains_ = progress.chains;
        shownAt_ = now;
    }

  private:
    // Starts from a plan that is wholly done and takes away what the chains to run still lack, so
    // the kept chains count in full without a look at their files.
    Progress measure(std::span<const JobClock> clocks) const {
        Progress progress;
        progress.totalChains = static_cast<int>(places_.size());
        for (const ChainPlace& place : places_)
            progress.totalRecords += chainRecords(*place.chain);
        // Of 10 chains with 6 to run, 4 count as done before the first job ends.
        progress.chains = progress.totalChains - static_cast<int>(order_.size());
        progress.records = progress.totalRecords;
        std::vector<ChainRun> runs;
        double now = 0.0;
        for (std::size_t k = 0; k < order_.size(); ++k) {
            const ChainPlace& place = *order_[k];
            const int planned = chainRecords(*place.chain);
            // A chain with 13 planned records and 5 written takes 8 off the total.
            progress.records -= planned - writtenRecords(place);
            // Clock k belongs to order_[k], because runChains builds its jobs in that order. A
            // chain beyond the end of the clocks gets an empty one and counts as not started.
            const JobClock clock = k < clocks.size() ? clocks[k] : JobClock{};
            // The job's end is what counts here, not its success; runChains checks the results
            // afterwards.
            if (clock.ended) ++progress.chains;
            runs.push_back(
                {chainAttempts(*place.chain, place.size->size), clock.started, clock.ended});
            for (const auto& moment : {clock.started, clock.ended})
                if (moment) now = std::max(now, *moment);
        }
        // The clocks' latest moment is at most a fifth of a second old.
        progress.seconds = std::max(now, secondsSince());
        progress.secondsLeft = estimateSecondsLeft(runs, atOnce_, progress.seconds);
        return progress;
    }

    double secondsSince() const {
        // The steady clock does not jump when the system's time is set.
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

    std::FILE* err_;
    const std::vector<ChainPlace>& places_;
    const std::vector<const ChainPlace*>& order_;
    int atOnce_;
    bool terminal_;
    // Set at construction, which is why runChains makes the display just before it starts the
    // jobs.
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    int shownChains_ = -1;
    double shownAt_ = 0.0;
};

// The totals cover the whole plan, chains already finished included; how many of them are left is
// told separately.
std::string describePlan(const ScanPlan& plan, const ScanParameters& parameters) {
    int chains = 0, records = 0;
    std::int64_t attempts = 0;
    for (const SizePlan& size : plan.sizes) {
        for (const ChainPlan& chain : size.chains) {
            ++chains;
            records += chainRecords(chain);
            attempts += chainAttempts(chain, size.size);
        }
    }
    char text[256];
    std::snprintf(text, sizeof text,
                  "%d chains at %d temperatures from %s to %s on %s, %d records, %.3g update "
                  "attempts",
                  chains, parameters.points, formatNumber(parameters.from).c_str(),
                  formatNumber(parameters.to).c_str(),
                  (parameters.sizes.size() == 1 ? formatLatticeSize(parameters.sizes.front())
                                                : formatLatticeSizes(parameters.sizes))
                      .c_str(),
                  records, static_cast<double>(attempts));
    return text;
}

// The chains to run, the longest first, so that the last to start are short ones and
// the jobs end together; chains of equal length in chain order.
std::vector<const ChainPlace*> longestFirst(std::vector<const ChainPlace*> chains) {
    // The attempts include the lattice's sites, so chains of different sizes compare by their work
    // and not by their MCS. The vector is a copy, and the caller's stays in chain order.
    std::stable_sort(chains.begin(), chains.end(), [](const ChainPlace* a, const ChainPlace* b) {
        return chainAttempts(*a->chain, a->size->size) > chainAttempts(*b->chain, b->size->size);
    });
    return chains;
}

int writeJobsFile(const std::string& root, const std::vector<const ChainPlace*>& toRun,
                  std::FILE* out, std::FILE* err) {
    std::string ferokin = findCompanionProgram("ferokin");
    // Not an error here, since the commands may be run on another machine; the bare name leaves
    // the search to PATH there.
    if (ferokin.empty()) {
        std::fprintf(err, "ferokin-scan: ferokin is neither beside ferokin-scan nor on PATH "
                          "here; jobs.txt runs it from PATH\n");
        ferokin = "ferokin";
    }
    std::string jobs;
    // Longest first here as well, because a tool that starts the lines in order then ends with
    // short ones.
    for (const ChainPlace* place : longestFirst(toRun))
        jobs += formatJobLine(ferokin, place->directory, *place->chain) + "\n";
    std::string error;
    const std::string path = root + "/jobs.txt";
    // Written even when no chain is left, so that an older list does not stay behind with commands
    // for finished chains.
    if (!replaceFile(path, jobs, error)) return fail(err, error);
    if (toRun.empty())
        std::fprintf(out,
                     "ferokin-scan: every chain has finished; merge them: ferokin-scan "
                     "--merge %s\n",
                     shellQuoted(root).c_str());
    else
        std::fprintf(out,
                     "ferokin-scan: %zu chains to run in %s, one command a line; run them with\n"
                     "    parallel < %s\n"
                     "and merge them with\n"
                     "    ferokin-scan --merge %s\n",
                     toRun.size(), shellQuoted(path).c_str(), shellQuoted(path).c_str(),
                     shellQuoted(root).c_str());
    return 0;
}

// The chains run, or 128 + N when signal N stopped them, or 1 after an error.
int runChains(const std::string& root, const std::vector<ChainPlace>& places,
              const std::vector<const ChainPlace*>& toRun, int atOnce, std::FILE* out,
              std::FILE* err) {
    const std::string ferokin = findCompanionProgram("ferokin");
    if (ferokin.empty()) return fail(err, "cannot find ferokin beside ferokin-scan or on PATH");
    std::vector<Job> jobs;
    // This one order serves the jobs, the display and the check of failures. It must stay
    // unchanged while the display exists.
    const std::vector<const ChainPlace*> order = longestFirst(toRun);
    for (const ChainPlace* place : order)
        jobs.push_back({{ferokin, "--no-window", "--seed", std::to_string(place->chain->seed),
                         "--chain", std::to_string(place->chain->number), place->directory},
                        place->directory + "/" + logFileName,
                        place->directory + "/" + statusFileName});
    std::fprintf(out, "ferokin-scan: %zu chains to run, %d at a time, with %s\n", toRun.size(),
                 std::min<int>(atOnce, static_cast<int>(toRun.size())), ferokin.c_str());
    // Sent out before the progress starts on the other stream, as a buffered line could otherwise
    // appear after it.
    std::fflush(out);
    ProgressDisplay display(err, places, order, atOnce);
    std::vector<JobClock> lastClocks;
    const JobsOutcome outcome = runJobs(jobs, atOnce, [&](std::span<const JobClock> clocks) {
        // Copied for the final update, made after runJobs has returned. If the callback is never
        // called the copy stays empty, and the display then treats the chains as not started.
        lastClocks.assign(clocks.begin(), clocks.end());
        display.update(clocks, false);
    });
    // Comes before any message, so that a terminal's bar is closed with a line break first.
    display.update(lastClocks, true);
    if (!outcome.problem.empty()) return fail(err, outcome.problem);
    if (outcome.stoppedBy != 0) {
        // Counted over all places, not just those run now, so the number includes chains kept from
        // earlier runs.
        int finished = 0;
        for (const ChainPlace& place : places)
            finished += checkChain(place.directory, *place.chain, place.input).finished;
        std::fprintf(err,
                     "ferokin-scan: stopped by %s: %d of %zu chains have finished and are kept; "
                     "the others run again from their start, the records of those cut short "
                     "left out, when ferokin-scan runs again in %s\n",
                     signalName(outcome.stoppedBy), finished, places.size(),
                     shellQuoted(root).c_str());
        // The shell's convention for a program ended by a signal: SIGINT, number 2, gives 130.
        return 128 + outcome.stoppedBy;
    }
    std::vector<std::string> failures;
    for (const ChainPlace* place : order) {
        // What a chain left in its directory decides, not the status its job ended with; the same
        // check lets the next run keep it or start it again.
        const ChainCheck check = checkChain(place->directory, *place->chain, place->input);
        if (check.finished) continue;
        const std::string log = firstLogLine(*place);
        failures.push_back(place->label + ": " + check.reason + (log.empty() ? "" : ": " + log));
    }
    if (failures.empty()) return 0;
    constexpr std::size_t shown = 5;
    // With 7 failures, five are listed and the next line says "and 2 more".
    for (std::size_t k = 0; k < std::min(shown, failures.size()); ++k)
        std::fprintf(err, "ferokin-scan: %s\n", failures[k].c_str());
    if (failures.size() > shown)
        std::fprintf(err, "ferokin-scan: and %zu more\n", failures.size() - shown);
    // The status is not 0, so runScan returns before merging.
    return fail(err, std::to_string(failures.size()) + " chains have not finished (their " +
                         logFileName + " says more); nothing is merged; ferokin-scan in " +
                         shellQuoted(root) + " again runs them again");
}

int mergeAndReport(const std::string& root, const ScanPlan& plan, const ScanParameters& parameters,
                   std::FILE* out, std::FILE* err) {
    std::vector<std::string> directories;
    for (const SizePlan& size : plan.sizes) {
        const std::string directory = sizeDirectory(root, size);
        MergeSummary summary;
        std::string error;
        // The first size that fails ends the merge. Sizes before it keep their merged files, and
        // no report is made.
        if (!mergeSize(directory, size, parameters.coupling, parameters.field, summary, error))
            return fail(err, error);
        std::fprintf(out, "ferokin-scan: merged %d blocks of %zu chains into %s/%s%s\n",
                     summary.records, size.chains.size(), directory.c_str(), traceFileName,
                     summary.moments ? " and moments.csv" : "");
        directories.push_back(directory);
    }
    // These lines would otherwise wait in the buffer while ferokin-report runs.
    std::fflush(out);
    const std::string report = findCompanionProgram("ferokin-report");
    if (report.empty())
        return fail(err, "cannot find ferokin-report beside ferokin-scan or on PATH; the merged "
                         "files are ready for it");
    Job job;
    job.arguments.push_back(report);
    // Into the scan's directory, whatever the working directory: with several sizes the
    // report would otherwise write where ferokin-scan was started.
    job.arguments.push_back("--output=" + root);
    job.arguments.insert(job.arguments.end(), directories.begin(), directories.end());
    // The same runner as for the chains, with a single job and no progress callback, so a signal
    // is handled in the same way.
    const JobsOutcome outcome = runJobs(std::span(&job, 1), 1, nullptr);
    if (!outcome.problem.empty()) return fail(err, outcome.problem);
    if (outcome.stoppedBy != 0) {
        std::fprintf(err,
                     "ferokin-scan: stopped by %s while ferokin-report ran; the merged files "
                     "are whole\n",
                     signalName(outcome.stoppedBy));
        return 128 + outcome.stoppedBy;
    }
    // One job was given, so the first status is the report's.
    if (outcome.statuses.front() != 0)
        return fail(err, "ferokin-report ended with status " +
                             std::to_string(outcome.statuses.front()) +
                             "; the merged files stay as they are");
    return 0;
}

} // namespace

int runScan(const ScanCommand& command, std::FILE* out, std::FILE* err) {
    std::error_code failed;
    // Noted before enter can create the directory; later steps need to know whether it was there
    // at the start.
    const bool existed = fs::is_directory(command.directory, failed);
    if (command.action == ScanAction::Merge && !existed)
        return fail(err,
                    "there is no scan to merge in " + command.directory + ": no such directory");
    // A new directory is made only for a plan that can be made: a refused command
    // leaves nothing behind.
    std::string root, error, recordedText;
    // Empty until enter fills it, then held until runScan returns, so that running, merging and
    // reporting all happen under the lock.
    std::optional<DirectoryLock> lock;
    // Called once on either path: before the plan is read when the directory exists, after
    // planning when it is new. Everything that uses root must come after it.
    const auto enter = [&]() -> bool {
        fs::create_directories(command.directory, failed);
        // canonical needs an existing path, hence the creation first. It gives an absolute path
        // without links, so the commands in jobs.txt work from another working directory.
        if (!failed) root = fs::canonical(command.directory, failed).string();
        if (failed) {
            error = "cannot make the directory " + command.directory + ": " + failed.message();
            return false;
        }
        lock.emplace(root);
        if (!lock->held()) {
            error = "another ferokin-scan is working in " + root + "; one at a time";
            return false;
        }
        return true;
    };
    // The lock is taken before the plan is read, so that another scan cannot be rewriting it
    // meanwhile.
    if (existed && !enter()) return fail(err, error);
    const std::string planPath = existed ? root + "/" + planFileName : "";
    ScanParameters recorded;
    const bool planned = existed && fs::exists(planPath, failed);
    // A plan that cannot be read stops the scan. Going on with the defaults would replace it and
    // could discard its chains.
    if (planned && (!readWholeFile(planPath, recordedText, error) ||
                    !readPlanFile(recordedText, recorded, error)))
        return fail(err, planPath + ", " + error);
    if (!planned && command.action == ScanAction::Merge)
        return fail(err, "no scan was planned in " + root + " (it has no " + planFileName +
                             "); plan one with --plan-only");
    ScanParameters parameters;
    ScanPlan plan;
    // A fresh seed is drawn on each call but is just an offer: settleParameters uses it when
    // neither the command nor a recorded plan has one.
    if (!settleParameters(command, planned ? &recorded : nullptr, drawSeed(), parameters, error) ||
        !planScan(parameters, plan, error))
        return fail(err, error);
    if (!existed && !enter()) return fail(err, error);
    const std::string planText = formatPlanFile(parameters, plan);
    // An unchanged plan file is left alone. For a new directory recordedText is empty, so the file
    // is written; this precedes the chains, so an interrupted scan finds its parameters again.
    if (planText != recordedText && !replaceFile(root + "/" + planFileName, planText, error))
        return fail(err, error);
    // Told when the seed was drawn just now; one from the command or the recorded plan is already
    // known to the user.
    if (!planned && !command.seed)
        std::fprintf(out, "ferokin-scan: seed %llu (give --seed %llu to repeat this scan)\n",
                     static_cast<unsigned long long>(parameters.seed),
                     static_cast<unsigned long long>(parameters.seed));
    std::fprintf(out, "ferokin-scan: %s\n", describePlan(plan, parameters).c_str());

    // toRun below holds pointers to these elements, so the vector must not grow or move from here
    // on.
    const std::vector<ChainPlace> places = placeChains(root, plan, parameters);
    if (command.action != ScanAction::Merge) {
        std::vector<const ChainPlace*> toRun;
        for (const ChainPlace& place : places) {
            // Finished chains are left untouched. Any other is emptied and prepared again, with
            // --plan-only too, so that the commands in jobs.txt find their input in place.
            if (checkChain(place.directory, *place.chain, place.input).finished) continue;
            if (!prepareChain(place, error)) return fail(err, error);
            toRun.push_back(&place);
        }
        if (toRun.size() < places.size())
            std::fprintf(out, "ferokin-scan: %zu of %zu chains finished before and are kept\n",
                         places.size() - toRun.size(), places.size());
        // Leaves before anything is run or merged.
        if (command.action == ScanAction::PlanOnly) return writeJobsFile(root, toRun, out, err);
        // With every chain finished there is nothing to start, and ferokin itself is not needed;
        // the scan goes straight to the merge.
        if (!toRun.empty()) {
            const int atOnce = command.jobs > 0 ? command.jobs : availableProcessors();
            if (const int status = runChains(root, places, toRun, atOnce, out, err); status != 0)
                return status;
        }
    }
    // Reached by --merge directly, without a check of the chains here; mergeSize reports what it
    // cannot merge.
    return mergeAndReport(root, plan, parameters, out, err);
}

} // namespace ferokin::scan
