// ferokin-report [--leave-out-first] [--output=DIR] [directory...]: the report of one
// or more temperature scans, made in the directory where ferokin ran (the working
// directory when none is given); with several directories, or several lattice sizes
// in one, also their finite-size scaling. With --check-exact, the scans of the
// directories held against the exact solution instead, for the validation of the
// program.
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "report/exact_check.h"
#include "report/report.h"

namespace {

// Goes to stdout with status 0 when asked for, and to stderr after the complaint, with status 2,
// when an argument is refused. The 4 given here for SIGMAS repeats the starting value of `bound`
// in main; the two have to agree.
const char* const usage =
    "usage: ferokin-report [--leave-out-first] [--output=DIR] [directory...]\n"
    "       ferokin-report --check-exact[=SIGMAS] [--leave-out-first] directory...\n"
    "Reads the runs of temperature scans and writes report.svg, report.png,\n"
    "report.csv, for square tori fss.csv, and with several sizes fss.svg and\n"
    "fss.png and the line gamma/nu: X ± E (exact 1.75).\n"
    "A directory's runs come from its moments.csv, or without one from trace.out on\n"
    "the lattice of its ferokin.inp. The runs on one lattice at one temperature and\n"
    "field are blocks: the points are over all their measurements, with errors from\n"
    "the scatter of the blocks; each lattice has its own curves.\n"
    "\n"
    "  --leave-out-first    leave out each directory's first run (trace.out's first\n"
    "                       line, moments.csv's first row): the run of ferokin.inp's\n"
    "                       header, in a scan often only the equilibration from the\n"
    "                       initial lattice\n"
    "  --output=DIR         write the files into DIR (the one directory read, or the\n"
    "                       working directory when several are read)\n"
    "  --check-exact[=SIGMAS]\n"
    "                       write no file; print, for each directory, every figure\n"
    "                       in zero field that has an exact value (e, |m| well below\n"
    "                       Tc, c) with its error, and end with status 1 if any lies\n"
    "                       more than SIGMAS (4) standard errors from it\n"
    "  -h, --help           print this help and end\n";

const char* const checkOption = "--check-exact";
const char* const outputOption = "--output=";

// "a, b and c"
std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t k = 0; k < names.size(); ++k) {
        // The separator goes before each name but the first: " and " before the last, ", " before
        // those between. One name stands alone, and no names give an empty text.
        if (k > 0) text += k + 1 == names.size() ? " and " : ", ";
        text += names[k];
    }
    return text;
}

// Each directory's lines of trace.out that are not blocks, named with the directory
// when there are several.
void passWarnings(const std::string& text, const std::string& directory, bool several) {
    std::istringstream in(text);
    // Line by line, so that each warning gets the program's name in front, not just the first. The
    // joined directory text is a temporary that lives until fprintf has returned, so its c_str()
    // holds for the call.
    for (std::string line; std::getline(in, line);)
        std::fprintf(stderr, "ferokin-report: %s%s\n", several ? (directory + ": ").c_str() : "",
                     line.c_str());
}

// Checks each directory by itself and adds up the counts for one closing line. A directory that
// cannot be read, or that has no figure to check, is counted in `unread` and the loop goes on, so
// one bad directory does not hide the results of the others.
int checkDirectories(const std::vector<std::string>& directories,
                     const ferokin::report::ReportOptions& options, double bound) {
    using namespace ferokin::report;
    std::fputs(exactCheckHeader().c_str(), stdout);
    int figures = 0, failed = 0, unread = 0;
    for (const std::string& directory : directories) {
        std::ostringstream warnings;
        Scan scan;
        std::string error;
        // The list holds this one directory and `scan` is new in each pass, so runs of different
        // directories are not pooled. The warnings are passed on before the result is looked at,
        // so they appear for a failed read too.
        const bool read = readScans({directory}, options, warnings, scan, error);
        passWarnings(warnings.str(), directory, directories.size() > 1);
        if (!read) {
            std::fprintf(stderr, "ferokin-report: %s: %s\n", directory.c_str(), error.c_str());
            ++unread;
            continue;
        }
        const ExactCheck check = checkAgainstExact(scan.blocks, bound);
        std::fputs(check.lines.c_str(), stdout);
        if (check.figures == 0) {
            std::fprintf(stderr, "ferokin-report: %s: no figure with an exact value to check\n",
                         directory.c_str());
            ++unread;
        }
        figures += check.figures;
        failed += check.failed;
    }
    std::fflush(stdout);
    std::printf("ferokin-report: %d of %d figures beyond %g standard errors of the exact values",
                failed, figures, bound);
    if (unread > 0)
        std::printf("; %d of %zu directories with nothing to check", unread, directories.size());
    std::printf("\n");
    // A directory without anything to check also gives status 1; otherwise a check that compared
    // nothing would look like one that passed.
    return failed == 0 && unread == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // Beyond a file-size limit a write fails (EFBIG) and is reported with the old files
    // kept, instead of the signal ending the program between them.
    std::signal(SIGXFSZ, SIG_IGN);
    ferokin::report::ReportOptions options;
    std::vector<std::string> directories;
    std::optional<std::string> output;
    bool check = false;
    double bound = 4.0;
    // The arguments are taken in order and the first one refused ends the program, before any
    // directory is read. Where an option with a value is repeated, the last value counts.
    for (int k = 1; k < argc; ++k) {
        const std::string argument = argv[k];
        if (argument == "-h" || argument == "--help") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (argument == "--leave-out-first") {
            options.leaveOutFirstRecord = true;
        } else if (argument.rfind(outputOption, 0) == 0) {
            output = argument.substr(std::string(outputOption).size());
            if (output->empty()) {
                std::fprintf(stderr, "ferokin-report: %s: expected a directory after the =\n%s",
                             argument.c_str(), usage);
                return 2;
            }
        } else if (argument == checkOption) {
            // Leaves `bound` as it is: the starting 4, or the value of an earlier
            // --check-exact=SIGMAS.
            check = true;
        } else if (argument.rfind(std::string(checkOption) + "=", 0) == 0) {
            const std::string sigmas = argument.substr(std::string(checkOption).size() + 1);
            char* end = nullptr;
            bound = std::strtod(sigmas.c_str(), &end);
            // strtod has to use up the text, so "3x" is refused. An empty text needs its own test,
            // because there `end` already points at the terminating zero. isfinite turns away
            // "inf", "nan" and an overflowing "1e999", and the last test zero and negative
            // numbers.
            if (sigmas.empty() || *end != '\0' || !std::isfinite(bound) || !(bound > 0.0)) {
                std::fprintf(stderr, "ferokin-report: %s: SIGMAS is a number above 0\n%s",
                             argument.c_str(), usage);
                return 2;
            }
            // Options are tested before this, so what still begins with "-" is unknown, "--output"
            // without its "=" included. A lone "-" is taken as a directory name; a directory such
            // as "-old" has to be given as "./-old".
            check = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            std::fprintf(stderr, "ferokin-report: unknown option %s\n%s", argument.c_str(), usage);
            return 2;
        } else {
            directories.push_back(argument);
        }
    }
    // The check comes first and returns, so an --output given along with it has no effect.
    if (check) {
        if (directories.empty()) directories.push_back(".");
        return checkDirectories(directories, options, bound);
    }
    if (directories.empty()) directories.push_back(".");
    // The list has at least one entry by now, so front() is valid. With "run1" alone the files go
    // into run1, with "run1 run2" into the working directory, unless --output named another place.
    if (!output) output = directories.size() == 1 ? directories.front() : ".";
    ferokin::report::ReportOutcome outcome;
    std::string error;
    std::ostringstream warnings;
    const bool written =
        ferokin::report::writeReport(directories, *output, options, warnings, outcome, error);
    // Before the result is tested, so that the warnings are also seen when no report could be
    // written, where they may help to explain the error that follows.
    passWarnings(warnings.str(), "", false);
    if (!written) {
        std::fprintf(stderr, "ferokin-report: %s\n", error.c_str());
        return 1;
    }
    std::printf("ferokin-report: wrote %s in %s\n", listed(outcome.written).c_str(),
                output->c_str());
    std::printf("ferokin-report: %s\n", outcome.agreement.c_str());
    for (const std::string& line : outcome.scaling)
        std::printf("ferokin-report: %s\n", line.c_str());
    // Printed without the program's name in front, unlike the lines above, so that it reads as the
    // help text shows it.
    if (outcome.gammaOverNu) std::printf("%s\n", outcome.gammaOverNu->c_str());
    return 0;
}
