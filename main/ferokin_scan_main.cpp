// ferokin-scan: a temperature scan planned, run as independent ferokin chains side by
// side, merged and reported.
#include <cstdio>
#include <span>

#include "scan/scan_options.h"
#include "scan/scan_program.h"

int main(int argc, char* argv[]) {
    const ferokin::scan::ScanCommand command =
        ferokin::scan::readScanCommandLine(std::span<const char* const>(argv + 1, argv + argc));
    if (const auto status = ferokin::scan::answerScanCommandLine(command, stdout, stderr))
        return *status;
    return ferokin::scan::runScan(command, stdout, stderr);
}
