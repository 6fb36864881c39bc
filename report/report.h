#pragma once
// ferokin-report: from the files of one or more temperature scans to report.svg,
// report.png, report.csv and fss.csv (with several lattice sizes also fss.svg and
// fss.png) in one directory.
//
// A directory's blocks come from its moments.csv when it has one (each row a run, on
// the lattice the row names), otherwise from trace.out, on the lattice of
// ferokin.inp's header.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "report/report_rows.h"

namespace ferokin::report {

// L, M and J from the header of `directory`/ferokin.inp, read as the program reads
// it. A missing file is an error here (the program would create it empty).
bool readLatticeSize(const std::string& directory, LatticeSize& size, std::string& error);

struct ReportOptions {
    // Leave out the first run of each directory (line 1 of trace.out, the first row of
    // moments.csv): the header's run, which in a scan of blocks is often only the
    // equilibration from the initial lattice.
    bool leaveOutFirstRecord = false;
};

// Scans as read for their report: the blocks, and the files they come from.
struct Scan {
    std::vector<Block> blocks;
    // The files the blocks' `source` indexes: "trace.out" or "moments.csv" for one
    // directory, with the directory in front ("L16/moments.csv") for several.
    std::vector<std::string> sources;
    int directories = 0;
    int fromMoments = 0;       // directories read from moments.csv
    bool firstLeftOut = false; // a first run was left out by the options
};

// Reads the files of each directory into `scan`, and reports each line that is not a
// block on `warnings` (with the directory in front when there are several). False with
// one message in `error` when an input is missing or unreadable, a directory holds no
// block, or one lattice comes from moments.csv in one directory and from trace.out
// alone in another (their points would mix two estimators).
bool readScans(const std::vector<std::string>& directories, const ReportOptions& options,
               std::ostream& warnings, Scan& scan, std::string& error);

struct ReportOutcome {
    std::vector<std::string> written; // the files, in the order written
    std::string agreement;            // agreementLine
    // Each square ferromagnetic lattice's peaks and U at T_c, the Binder crossings
    std::vector<std::string> scaling;
    std::optional<std::string> gammaOverNu; // with two sizes or more: "gamma/nu: ..."
};

// Reads the directories (readScans) and writes the files into `output`. False with one
// message in `error` when readScans fails or an output cannot be written.
bool writeReport(const std::vector<std::string>& directories, const std::string& output,
                 const ReportOptions& options, std::ostream& warnings, ReportOutcome& outcome,
                 std::string& error);

} // namespace ferokin::report
