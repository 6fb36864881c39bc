#include "report/output_files.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>

namespace ferokin::report {
namespace {

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// What stands in a file's place where no file may be replaced.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a directory";
    if (S_ISFIFO(mode)) return "it is a named pipe (FIFO)";
    if (S_ISSOCK(mode)) return "it is a socket";
    if (S_ISBLK(mode)) return "it is a block device";
    return "it is not a regular file";
}

std::string refusal(const OutputFiles& outputs, const std::string& name, const std::string& why) {
    return "cannot write " + name + " in " + outputs.directory + ": " + why +
           "; no file of the report was replaced";
}

// All of `text`, or false with errno set.
bool writeAll(int fd, const std::string& text) {
    const char* bytes = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, bytes, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        bytes += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool readAll(const std::string& path, std::string& text) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[16384];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return n == 0;
}

// The new file's bytes on the disk, so that a crash after the rename leaves no empty
// report; false with errno set.
bool syncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return synced;
}

void removeTemporary(OutputFile& file) {
    if (!file.temporary.empty()) ::unlink(file.temporary.c_str());
    file.temporary.clear();
}

} // namespace

OutputFiles::~OutputFiles() {
    for (OutputFile& file : files)
        removeTemporary(file);
}

bool beginOutput(OutputFiles& outputs, const std::string& name, std::string& path,
                 std::string& error) {
    OutputFile file{name, outputs.directory + "/" + name, "", false, -1};
    struct stat link {};
    if (::lstat(file.target.c_str(), &link) != 0) {
        if (errno != ENOENT) {
            error = refusal(outputs, name, std::strerror(errno));
            return false;
        }
    } else {
        struct stat status {};
        if (::stat(file.target.c_str(), &status) != 0) {
            error = refusal(outputs, name,
                            errno == ENOENT ? "it is a symbolic link to a file that does not exist"
                                            : std::strerror(errno));
            return false;
        }
        if (S_ISCHR(status.st_mode)) {
            file.device = true;
        } else if (!S_ISREG(status.st_mode)) {
            error = refusal(outputs, name, kindOf(status.st_mode));
            return false;
        } else if (S_ISLNK(link.st_mode)) {
            char resolved[PATH_MAX];
            if (!::realpath(file.target.c_str(), resolved)) {
                error = refusal(outputs, name, std::strerror(errno));
                return false;
            }
            file.target = resolved;
        }
        if (!file.device) file.mode = static_cast<int>(status.st_mode & 07777);
    }
    // A device's bytes wait in the output directory; a file's new one stands beside it,
    // so that the rename stays within one file system. Created as any new file is (the
    // umask applies), under a name of this process; one left by an earlier process of
    // the same number is passed over.
    const std::string stem = (file.device ? outputs.directory : directoryOf(file.target)) + "/." +
                             name + "." + std::to_string(::getpid()) + ".";
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        file.temporary = stem + std::to_string(attempt);
        fd = ::open(file.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = refusal(outputs, name, std::strerror(errno));
        return false;
    }
    ::close(fd);
    path = file.temporary;
    outputs.files.push_back(std::move(file));
    return true;
}

bool endOutput(OutputFiles& outputs, bool written, std::string& error) {
    OutputFile& file = outputs.files.back();
    if (written &&
        (file.mode < 0 || ::chmod(file.temporary.c_str(), static_cast<mode_t>(file.mode)) == 0) &&
        syncFile(file.temporary))
        return true;
    std::string why = written ? std::strerror(errno) : error;
    // The writer names the path it wrote; the message names the file it stands for.
    const std::string prefix = file.temporary + ": ";
    if (why.rfind(prefix, 0) == 0) why.erase(0, prefix.size());
    error = refusal(outputs, file.name, why);
    removeTemporary(file);
    outputs.files.pop_back();
    return false;
}

bool writeOutputText(OutputFiles& outputs, const std::string& name, const std::string& text,
                     std::string& error) {
    std::string path;
    if (!beginOutput(outputs, name, path, error)) return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    bool written = fd >= 0 && writeAll(fd, text);
    int reason = errno;
    if (fd >= 0 && ::close(fd) != 0 && written) {
        written = false;
        reason = errno;
    }
    if (!written) error = std::strerror(reason);
    return endOutput(outputs, written, error);
}

bool commitOutputs(OutputFiles& outputs, std::string& error) {
    // The devices first: one that cannot be written leaves every file as it was.
    for (OutputFile& file : outputs.files) {
        if (!file.device) continue;
        std::string bytes;
        const int fd = readAll(file.temporary, bytes)
                           ? ::open(file.target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK)
                           : -1;
        const bool written = fd >= 0 && writeAll(fd, bytes);
        const int saved = errno;
        if (fd >= 0) ::close(fd);
        if (!written) {
            error = refusal(outputs, file.name, std::strerror(saved));
            return false;
        }
        removeTemporary(file);
    }
    std::string replaced;
    std::set<std::string> directories;
    for (OutputFile& file : outputs.files) {
        if (file.device) continue;
        if (::rename(file.temporary.c_str(), file.target.c_str()) != 0) {
            // Only a change made to the directory since the file was begun gets here.
            error = "cannot replace " + file.name + " in " + outputs.directory + ": " +
                    std::strerror(errno) +
                    (replaced.empty() ? "; no file of the report was replaced"
                                      : "; replaced before it:" + replaced);
            return false;
        }
        file.temporary.clear();
        replaced += " " + file.name;
        directories.insert(directoryOf(file.target));
    }
    // The renames reach the disk with their directories.
    for (const std::string& directory : directories) {
        const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            (void)::fsync(fd);
            ::close(fd);
        }
    }
    return true;
}

} // namespace ferokin::report
