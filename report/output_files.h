#pragma once
// The files of one report, replaced all together or not at all, as ferokin replaces
// trace.out: each is written whole into a new file beside the one it replaces (beside
// the file a link leads to), and only when every one is on the disk are they renamed
// over the old ones, each with its old one's permissions. A failure before that leaves
// every old file as it was and says why. A character device (/dev/null) is written as
// it is, at the same moment; a directory, a named pipe or a socket in a file's place
// is refused before anything is written.
#include <string>
#include <utility>
#include <vector>

namespace ferokin::report {

struct OutputFile {
    std::string name;      // in the output directory, as the messages name it: "report.svg"
    std::string target;    // what it replaces, links followed
    std::string temporary; // the new file beside the target, until it is renamed or removed
    bool device = false;   // the target is a character device, written in place
    int mode = -1;         // the old file's permissions, which the new one takes; -1: none
};

// The new files written so far; those not committed are removed with it.
struct OutputFiles {
    explicit OutputFiles(std::string into) : directory(std::move(into)) {}
    ~OutputFiles();
    OutputFiles(const OutputFiles&) = delete;
    OutputFiles& operator=(const OutputFiles&) = delete;

    std::string directory;
    std::vector<OutputFile> files;
};

// Makes the new file for `name` and gives its path in `path`, for the caller to write.
// False with the reason when `name` stands for something no file may replace or no new
// file can be made beside it.
bool beginOutput(OutputFiles& outputs, const std::string& name, std::string& path,
                 std::string& error);

// A new file for `name` holding `text`, on the disk.
bool writeOutputText(OutputFiles& outputs, const std::string& name, const std::string& text,
                     std::string& error);

// The last file begun, written by the caller, to the disk. `error` holds the caller's
// reason when it could not write it (`written` false), with the new file's path named
// as the file it stands for.
bool endOutput(OutputFiles& outputs, bool written, std::string& error);

// Renames every new file over its target (and copies the devices' ones into them).
bool commitOutputs(OutputFiles& outputs, std::string& error);

} // namespace ferokin::report
