/*
 * Checks that every chain of one size has finished, joins their records in the plan's order and
 * puts the results into the size's directory. mergeSize gathers all the text in memory first, so a
 * chain that is unfinished or unreadable, or whose moments do not match the others, stops the
 * merge before a file in the directory has changed. Each result then goes through replaceFile,
 * which swaps in one whole file at a time.
 */
#include "scan/merge.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "scan/chain_check.h"
#include "scan/chain_files.h"

namespace ferokin::scan {
namespace {

// The lines of `text` after the first `skipped`, each with its line end.
std::string linesFrom(const std::string& text, int skipped) {
    // Text with too few lines leaves start at text.size(), where substr gives an empty string and
    // does not throw.
    std::size_t start = 0;
    for (int k = 0; k < skipped && start < text.size(); ++k) {
        const std::size_t end = text.find('\n', start);
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return text.substr(start);
}

// Without a line end, find gives npos and npos + 1 wraps to 0, so the result is empty: a header
// cut short does not count as one.
std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n') + 1);
}

} // namespace

// The temporary file is hidden and in the same directory, because rename replaces a file in one
// step only within one file system: "a/trace.out" is written as "a/.trace.out.merging".
bool replaceFile(const std::string& path, const std::string& text, std::string& error) {
    const std::size_t slash = path.rfind('/');
    const std::string temporary =
        (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "." +
        path.substr(slash == std::string::npos ? 0 : slash + 1) + ".merging";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool written = fd >= 0;
    std::size_t done = 0;
    while (written && done < text.size()) {
        const ssize_t count = ::write(fd, text.data() + done, text.size() - done);
        // A write interrupted by a signal before it wrote anything is tried again; a short write
        // goes on from done.
        if (count < 0 && errno == EINTR) continue;
        written = count > 0;
        if (written) done += static_cast<std::size_t>(count);
    }
    written = written && ::fsync(fd) == 0;
    // Kept now because close may change errno before the message is made.
    const int problem = errno;
    if (fd >= 0) ::close(fd);
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = path + ": cannot write it: " + std::strerror(written ? errno : problem);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool mergeSize(const std::string& directory, const SizePlan& plan, int coupling, double field,
               MergeSummary& summary, std::string& error) {
    const std::string chains = directory + "/" + chainsDirectoryName + "/";
    int unfinishedCount = 0;
    std::string firstUnfinished;
    for (const ChainPlan& chain : plan.chains) {
        const ChainCheck check = checkChain(chains + chain.name, chain,
                                            formatChainInput(chain, plan.size, coupling, field));
        // Counts every unfinished chain but keeps the reason of the first alone, since the count
        // is 0 only once.
        if (!check.finished && unfinishedCount++ == 0)
            firstUnfinished = chains + chain.name + ": " + check.reason;
    }
    if (unfinishedCount > 0) {
        error = std::to_string(unfinishedCount) + " of " + std::to_string(plan.chains.size()) +
                " chains have not finished, the first " + firstUnfinished;
        return false;
    }
    std::string trace, moments, header, text;
    int withMoments = 0;
    for (const ChainPlan& chain : plan.chains) {
        const std::string here = chains + chain.name + "/";
        if (!readWholeFile(here + traceFileName, text, error)) return false;
        trace += linesFrom(text, 1);
        // A moments file that cannot be read is counted as absent here; the comparison of counts
        // below decides whether that is an error.
        if (!readWholeFile(here + momentsFileName, text, error)) continue;
        if (withMoments++ == 0) {
            header = firstLine(text);
            moments = header;
        } else if (firstLine(text) != header) {
            error = here + momentsFileName + ": its header is not the first chain's";
            return false;
        }
        // Skips two lines, the header and the first record, where trace.out, which has no header,
        // skips one.
        moments += linesFrom(text, 2);
    }
    const int chainCount = static_cast<int>(plan.chains.size());
    if (withMoments != 0 && withMoments != chainCount) {
        error = std::to_string(chainCount - withMoments) + " of " + std::to_string(chainCount) +
                " chains in " + chains + " have no moments.csv: written by another ferokin?";
        return false;
    }
    summary.records = 0;
    for (const ChainPlan& chain : plan.chains)
        summary.records += chain.blocks;
    summary.moments = withMoments > 0;
    // The first write comes only here, after all chains have been read; a failure stops the later
    // ones.
    if (!replaceFile(directory + "/" + inputFileName, formatMergedHeader(plan, coupling, field),
                     error) ||
        !replaceFile(directory + "/" + traceFileName, trace, error))
        return false;
    const std::string momentsPath = directory + "/" + momentsFileName;
    if (summary.moments) return replaceFile(momentsPath, moments, error);
    // Chains of a ferokin that writes no moments.csv: none from an earlier merge either.
    if (::unlink(momentsPath.c_str()) != 0 && errno != ENOENT) {
        error = momentsPath + ": cannot remove it: " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace ferokin::scan
