/*
 * Looks for a program by name, first in the directory of the running executable and then through
 * PATH from left to right, and returns the first executable file.
 */
#include "scan/companion_programs.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace ferokin::scan {
namespace {

// Directories can carry the execute bit too, hence the test for a regular file. The error code
// keeps a missing path from throwing.
bool isExecutable(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

std::string findCompanionProgram(const std::string& name) {
    std::error_code failed;
    // On Linux this link names the running executable; if it cannot be read, only PATH is
    // searched.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (!failed) {
        const std::string beside = (self.parent_path() / name).string();
        if (isExecutable(beside)) return beside;
    }
    const char* path = std::getenv("PATH");
    std::string_view directories = path ? path : "";
    while (!directories.empty()) {
        const std::size_t colon = directories.find(':');
        std::string_view directory = directories.substr(0, colon);
        directories = colon == std::string_view::npos ? "" : directories.substr(colon + 1);
        // An empty entry is the working directory, as the shell takes it.
        const std::string candidate =
            (directory.empty() ? std::string(".") : std::string(directory)) + "/" + name;
        // Made absolute because a job line changes directory before it starts the program.
        if (isExecutable(candidate)) return std::filesystem::absolute(candidate).string();
    }
    return "";
}

} // namespace ferokin::scan
