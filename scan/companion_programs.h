#pragma once
// Where ferokin-scan finds the programs it runs, ferokin and ferokin-report: beside its
// own executable first (the build directory, or /usr/bin when installed), so that a
// scan runs the ferokin it was built or installed with, and only then on PATH.
#include <string>

namespace ferokin::scan {

// The program's path, or empty when it is neither beside this executable nor on PATH.
std::string findCompanionProgram(const std::string& name);

} // namespace ferokin::scan
