// ferokin-report [directory]: the report of a temperature scan, made in the
// directory where ferokin ran (the working directory when none is given).
#include <cstdio>
#include <iostream>
#include <string>

#include "report/report.h"

int main(int argc, char** argv) {
    if (argc > 2 ||
        (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::fprintf(
            argc > 2 ? stderr : stdout,
            "usage: ferokin-report [directory]\n"
            "Reads ferokin.inp and trace.out of a temperature scan and writes report.svg,\n"
            "report.png and report.csv beside them.\n");
        return argc > 2 ? 2 : 0;
    }
    const std::string directory = argc == 2 ? argv[1] : ".";
    std::string error;
    if (!ferokin::report::writeReport(directory, std::cerr, error)) {
        std::fprintf(stderr, "ferokin-report: %s\n", error.c_str());
        return 1;
    }
    std::printf("ferokin-report: wrote report.svg, report.png and report.csv in %s\n",
                directory.c_str());
    return 0;
}
