#pragma once
// What defines a scan: the lattices, the temperatures, the field, the coupling and the
// seed. The same parameters give the same plan and, run by any number of jobs, the
// same merged files; the number of jobs is not among them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ferokin::scan {

struct LatticeSize {
    int width = 32;  // L
    int height = 32; // M
    bool operator==(const LatticeSize&) const = default;
};

struct ScanParameters {
    std::vector<LatticeSize> sizes{LatticeSize{}}; // one plan each
    bool sizeDirectories = false; // --sizes: each size's plan in a sub-directory of its own
    double from = 1.5;            // the lowest temperature
    double to = 3.5;              // the highest
    int points = 32;              // the number of temperatures
    double field = 0.0;           // H
    int coupling = 1;             // J, a whole number from 1
    std::uint64_t seed = 0;       // every chain's seed is derived from it
    bool operator==(const ScanParameters&) const = default;
};

// "32x16", or "32" for a square lattice.
std::string formatLatticeSize(LatticeSize size);

// Reads "L" or "LxM" (each side 1 to 100), or with `list` several of them separated by
// commas, into `sizes`. False, with what was expected and found, otherwise.
bool readLatticeSizes(std::string_view text, bool list, std::vector<LatticeSize>& sizes,
                      std::string& error);

// The sizes as readLatticeSizes reads them: "16,32,64".
std::string formatLatticeSizes(const std::vector<LatticeSize>& sizes);

// The sub-directory of a size's plan under the scan's directory with --sizes: "L32" for
// a square lattice, "L32x16" otherwise.
std::string sizeDirectoryName(LatticeSize size);

} // namespace ferokin::scan
