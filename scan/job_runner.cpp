/*
 * Runs a list of programs, a limited number at a time, in a single thread. runJobs() starts jobs
 * while there is room, sleeps until a signal or a fifth of a second has passed, hands stop signals
 * on, collects the children that ended and reports the clocks. The signals must be blocked before
 * the first job starts, and startJob() undoes that blocking for the child.
 */
#include "scan/job_runner.h"

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>

extern char** environ;

namespace ferokin::scan {
namespace {

constexpr int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The signals the loop waits for, blocked while it runs so that none is lost between
// two waits, and put back as they were when it ends.
class BlockedSignals {
  public:
    BlockedSignals() {
        sigemptyset(&set_);
        sigaddset(&set_, SIGCHLD);
        for (const int signal : stopSignals)
            sigaddset(&set_, signal);
        // SIGCHLD ignored, as a parent may leave it, would reap the children unseen.
        std::signal(SIGCHLD, SIG_DFL);
        sigprocmask(SIG_BLOCK, &set_, &previous_);
    }
    // Restores the mask only; SIGCHLD stays at its default action.
    ~BlockedSignals() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    BlockedSignals(const BlockedSignals&) = delete;
    BlockedSignals& operator=(const BlockedSignals&) = delete;
    const sigset_t& set() const { return set_; }

  private:
    sigset_t set_;
    sigset_t previous_;
};

// Starts one job with no signal blocked and the stop signals at their defaults, as a
// program started from a shell has them. The process id, or -1 with `problem` set.
pid_t startJob(const Job& job, std::string& problem) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    // Descriptor 1 has to be opened before it is copied to 2, so that both share one file and one
    // position. Without an output file the job writes where this program does.
    if (!job.output.empty()) {
        posix_spawn_file_actions_addopen(&files, 1, job.output.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGCHLD);
    for (const int signal : stopSignals)
        sigaddset(&defaults, signal);
    // Blocked and ignored signals are inherited by a new program. Without these two settings a job
    // would start with the stop signals blocked, and those passed on by runJobs() would not end
    // it.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // The pointers lead into job.arguments, which must outlive the spawn and hold at least the
    // program. That one has to be a path, since posix_spawn does not search PATH.
    std::vector<char*> argv;
    for (const std::string& argument : job.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns the error number itself instead of setting errno.
    if (failed != 0) {
        problem = "cannot start " + job.arguments.front() + ": " + std::strerror(failed);
        return -1;
    }
    return pid;
}

// waitpid without further options reports only ended children, so whatever did not exit was
// killed: signal 15 gives 143.
int shellStatus(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

JobsOutcome runJobs(std::span<const Job> jobs, int atOnce,
                    const std::function<void(std::span<const JobClock>)>& tick) {
    JobsOutcome outcome;
    // -1 stays for a job that was never started.
    outcome.statuses.assign(jobs.size(), -1);
    std::vector<JobClock> clocks(jobs.size());
    const auto begin = std::chrono::steady_clock::now();
    const auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    };
    const BlockedSignals blocked;
    std::map<pid_t, std::size_t> running;
    std::size_t next = 0;
    for (;;) {
        // A stop signal or a failed start ends the starting of jobs, but not the loop, which waits
        // for those still running. A job that ends with a nonzero status does not hold up the
        // others.
        while (outcome.stoppedBy == 0 && outcome.problem.empty() &&
               static_cast<int>(running.size()) < atOnce && next < jobs.size()) {
            const pid_t pid = startJob(jobs[next], outcome.problem);
            if (pid > 0) {
                running[pid] = next;
                clocks[next].started = seconds();
            }
            ++next;
        }
        if (running.empty()) break;
        const timespec fifth{0, 200000000};
        siginfo_t info;
        const int signal = sigtimedwait(&blocked.set(), &info, &fifth);
        if (signal > 0 && signal != SIGCHLD) {
            // The first stop signal is the one reported; later ones are still passed on to the
            // jobs.
            if (outcome.stoppedBy == 0) outcome.stoppedBy = signal;
            // An ended child keeps its process id until waitpid collects it below, so no id in the
            // map can belong to a stranger.
            for (const auto& [pid, job] : running)
                ::kill(pid, signal);
        }
        int status = 0;
        pid_t pid;
        // Several children ending together may raise a single SIGCHLD, so all that have ended are
        // collected each time, after a timeout as well.
        while ((pid = ::waitpid(-1, &status, WNOHANG)) > 0) {
            const auto found = running.find(pid);
            if (found == running.end()) continue;
            const Job& job = jobs[found->second];
            outcome.statuses[found->second] = shellStatus(status);
            clocks[found->second].ended = seconds();
            // The same form as the shell's echo $?, which checkChain() compares with "0" and a
            // newline.
            if (!job.statusFile.empty())
                std::ofstream(job.statusFile) << shellStatus(status) << "\n";
            running.erase(found);
        }
        if (tick) tick(clocks);
    }
    return outcome;
}

int availableProcessors() {
    // The affinity mask counts the processors this process may use, which can be fewer than the
    // machine has online; the online count is the fallback, and 1 the last resort.
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

} // namespace ferokin::scan
