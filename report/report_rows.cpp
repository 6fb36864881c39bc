#include "report/report_rows.h"

#include <cmath>
#include <cstdio>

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

} // namespace

std::vector<ReportRow> buildRows(const ScanSetup& setup, const std::vector<TraceRecord>& records) {
    std::vector<ReportRow> rows;
    rows.reserve(records.size());
    const double sites = static_cast<double>(setup.width) * setup.height;
    for (const TraceRecord& record : records) {
        const RunSummary& s = record.summary;
        ReportRow row{
            record, std::nullopt,
            exactValues(setup.width, setup.height, setup.coupling, s.temperature, s.field)};
        if (s.temperature > 0.0)
            row.specificHeat =
                sites * s.energySpread * s.energySpread / (s.temperature * s.temperature);
        rows.push_back(row);
    }
    return rows;
}

std::string csvHeader() {
    return "line,mcs,measurements,T,H,m,sigma_m,e,sigma_e,c,e_L,e_inf,m_Yang,c_L,c_inf\n";
}

std::string csvRow(const ReportRow& row) {
    const RunSummary& s = row.record.summary;
    std::string line = std::to_string(row.record.lineNumber) + "," + std::to_string(s.mcsCount) +
                       "," + std::to_string(s.measurementCount);
    for (double v : {s.temperature, s.field, s.meanMagnetization, s.magnetizationSpread,
                     s.meanEnergy, s.energySpread})
        line.append(",").append(fixed(v, 4));
    line.append(",").append(row.specificHeat ? fixed(*row.specificHeat, 6) : std::string());
    for (const std::optional<double>* v :
         {&row.exact.torusEnergy, &row.exact.infiniteEnergy, &row.exact.magnetization,
          &row.exact.torusSpecificHeat, &row.exact.infiniteSpecificHeat})
        line.append(",").append(exactField(*v));
    return line + "\n";
}

} // namespace ferokin::report
