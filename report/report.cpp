#include "report/report.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "formats/parameter_file.h"
#include "report/agreement.h"
#include "report/raster.h"
#include "report/report_plot.h"
#include "report/svg.h"

namespace ferokin::report {
namespace {

bool writeText(const std::string& path, const std::string& text, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

} // namespace

bool readScanSetup(const std::string& directory, ScanSetup& setup, std::string& error) {
    const std::string path = directory + "/ferokin.inp";
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) {
        error =
            "ferokin.inp: not found in " + directory +
            " (run ferokin-report in the directory of a scan, where ferokin.inp and trace.out are)";
        return false;
    }
    ParameterFile file;
    if (!openParameterFile(file, path.c_str(), error)) return false;
    // The model holds a whole lattice; it lives only for this read.
    auto model = std::make_unique<Model>();
    const bool ok = readHeader(file, *model, error);
    closeParameterFile(file);
    if (!ok) return false;
    setup.width = model->lattice.width;
    setup.height = model->lattice.height;
    setup.coupling = model->params.coupling2 / 2;
    return true;
}

bool readScan(const std::string& directory, const ReportOptions& options, std::ostream& warnings,
              Scan& scan, std::string& error) {
    if (!readScanSetup(directory, scan.setup, error)) return false;

    const std::string tracePath = directory + "/trace.out";
    std::ifstream in(tracePath, std::ios::binary);
    if (!in) {
        error = "trace.out: not found in " + directory +
                " (it is written by ferokin at the end of each run)";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const TraceContents trace = parseTraceText(text.str());
    for (const std::string& line : trace.skipped)
        warnings << line << "\n";
    if (trace.records.empty()) {
        error = "trace.out: no trace record in its " + std::to_string(trace.lineCount) +
                (trace.lineCount == 1 ? " line" : " lines");
        return false;
    }
    const bool firstLeftOut = options.leaveOutFirstRecord && trace.records.front().lineNumber == 1;
    std::vector<std::string> notes;
    scan.blocks = blockRecords(trace.records, options.leaveOutFirstRecord, notes);
    scan.firstLeftOut = firstLeftOut;
    for (const std::string& line : notes)
        warnings << line << "\n";
    if (scan.blocks.empty()) {
        const std::size_t records = trace.records.size();
        error =
            "trace.out: no record left to report: " +
            std::string(firstLeftOut ? "the first left out (--leave-out-first)" : "") +
            (firstLeftOut && records > 1 ? ", " : "") +
            (records > (firstLeftOut ? 1u : 0u)
                 ? std::string(records == 1 ? "its record" : "the others") + " of no measurement"
                 : "");
        return false;
    }
    return true;
}

bool writeReport(const std::string& directory, const ReportOptions& options, std::ostream& warnings,
                 std::string& summary, std::string& error) {
    Scan scan;
    if (!readScan(directory, options, warnings, scan, error)) return false;
    const ScanSetup& setup = scan.setup;
    const std::vector<TraceRecord>& blocks = scan.blocks;
    const bool firstLeftOut = scan.firstLeftOut;
    const std::vector<ReportRow> rows = buildRows(setup, blocks);
    for (const ReportRow& row : rows)
        if (!(row.temperature > 0.0))
            warnings
                << "trace.out line " << row.firstLine
                << ": a temperature not above 0 has no place on the plot; in report.csv only\n";

    std::string csv = csvHeader();
    for (const ReportRow& row : rows)
        csv += csvRow(row);
    if (!writeText(directory + "/report.csv", csv, error)) return false;

    const Scene scene =
        buildReportScene(setup, rows, ScanCounts{static_cast<int>(blocks.size()), firstLeftOut});
    if (!writeText(directory + "/report.svg", renderSvg(scene), error)) return false;
    if (!writeRgbPng(directory + "/report.png", renderScene(scene), error)) return false;
    summary = agreementLine(compareWithExact(setup, rows));
    return true;
}

} // namespace ferokin::report
