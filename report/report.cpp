/*
 * Reads the scan files of one or more directories into a Scan and writes the tables and pictures
 * made from it. For each directory readDirectory looks at moments.csv first and hands over to
 * readMoments or readTrace, which append their blocks to the shared Scan; a map of lattice
 * origins, kept across directories, stops one lattice from mixing both kinds. Notes are gathered
 * per directory and printed by readScans even when the read fails. writeReport then turns the
 * blocks into rows, passes each output through OutputFiles and commits them together as its last
 * step.
 */
#include "report/report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "formats/parameter_file.h"
#include "report/agreement.h"
#include "report/finite_size.h"
#include "report/fss_plot.h"
#include "report/output_files.h"
#include "report/raster.h"
#include "report/report_plot.h"
#include "report/svg.h"

namespace ferokin::report {
namespace {

// Missing means that nothing bears the name, so a caller may fall back on another file or carry
// on. Unreadable comes with a reason in `why`, which the other two leave untouched.
enum class InputKind { Missing, Regular, Unreadable };

// Only a regular file is read, so that /dev/zero (which never ends) or a named pipe
// (which may never answer) cannot hold the report; `why` says what stands there
// instead, or why it cannot be looked at.
InputKind inputKind(const std::string& path, std::string& why) {
    struct stat status {};
    // lstat looks at the name itself, so a dangling symbolic link is not taken for Missing: it
    // passes here and fails in the stat below, which follows links. A link to a regular file
    // counts as Regular.
    if (::lstat(path.c_str(), &status) != 0) {
        if (errno == ENOENT) return InputKind::Missing;
        why = std::strerror(errno);
        return InputKind::Unreadable;
    }
    if (::stat(path.c_str(), &status) != 0) {
        why = errno == ENOENT ? "it is a symbolic link to a file that does not exist"
                              : std::strerror(errno);
        return InputKind::Unreadable;
    }
    if (S_ISREG(status.st_mode)) return InputKind::Regular;
    why = S_ISDIR(status.st_mode)    ? "it is a directory, not a file"
          : S_ISFIFO(status.st_mode) ? "it is a named pipe (FIFO), not a regular file"
          : S_ISCHR(status.st_mode)  ? "it is a character device, not a regular file"
          : S_ISBLK(status.st_mode)  ? "it is a block device, not a regular file"
          : S_ISSOCK(status.st_mode) ? "it is a socket, not a regular file"
                                     : "it is not a regular file";
    return InputKind::Unreadable;
}

// The whole of a regular file; false with the reason in `why`.
bool readText(const std::string& path, std::string& text, std::string& why) {
    // O_NONBLOCK matters when the path became a named pipe after inputKind looked at it: the open
    // then returns at once instead of waiting for a writer, and the fstat on the open descriptor
    // turns the pipe down.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        // The reason is taken before close, which may change errno.
        why = std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    if (!S_ISREG(status.st_mode)) { // replaced since it was looked at
        why = "it is not a regular file";
        ::close(fd);
        return false;
    }
    text.clear();
    // The size is only a hint for the allocation. The loop goes on until read returns 0, so a file
    // that grows meanwhile is still taken to its end.
    text.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[16384];
    ssize_t n = 0;
    // An interrupted read (EINTR) is tried again. The loop thus ends with n at 0 for the end of
    // the file or negative for a real error, and that last n decides the return value.
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
    if (n < 0) why = std::strerror(errno);
    ::close(fd);
    return n == 0;
}

std::string unreadable(const std::string& file, const std::string& directory,
                       const std::string& why) {
    return file + ": cannot be read in " + directory + ": " + why;
}

// Where each lattice's blocks came from, so that no lattice mixes the two kinds.
struct LatticeOrigin {
    // Kind and directory of the first block seen on the lattice; the directory serves only the
    // error message.
    bool fromMoments;
    std::string directory;
};
using Origins = std::map<LatticeSize, LatticeOrigin>;

std::string latticeText(const LatticeSize& s) {
    return std::to_string(s.width) + " x " + std::to_string(s.height) +
           ", J = " + std::to_string(s.coupling);
}

// The blocks of moments.csv; trace.out beside it is only counted, to catch a
// moments.csv left from other runs.
bool readMoments(const std::string& directory, const ReportOptions& options,
                 std::vector<std::string>& notes, Scan& scan, int source, std::string& error) {
    std::string text, why;
    if (!readText(directory + "/moments.csv", text, why)) {
        error = unreadable("moments.csv", directory, why);
        return false;
    }
    std::vector<MomentsRow> rows;
    if (!parseMomentsText(text, rows, error)) return false;
    // Counted before the first row may be erased, since the comparison with trace.out and the
    // error text below both speak of the rows in the file.
    const std::size_t rowCount = rows.size();
    std::string traceText;
    const std::string tracePath = directory + "/trace.out";
    // trace.out is optional here: a missing one passes without a word, and one that cannot be read
    // gives a note rather than a failure.
    const InputKind traceKind = inputKind(tracePath, why);
    if (traceKind == InputKind::Unreadable ||
        (traceKind == InputKind::Regular && !readText(tracePath, traceText, why))) {
        notes.push_back("trace.out beside moments.csv cannot be read (" + why +
                        "); the two are not compared");
    } else if (traceKind == InputKind::Regular) {
        const TraceContents trace = parseTraceText(traceText);
        // Skipped entries count as well, so 9 records and 1 skipped line match 10 rows without a
        // note.
        const std::size_t lines = trace.records.size() + trace.skipped.size();
        if (lines != rowCount)
            notes.push_back("moments.csv has " + std::to_string(rowCount) +
                            (rowCount == 1 ? " row" : " rows") + " and trace.out " +
                            std::to_string(lines) + (lines == 1 ? " line" : " lines") +
                            ": they are not of the same runs; the report reads moments.csv alone");
    }
    const bool firstLeftOut = options.leaveOutFirstRecord && !rows.empty();
    if (firstLeftOut) rows.erase(rows.begin());
    std::vector<Block> blocks = blocksOfMoments(rows, source, notes);
    if (blocks.empty()) {
        // The text is put together from what removed the rows. Three rows with the first left out
        // and the rest without measurements give "the first left out (--leave-out-first), the
        // others of no measurement"; a single row that was kept but has no measurement gives "its
        // row of no measurement".
        error = rowCount == 0 ? "moments.csv: its header and no row"
                              : "moments.csv: no row left to report: " +
                                    std::string(firstLeftOut ? "the first left out "
                                                               "(--leave-out-first)"
                                                             : "") +
                                    (firstLeftOut && rowCount > 1 ? ", " : "") +
                                    (rowCount > (firstLeftOut ? 1u : 0u)
                                         ? std::string(rowCount == 1 ? "its row" : "the others") +
                                               " of no measurement"
                                         : "");
        return false;
    }
    scan.firstLeftOut |= firstLeftOut;
    scan.blocks.insert(scan.blocks.end(), blocks.begin(), blocks.end());
    return true;
}

// The lattice comes from ferokin.inp, which is read first, so a directory without a usable header
// fails before trace.out is opened. Unlike in readMoments, a missing trace.out is an error, as no
// other file is left to read blocks from.
bool readTrace(const std::string& directory, const ReportOptions& options,
               std::vector<std::string>& notes, Scan& scan, int source, std::string& error) {
    LatticeSize size{};
    if (!readLatticeSize(directory, size, error)) return false;
    std::string text, why;
    const std::string path = directory + "/trace.out";
    const InputKind kind = inputKind(path, why);
    if (kind == InputKind::Missing) {
        error = "trace.out: not found in " + directory +
                " (it is written by ferokin at the end of each run)";
        return false;
    }
    if (kind == InputKind::Unreadable || !readText(path, text, why)) {
        error = unreadable("trace.out", directory, why);
        return false;
    }
    const TraceContents trace = parseTraceText(text);
    // Handed on before the checks below, so that skipped lines are still reported when no record
    // is found.
    notes.insert(notes.end(), trace.skipped.begin(), trace.skipped.end());
    if (trace.records.empty()) {
        error = "trace.out: no trace record in its " + std::to_string(trace.lineCount) +
                (trace.lineCount == 1 ? " line" : " lines");
        return false;
    }
    const bool firstLeftOut = options.leaveOutFirstRecord && trace.records.front().lineNumber == 1;
    // A copy, because the error text below still needs the number of records before the erase.
    std::vector<TraceRecord> records = trace.records;
    if (firstLeftOut) records.erase(records.begin());
    const std::vector<Block> blocks = blocksOfTrace(records, size, source, notes);
    if (blocks.empty()) {
        const std::size_t count = trace.records.size();
        error = "trace.out: no record left to report: " +
                std::string(firstLeftOut ? "the first left out (--leave-out-first)" : "") +
                (firstLeftOut && count > 1 ? ", " : "") +
                (count > (firstLeftOut ? 1u : 0u)
                     ? std::string(count == 1 ? "its record" : "the others") + " of no measurement"
                     : "");
        return false;
    }
    scan.firstLeftOut |= firstLeftOut;
    scan.blocks.insert(scan.blocks.end(), blocks.begin(), blocks.end());
    return true;
}

// Appends one directory's blocks to `scan` and checks their lattices against those of earlier
// directories. On failure `scan` may already hold the new source and blocks, so the caller has to
// give it up.
bool readDirectory(const std::string& directory, bool several, const ReportOptions& options,
                   std::vector<std::string>& notes, Scan& scan, Origins& origins,
                   std::string& error) {
    std::string why;
    const InputKind momentsKind = inputKind(directory + "/moments.csv", why);
    // Something that stands as moments.csv but cannot be read is not passed over for
    // trace.out: the report would silently show the other estimator.
    if (momentsKind == InputKind::Unreadable) {
        error = unreadable("moments.csv", directory, why);
        return false;
    }
    const bool fromMoments = momentsKind == InputKind::Regular;
    const std::string file = fromMoments ? "moments.csv" : "trace.out";
    // Taken before the push, so it is the index that the new source gets; the blocks carry it to
    // find their file's name again.
    const int source = static_cast<int>(scan.sources.size());
    scan.sources.push_back(several ? directory + "/" + file : file);
    // Blocks from here on belong to this directory; earlier ones were checked in their own turn.
    const std::size_t first = scan.blocks.size();
    if (!(fromMoments ? readMoments : readTrace)(directory, options, notes, scan, source, error))
        return false;
    ++scan.directories;
    scan.fromMoments += fromMoments;
    for (std::size_t k = first; k < scan.blocks.size(); ++k) {
        const LatticeSize& size = scan.blocks[k].size;
        // try_emplace leaves an existing entry alone, so a lattice keeps its first origin. Further
        // blocks of the same directory find an entry whose kind agrees, and pass.
        const auto [at, added] = origins.try_emplace(size, LatticeOrigin{fromMoments, directory});
        if (!added && at->second.fromMoments != fromMoments) {
            // The two kinds differ here, so exactly one of the two directories was read from
            // moments.csv.
            const std::string& withMoments = fromMoments ? directory : at->second.directory;
            const std::string& traceOnly = fromMoments ? at->second.directory : directory;
            error = latticeText(size) + ": from moments.csv in " + withMoments +
                    " and from trace.out alone in " + traceOnly +
                    "; the points of one lattice come from one kind of file (make the two "
                    "reports apart)";
            return false;
        }
    }
    return true;
}

} // namespace

// Looks at the path with inputKind before opening it, parses the header into a temporary model and
// copies out three values. `size` is written only on success.
bool readLatticeSize(const std::string& directory, LatticeSize& size, std::string& error) {
    const std::string path = directory + "/ferokin.inp";
    std::string why;
    const InputKind kind = inputKind(path, why);
    if (kind == InputKind::Missing) {
        error =
            "ferokin.inp: not found in " + directory +
            " (run ferokin-report in the directory of a scan, where ferokin.inp and trace.out are)";
        return false;
    }
    if (kind == InputKind::Unreadable) { // never created, as the program would
        error = unreadable("ferokin.inp", directory, why);
        return false;
    }
    ParameterFile file;
    if (!openParameterFile(file, path.c_str(), error)) return false;
    // The model holds a whole lattice; it lives only for this read.
    auto model = std::make_unique<Model>();
    // The result is kept so that the file is closed on success and on failure alike.
    const bool ok = readHeader(file, *model, error);
    closeParameterFile(file);
    if (!ok) return false;
    size.width = model->lattice.width;
    size.height = model->lattice.height;
    // The model holds twice the coupling used here: a coupling2 of 2 gives J = 1.
    size.coupling = model->params.coupling2 / 2;
    return true;
}

bool readScans(const std::vector<std::string>& directories, const ReportOptions& options,
               std::ostream& warnings, Scan& scan, std::string& error) {
    const bool several = directories.size() > 1;
    // Shared by the directories of one call, which lets readDirectory notice a lattice that
    // arrives from both kinds of file.
    Origins origins;
    for (const std::string& directory : directories) {
        std::vector<std::string> notes;
        const bool read = readDirectory(directory, several, options, notes, scan, origins, error);
        // Printed before `read` is looked at, so that notes leading up to a failure reach the
        // reader too.
        for (const std::string& line : notes)
            warnings << (several ? directory + ": " : "") << line << "\n";
        if (!read) {
            if (several) error = directory + ": " + error;
            return false;
        }
    }
    return true;
}

bool writeReport(const std::vector<std::string>& directories, const std::string& output,
                 const ReportOptions& options, std::ostream& warnings, ReportOutcome& outcome,
                 std::string& error) {
    Scan scan;
    if (!readScans(directories, options, warnings, scan, error)) return false;
    const std::vector<ReportRow> rows = buildRows(scan.blocks);
    // The negated comparison also catches a NaN temperature. The row stays in `rows` for
    // report.csv, and buildReportScene leaves it out by its own check.
    for (const ReportRow& row : rows)
        if (!(row.temperature > 0.0))
            warnings
                << scan.sources[row.source] << " line " << row.firstLine
                << ": a temperature not above 0 has no place on the plot; in report.csv only\n";

    // Every file is written beside the one it replaces, and all replace the old ones
    // at the end or none does.
    OutputFiles files(output);
    // The name is recorded only after the text is written. The names stand for finished files once
    // commitOutputs has succeeded at the end.
    const auto write = [&](const std::string& name, const std::string& text) {
        if (!writeOutputText(files, name, text, error)) return false;
        outcome.written.push_back(name);
        return true;
    };
    // One scene is rendered twice, as SVG and as PNG, so that both files show the same picture.
    const auto writePicture = [&](const std::string& name, const Scene& scene) {
        if (!write(name + ".svg", renderSvg(scene))) return false;
        std::string path;
        if (!beginOutput(files, name + ".png", path, error)) return false;
        const bool written = writeRgbPng(path, renderScene(scene), error);
        // endOutput is told of a failed write as well, so an output that was begun is ended in
        // both cases.
        if (!endOutput(files, written, error)) return false;
        outcome.written.push_back(name + ".png");
        return true;
    };

    std::string csv = csvHeader();
    for (const ReportRow& row : rows)
        csv += csvRow(row, scan.sources);
    if (!write("report.csv", csv)) return false;
    // Words for the picture's subtitle, which puts the number of blocks in front: 40 blocks from 3
    // directories read "40 blocks of 3 directories", and 40 from a single trace.out "40 records of
    // trace.out".
    const ScanCounts counts{
        static_cast<int>(scan.blocks.size()),
        scan.directories > 1
            ? "blocks of " + std::to_string(scan.directories) + " directories"
            : (scan.fromMoments > 0 ? "rows of moments.csv" : "records of trace.out"),
        scan.firstLeftOut
            ? (scan.directories > 1 ? "(the first of each left out)" : "(its first left out)")
            : ""};
    if (!writePicture("report", buildReportScene(rows, counts))) return false;
    outcome.agreement = agreementLine(compareWithExact(rows));

    std::vector<std::string> notes;
    const FiniteSizeScaling scaling = analyseSizes(rows, notes);
    for (const std::string& line : notes)
        warnings << line << "\n";
    // fss.csv needs one analysed lattice, the fss picture and the scaling lines at least two, and
    // the gamma/nu line a fit on top of that.
    if (!scaling.sizes.empty()) {
        std::string fss = fssCsvHeader();
        for (const SizeScaling& s : scaling.sizes)
            fss += fssCsvRow(s);
        if (!write("fss.csv", fss)) return false;
    }
    if (scaling.sizes.size() > 1) {
        if (!writePicture("fss", buildScalingScene(scaling))) return false;
        outcome.scaling = scalingLines(scaling);
        if (scaling.fit)
            outcome.gammaOverNu = gammaOverNuLine(*scaling.fit, scaling.fitOfBlockEstimate);
    }
    // Nothing is committed on an earlier return, so a failure halfway does not replace some files
    // and leave others old.
    return commitOutputs(files, error);
}

} // namespace ferokin::report
