#include "formats/record_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace ferokin {

namespace {

std::string failure(const RecordFile& file, const char* what) {
    return file.name + ": " + what + ": " + std::strerror(errno);
}

// All of the bytes at `offset`, or false with errno set.
bool writeAll(int fd, const char* bytes, std::size_t length, off_t offset) {
    while (length > 0) {
        const ssize_t n = ::pwrite(fd, bytes, length, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        bytes += n;
        length -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The header and the first record at the start of `fd`, and on the disk.
bool writeFirst(int fd, std::string_view header, std::string_view record) {
    return writeAll(fd, header.data(), header.size(), 0) &&
           writeAll(fd, record.data(), record.size(), static_cast<off_t>(header.size())) &&
           ::fdatasync(fd) == 0;
}

// The first record, written beside the old file and renamed over it once it is on
// the disk: no failure can leave neither the old records nor the new one. The new
// file keeps the old one's permissions and takes over the lock.
bool replaceWithFirstRecord(RecordFile& file, std::string_view record, std::string& error) {
    const std::string directory = directoryOf(file.target);
    std::string temporary = directory + "/." + file.name + ".XXXXXX";
    const long long size = static_cast<long long>(file.header.size() + record.size());
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        // A directory we may not write: the file is rewritten in place instead, and
        // emptied again if that fails, so that it never ends in a fragment.
        if (::ftruncate(file.fd, 0) != 0 || !writeFirst(file.fd, file.header, record)) {
            error = failure(file, "cannot write the record of the run");
            (void)::ftruncate(file.fd, 0);
            return false;
        }
        file.committedSize = size;
        return true;
    }
    struct stat old {};
    bool ok = ::fstat(file.fd, &old) == 0 && ::fchmod(fd, old.st_mode & 07777) == 0 &&
              ::flock(fd, LOCK_EX | LOCK_NB) == 0 && writeFirst(fd, file.header, record) &&
              ::rename(temporary.c_str(), file.target.c_str()) == 0;
    if (!ok) {
        error = failure(file, "cannot write the record of the run; the old file is kept");
        ::unlink(temporary.c_str());
        ::close(fd);
        return false;
    }
    // The rename itself reaches the disk with the directory.
    const int directoryFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directoryFd >= 0) {
        (void)::fsync(directoryFd);
        ::close(directoryFd);
    }
    ::close(file.fd);
    file.fd = fd;
    file.committedSize = size;
    return true;
}

// The records written since the last flush, on to the disk. A failure closes the
// file: what the kernel held may be lost, and no later record may pretend otherwise.
bool flushNow(RecordFile& file, std::chrono::steady_clock::time_point now, std::string& error) {
    if (::fdatasync(file.fd) != 0) {
        error = failure(file, "cannot flush the records to the disk; the last of them may be lost "
                              "if the machine stops");
        ::close(file.fd);
        file.fd = -1;
        file.unflushed = false;
        return false;
    }
    file.lastFlush = now;
    file.unflushed = false;
    return true;
}

// A failed flush at a flush point, handed out once.
bool takeFailure(RecordFile& file, std::string& error) {
    if (file.failure.empty()) return false;
    error = std::move(file.failure);
    file.failure.clear();
    return true;
}

// The name without its directory, as the messages give it.
std::string baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

} // namespace

std::chrono::steady_clock::time_point readSteadyClock() {
    return std::chrono::steady_clock::now();
}

bool openRecordFile(RecordFile& file, const char* path, std::string_view header,
                    std::string& error) {
    // Not emptied on opening: an execution that writes no record leaves the old file.
    // Not blocking either: a FIFO that no program reads is refused at once.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        error = errno == ENXIO
                    ? std::string(path) + ": a FIFO that no program reads"
                    : std::string(path) + ": cannot open it for writing: " + std::strerror(errno);
        return false;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        error = std::string(path) + ": cannot open it for writing: " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    file.regular = S_ISREG(status.st_mode);
    if (file.regular && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK
                    ? std::string(path) + ": another ferokin is writing it; run one program "
                                          "per directory at a time"
                    : std::string(path) + ": cannot lock it: " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    char resolved[PATH_MAX];
    file.target = ::realpath(path, resolved) ? resolved : path;
    file.name = baseName(path);
    file.header = header;
    file.fd = fd;
    file.committedSize = 0;
    file.unflushed = false;
    file.failure.clear();
    return true;
}

bool writeRecord(RecordFile& file, std::string_view record, std::string& error) {
    if (!file.regular) {
        // A device or FIFO takes the records as a stream: nothing to replace or cut.
        const std::string_view header = file.committedSize == 0 ? file.header : std::string_view{};
        for (const std::string_view part : {header, record})
            if (!part.empty() &&
                ::write(file.fd, part.data(), part.size()) != static_cast<ssize_t>(part.size())) {
                error = failure(file, "cannot write the record of the run");
                return false;
            }
        file.committedSize += static_cast<long long>(header.size() + record.size());
        return true;
    }
    if (takeFailure(file, error)) return false;
    const auto now = file.clock();
    if (file.committedSize == 0) {
        if (!replaceWithFirstRecord(file, record, error)) return false;
        file.lastFlush = now;
        return true;
    }
    const bool flushDue = now - file.lastFlush >= recordFlushInterval;
    if (!writeAll(file.fd, record.data(), record.size(), file.committedSize) ||
        (flushDue && ::fdatasync(file.fd) != 0)) {
        error = failure(file, "cannot write the record of the run; the file keeps the records "
                              "before it");
        (void)::ftruncate(file.fd, file.committedSize);
        return false;
    }
    file.committedSize += static_cast<long long>(record.size());
    if (flushDue) file.lastFlush = now;
    file.unflushed = !flushDue;
    return true;
}

bool flushRecordFileIfDue(RecordFile& file) {
    if (!file.failure.empty()) return false;
    if (!file.unflushed) return true;
    const auto now = file.clock();
    return now - file.lastFlush < recordFlushInterval || flushNow(file, now, file.failure);
}

bool flushRecordFile(RecordFile& file, std::string& error) {
    if (takeFailure(file, error)) return false;
    return !file.unflushed || flushNow(file, file.clock(), error);
}

bool closeRecordFile(RecordFile& file, std::string& error) {
    const bool flushed = flushRecordFile(file, error);
    if (file.fd >= 0) ::close(file.fd);
    file.fd = -1;
    return flushed;
}

} // namespace ferokin
