#include "report/report.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "control/parameter_file.h"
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

bool writeReport(const std::string& directory, std::ostream& warnings, std::string& error) {
    ScanSetup setup{};
    if (!readScanSetup(directory, setup, error)) return false;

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
    const std::vector<ReportRow> rows = buildRows(setup, trace.records);
    for (const ReportRow& row : rows)
        if (!(row.record.summary.temperature > 0.0))
            warnings
                << "trace.out line " << row.record.lineNumber
                << ": a temperature not above 0 has no place on the plot; in report.csv only\n";

    std::string csv = csvHeader();
    for (const ReportRow& row : rows)
        csv += csvRow(row);
    if (!writeText(directory + "/report.csv", csv, error)) return false;

    const Scene scene = buildReportScene(setup, rows);
    if (!writeText(directory + "/report.svg", renderSvg(scene), error)) return false;
    return writeRgbPng(directory + "/report.png", renderScene(scene), error);
}

} // namespace ferokin::report
