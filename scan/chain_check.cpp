/*
 * Decides from the files in a chain's directory whether its run is complete. checkChain() reads
 * the input, the exit status, the trace and the moments in turn and returns at the first that
 * disagrees with the plan, with the reason for a message. Nothing is written, so it can be
 * repeated at will.
 */
#include "scan/chain_check.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "formats/trace_record.h"

namespace ferokin::scan {
namespace {

ChainCheck unfinished(std::string reason) {
    return {false, std::move(reason)};
}

// Counts newlines, so a last line cut off before its newline is not counted.
int countLines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

bool readWholeFile(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // An empty file sets the fail bit of `content`, not of `in`, and so counts as read, with empty
    // text. `text` is assigned only on success.
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        error = path + ": cannot read it";
        return false;
    }
    text = content.str();
    return true;
}

ChainCheck checkChain(const std::string& directory, const ChainPlan& chain,
                      const std::string& input) {
    std::string text, error;
    // Compared byte for byte: even a changed remark in the input makes an earlier run count as
    // unfinished.
    if (!readWholeFile(directory + "/" + inputFileName, text, error) || text != input)
        return unfinished("its ferokin.inp is not the plan's");
    // The job line removes the status file before ferokin starts, so its absence also covers a run
    // that was killed together with its shell.
    if (!readWholeFile(directory + "/" + statusFileName, text, error))
        return unfinished("it has no exit status (not run, or cut short)");
    if (text != "0\n") {
        const std::string status = text.substr(0, text.find('\n'));
        return unfinished("it ended with status " + status);
    }
    if (!readWholeFile(directory + "/" + traceFileName, text, error))
        return unfinished("it has no trace.out");
    const TraceContents trace = parseTraceText(text);
    const int expected = chainRecords(chain);
    if (!trace.skipped.empty()) return unfinished(trace.skipped.front());
    if (static_cast<int>(trace.records.size()) != expected)
        return unfinished("its trace.out holds " + std::to_string(trace.records.size()) +
                          " records, not " + std::to_string(expected));
    // Record 0 is the equilibration and the others are blocks, each with its own planned length.
    // The size check above keeps the index in range.
    for (int k = 0; k < expected; ++k) {
        const RunSummary& record = trace.records[k].summary;
        const int mcs = k == 0 ? chain.equilibrationMcs : chain.blockMcs;
        if (record.mcsCount != mcs)
            return unfinished("trace.out line " + std::to_string(k + 1) + " covers " +
                              std::to_string(record.mcsCount) + " MCS, not " + std::to_string(mcs) +
                              " (a run cut short)");
        // Both temperatures have gone through decimal text or arithmetic, so they are compared
        // with a tolerance.
        if (std::fabs(record.temperature - chain.temperature) > 1e-9)
            return unfinished("trace.out line " + std::to_string(k + 1) +
                              " is at another temperature");
    }
    // A missing moments.csv is accepted. One that exists needs its header and a row for each
    // record: 22 lines for 21 records.
    std::string moments;
    if (readWholeFile(directory + "/" + momentsFileName, moments, error) &&
        countLines(moments) != 1 + expected)
        return unfinished("its moments.csv holds " + std::to_string(countLines(moments) - 1) +
                          " rows, not " + std::to_string(expected));
    return {true, ""};
}

} // namespace ferokin::scan
