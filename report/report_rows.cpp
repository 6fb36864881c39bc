#include "report/report_rows.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

namespace ferokin::report {
namespace {

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Infinite values (the infinite lattice's specific heat at T_c) are written "inf".
std::string exactField(const std::optional<double>& value) {
    if (!value) return "";
    if (std::isinf(*value)) return *value > 0 ? "inf" : "-inf";
    return fixed(*value, 12);
}

std::string estimateFields(const std::optional<Estimate>& estimate) {
    if (!estimate) return ",";
    return fixed(estimate->value, 6) + "," +
           (estimate->error ? fixed(*estimate->error, 6) : std::string());
}

ReportRow rowOfBlocks(const ScanSetup& setup, const std::vector<const TraceRecord*>& blocks) {
    const RunSummary& first = blocks.front()->summary;
    std::vector<double> m, sigmaM, e, sigmaE;
    std::int64_t measurements = 0;
    for (const TraceRecord* r : blocks) {
        const RunSummary& s = r->summary;
        m.push_back(first.field == 0.0 ? std::abs(s.meanMagnetization) : s.meanMagnetization);
        sigmaM.push_back(s.magnetizationSpread);
        e.push_back(s.meanEnergy);
        sigmaE.push_back(s.energySpread);
        measurements += s.measurementCount;
    }
    ReportRow row{
        first.temperature,
        first.field,
        blocks.front()->lineNumber,
        static_cast<int>(blocks.size()),
        measurements,
        blockMean(m),
        blockMean(e),
        std::nullopt,
        std::nullopt,
        exactValues(setup.width, setup.height, setup.coupling, first.temperature, first.field)};
    const double t = first.temperature;
    if (t > 0.0) {
        const double sites = static_cast<double>(setup.width) * setup.height;
        row.specificHeat = scaled(pooledVariance(e, sigmaE), sites / (t * t));
        row.susceptibility = scaled(pooledVariance(m, sigmaM), sites / t);
    }
    return row;
}

} // namespace

std::vector<TraceRecord> blockRecords(const std::vector<TraceRecord>& records, bool leaveOutFirst,
                                      std::vector<std::string>& notes) {
    std::vector<TraceRecord> blocks;
    for (const TraceRecord& r : records) {
        if (leaveOutFirst && r.lineNumber == 1) continue;
        if (r.summary.measurementCount < 1) {
            notes.push_back("trace.out line " + std::to_string(r.lineNumber) +
                            ": a record of no measurement (its statistics were cleared at its "
                            "end); left out");
            continue;
        }
        blocks.push_back(r);
    }
    return blocks;
}

std::vector<ReportRow> buildRows(const ScanSetup& setup, const std::vector<TraceRecord>& records) {
    std::map<std::pair<double, double>, std::vector<const TraceRecord*>> points;
    for (const TraceRecord& r : records)
        points[{r.summary.temperature, r.summary.field}].push_back(&r);
    std::vector<ReportRow> rows;
    rows.reserve(points.size());
    for (const auto& [where, blocks] : points)
        rows.push_back(rowOfBlocks(setup, blocks));
    return rows;
}

std::string csvHeader() {
    return "T,H,blocks,measurements,first_line,m,m_error,e,e_error,c,c_error,chi,chi_error,"
           "e_L,e_inf,m_Yang,c_L,c_inf\n";
}

std::string csvRow(const ReportRow& row) {
    std::string line = fixed(row.temperature, 4) + "," + fixed(row.field, 4) + "," +
                       std::to_string(row.blocks) + "," + std::to_string(row.measurements) + "," +
                       std::to_string(row.firstLine);
    for (const std::optional<Estimate>& v :
         {std::optional<Estimate>(row.magnetization), std::optional<Estimate>(row.energy),
          row.specificHeat, row.susceptibility})
        line.append(",").append(estimateFields(v));
    for (const std::optional<double>* v :
         {&row.exact.torusEnergy, &row.exact.infiniteEnergy, &row.exact.magnetization,
          &row.exact.torusSpecificHeat, &row.exact.infiniteSpecificHeat})
        line.append(",").append(exactField(*v));
    return line + "\n";
}

} // namespace ferokin::report
