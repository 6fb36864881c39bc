// ferokin-report [--leave-out-first] [directory]: the report of a temperature scan,
// made in the directory where ferokin ran (the working directory when none is given).
#include <cstdio>
#include <iostream>
#include <string>

#include "report/report.h"

namespace {

const char* const usage =
    "usage: ferokin-report [--leave-out-first] [directory]\n"
    "Reads ferokin.inp and trace.out of a temperature scan and writes report.svg,\n"
    "report.png and report.csv beside them. The records at one temperature and\n"
    "field are taken as independent blocks of one measurement: the points are the\n"
    "blocks' means with their standard errors.\n"
    "\n"
    "  --leave-out-first  leave out the record of trace.out's first line, the run\n"
    "                     of ferokin.inp's header (in a scan often only the\n"
    "                     equilibration from the initial lattice)\n"
    "  -h, --help         print this help and end\n";

} // namespace

int main(int argc, char** argv) {
    ferokin::report::ReportOptions options;
    std::string directory = ".";
    bool directoryGiven = false;
    for (int k = 1; k < argc; ++k) {
        const std::string argument = argv[k];
        if (argument == "-h" || argument == "--help") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (argument == "--leave-out-first") {
            options.leaveOutFirstRecord = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            std::fprintf(stderr, "ferokin-report: unknown option %s\n%s", argument.c_str(), usage);
            return 2;
        } else if (directoryGiven) {
            std::fprintf(stderr, "ferokin-report: one directory only, not also %s\n%s",
                         argument.c_str(), usage);
            return 2;
        } else {
            directory = argument;
            directoryGiven = true;
        }
    }
    std::string summary, error;
    if (!ferokin::report::writeReport(directory, options, std::cerr, summary, error)) {
        std::fprintf(stderr, "ferokin-report: %s\n", error.c_str());
        return 1;
    }
    std::printf("ferokin-report: wrote report.svg, report.png and report.csv in %s\n",
                directory.c_str());
    std::printf("ferokin-report: %s\n", summary.c_str());
    return 0;
}
