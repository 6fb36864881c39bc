#include "formats/trace_file.h"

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

std::string failure(const char* what) {
    return std::string("trace.out: ") + what + ": " + std::strerror(errno);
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

// The first record, written beside the old file and renamed over it once it is on
// the disk: no failure can leave neither the old records nor the new one. The new
// file keeps the old one's permissions and takes over the lock.
bool replaceWithFirstRecord(TraceFile& trace, const char* line, std::string& error) {
    const std::string directory = directoryOf(trace.target);
    std::string temporary = directory + "/.trace.out.XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        // A directory we may not write: the file is rewritten in place instead, and
        // emptied again if that fails, so that it never ends in a fragment.
        if (::ftruncate(trace.fd, 0) != 0 || !writeAll(trace.fd, line, traceRecordLength + 1, 0) ||
            ::fdatasync(trace.fd) != 0) {
            error = failure("cannot write the record of the run");
            (void)::ftruncate(trace.fd, 0);
            return false;
        }
        trace.committedSize = traceRecordLength + 1;
        return true;
    }
    struct stat old {};
    bool ok = ::fstat(trace.fd, &old) == 0 && ::fchmod(fd, old.st_mode & 07777) == 0 &&
              ::flock(fd, LOCK_EX | LOCK_NB) == 0 && writeAll(fd, line, traceRecordLength + 1, 0) &&
              ::fdatasync(fd) == 0 && ::rename(temporary.c_str(), trace.target.c_str()) == 0;
    if (!ok) {
        error = failure("cannot write the record of the run; the old file is kept");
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
    ::close(trace.fd);
    trace.fd = fd;
    trace.committedSize = traceRecordLength + 1;
    return true;
}

// The records written since the last flush, on to the disk. A failure closes the
// file: what the kernel held may be lost, and no later record may pretend otherwise.
bool flushNow(TraceFile& trace, std::chrono::steady_clock::time_point now, std::string& error) {
    if (::fdatasync(trace.fd) != 0) {
        error = failure("cannot flush the records to the disk; the last of them may be lost "
                        "if the machine stops");
        ::close(trace.fd);
        trace.fd = -1;
        trace.unflushed = false;
        return false;
    }
    trace.lastFlush = now;
    trace.unflushed = false;
    return true;
}

// A failed flush at a flush point, handed out once.
bool takeFailure(TraceFile& trace, std::string& error) {
    if (trace.failure.empty()) return false;
    error = std::move(trace.failure);
    trace.failure.clear();
    return true;
}

} // namespace

std::chrono::steady_clock::time_point readSteadyClock() {
    return std::chrono::steady_clock::now();
}

bool openTraceFile(TraceFile& trace, const char* path, std::string& error) {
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
    trace.regular = S_ISREG(status.st_mode);
    if (trace.regular && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK
                    ? std::string(path) + ": another ferokin is writing it; run one program "
                                          "per directory at a time"
                    : std::string(path) + ": cannot lock it: " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    char resolved[PATH_MAX];
    trace.target = ::realpath(path, resolved) ? resolved : path;
    trace.fd = fd;
    trace.committedSize = 0;
    trace.unflushed = false;
    trace.failure.clear();
    return true;
}

bool writeTraceRecord(TraceFile& trace, const RunSummary& summary, std::string& error) {
    char line[traceRecordLength + 1];
    formatTraceRecord(summary, line);
    line[traceRecordLength] = '\n'; // in place of the terminator: the record and its line end
    if (!trace.regular) {
        // A device or FIFO takes the records as a stream: nothing to replace or cut.
        if (::write(trace.fd, line, traceRecordLength + 1) != traceRecordLength + 1) {
            error = failure("cannot write the record of the run");
            return false;
        }
        return true;
    }
    if (takeFailure(trace, error)) return false;
    const auto now = trace.clock();
    if (trace.committedSize == 0) {
        if (!replaceWithFirstRecord(trace, line, error)) return false;
        trace.lastFlush = now;
        return true;
    }
    const bool flushDue = now - trace.lastFlush >= traceFlushInterval;
    if (!writeAll(trace.fd, line, traceRecordLength + 1, trace.committedSize) ||
        (flushDue && ::fdatasync(trace.fd) != 0)) {
        error = failure("cannot write the record of the run; the file keeps the records before it");
        (void)::ftruncate(trace.fd, trace.committedSize);
        return false;
    }
    trace.committedSize += traceRecordLength + 1;
    if (flushDue) trace.lastFlush = now;
    trace.unflushed = !flushDue;
    return true;
}

bool flushTraceFileIfDue(TraceFile& trace) {
    if (!trace.failure.empty()) return false;
    if (!trace.unflushed) return true;
    const auto now = trace.clock();
    return now - trace.lastFlush < traceFlushInterval || flushNow(trace, now, trace.failure);
}

bool flushTraceFile(TraceFile& trace, std::string& error) {
    if (takeFailure(trace, error)) return false;
    return !trace.unflushed || flushNow(trace, trace.clock(), error);
}

bool closeTraceFile(TraceFile& trace, std::string& error) {
    const bool flushed = flushTraceFile(trace, error);
    if (trace.fd >= 0) ::close(trace.fd);
    trace.fd = -1;
    return flushed;
}

} // namespace ferokin
