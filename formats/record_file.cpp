#include "formats/record_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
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

// The name without its directory, as the messages give it.
std::string baseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The new files of `target`'s first records are named ".trace.out." and six letters
// or digits of mkostemp's, after the target: only the program holding the target's
// lock makes them.
std::string temporaryPrefix(const std::string& target) {
    return "." + baseName(target) + ".";
}

bool isTemporaryName(const char* name, const std::string& prefix) {
    if (std::strlen(name) != prefix.size() + 6 || std::strncmp(name, prefix.c_str(), prefix.size()))
        return false;
    for (const char* c = name + prefix.size(); *c; ++c)
        if (!std::isalnum(static_cast<unsigned char>(*c))) return false;
    return true;
}

// A program locks its new file from its making to its rename, so one that no running
// program holds was left by a program killed in between. Called with the target's
// lock held, when no other program may be making one.
void removeStrayTemporaries(const std::string& target) {
    const std::string prefix = temporaryPrefix(target);
    DIR* listing = ::opendir(directoryOf(target).c_str());
    if (!listing) return;
    const int directory = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        if (!isTemporaryName(entry->d_name, prefix)) continue;
        const int fd =
            ::openat(directory, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(directory, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            sameFile(opened, named))
            (void)::unlinkat(directory, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(listing);
}

// False once the file the program holds has lost its name (deleted, its directory
// removed, another file renamed over it): records written into it reach nobody.
bool stillNamed(const RecordFile& file) {
    struct stat status {};
    return ::fstat(file.fd, &status) != 0 || status.st_nlink > 0;
}

// The header and the first record at the start of `fd`, and on the disk.
bool writeFirst(int fd, std::string_view header, std::string_view record) {
    return writeAll(fd, header.data(), header.size(), 0) &&
           writeAll(fd, record.data(), record.size(), static_cast<off_t>(header.size())) &&
           ::fdatasync(fd) == 0;
}

// Whether the file of `size` bytes ends a line; true when it cannot be read (the
// program opened it for writing only).
bool endsALine(const std::string& target, long long size) {
    const int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return true;
    char last = '\n';
    const bool read = ::pread(fd, &last, 1, static_cast<off_t>(size - 1)) == 1;
    ::close(fd);
    return !read || last == '\n';
}

// No new file can be made beside the old one: the first record goes after the old
// content, which stays. Rewriting the file in place instead would lose the old records
// to a failed write, or to a kill between the emptying and the write.
bool addFirstRecord(RecordFile& file, std::string_view record, int why, std::string& error) {
    struct stat old {};
    if (::fstat(file.fd, &old) != 0) {
        error = failure(file, "cannot write the record of the run");
        return false;
    }
    const long long oldSize = old.st_size;
    std::string text;
    // A last line without its line end gets one, so that the record is a line of its own.
    if (oldSize > 0 && !endsALine(file.target, oldSize)) text += '\n';
    // A header stands at the start of a file, not in the middle of one.
    if (oldSize == 0) text += file.header;
    text += record;
    if (!writeAll(file.fd, text.data(), text.size(), static_cast<off_t>(oldSize)) ||
        ::fdatasync(file.fd) != 0) {
        error = failure(file, "cannot write the record of the run; the file keeps its old records");
        (void)::ftruncate(file.fd, static_cast<off_t>(oldSize));
        return false;
    }
    file.committedSize = oldSize + static_cast<long long>(text.size());
    if (file.notes && oldSize > 0)
        std::fprintf(file.notes,
                     "ferokin: %s: no new file can be made beside it (%s): this execution's "
                     "records follow the old ones, which stay\n",
                     file.name.c_str(), std::strerror(why));
    return true;
}

// The old file's owner and group, where this user may give them: the superuser may
// give any, another user only a group of theirs; else the new file stays this user's.
void keepOwner(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
}

// The first record, written beside the old file and renamed over it once it is on
// the disk: no failure can leave neither the old records nor the new one. The new
// file keeps the old one's permission bits (a set-user-ID bit would make a results
// file a program of its new owner), owner and group, and takes over the lock.
bool replaceWithFirstRecord(RecordFile& file, std::string_view record, std::string& error) {
    const std::string directory = directoryOf(file.target);
    std::string temporary = directory + "/" + temporaryPrefix(file.target) + "XXXXXX";
    const long long size = static_cast<long long>(file.header.size() + record.size());
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return addFirstRecord(file, record, errno, error);
    struct stat old {};
    bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(file.fd, &old) == 0;
    if (ok) keepOwner(fd, old);
    ok = ok && ::fchmod(fd, old.st_mode & 0777) == 0 && writeFirst(fd, file.header, record) &&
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

} // namespace

std::chrono::steady_clock::time_point readSteadyClock() {
    return std::chrono::steady_clock::now();
}

bool openRecordFile(RecordFile& file, const char* path, std::string_view header,
                    std::string& error) {
    int fd = -1;
    struct stat status {};
    // A program that opened the name just before another one's first record renamed
    // its new file over it gets the lock of the old file once that program lets it go:
    // a lock on a file that the name no longer leads to, and a later rename of its own
    // over the other's records. So the lock counts only on the file the name leads to,
    // and the name is opened again until it is that file (a few times: each time
    // another program has replaced it, and holds the new one).
    for (int attempt = 0;; ++attempt) {
        // Not emptied on opening: an execution that writes no record leaves the old
        // file. Not blocking either: a FIFO that no program reads is refused at once.
        fd = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
        if (fd < 0) {
            error = errno == ENXIO ? std::string(path) + ": a FIFO that no program reads"
                                   : std::string(path) +
                                         ": cannot open it for writing: " + std::strerror(errno);
            return false;
        }
        if (::fstat(fd, &status) != 0 ||
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
            error = std::string(path) + ": cannot open it for writing: " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (!S_ISREG(status.st_mode)) break;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            error = errno == EWOULDBLOCK
                        ? std::string(path) + ": another ferokin is writing it; run one program "
                                              "per directory at a time"
                        : std::string(path) + ": cannot lock it: " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        struct stat named {};
        if (::stat(path, &named) == 0 && sameFile(named, status)) break;
        ::close(fd);
        if (attempt == 8) {
            error = std::string(path) + ": cannot lock it: other programs keep replacing it";
            return false;
        }
    }
    file.regular = S_ISREG(status.st_mode);
    char resolved[PATH_MAX];
    file.target = ::realpath(path, resolved) ? resolved : path;
    file.name = baseName(path);
    file.header = header;
    file.fd = fd;
    file.committedSize = 0;
    file.unflushed = false;
    file.failure.clear();
    if (file.regular) removeStrayTemporaries(file.target);
    return true;
}

bool writeRecord(RecordFile& file, std::string_view record, std::string& error) {
    if (!file.regular) {
        // A device or FIFO takes the records as a stream: nothing to replace or cut.
        const std::string_view header = file.committedSize == 0 ? file.header : std::string_view{};
        for (const std::string_view part : {header, record})
            if (!part.empty() &&
                ::write(file.fd, part.data(), part.size()) != static_cast<ssize_t>(part.size())) {
                error = failure(file, errno == EPIPE ? "cannot write the record of the run: "
                                                       "the program reading it has gone"
                                                     : "cannot write the record of the run");
                return false;
            }
        file.committedSize += static_cast<long long>(header.size() + record.size());
        return true;
    }
    if (takeFailure(file, error)) return false;
    if (!stillNamed(file)) {
        error = file.name + ": it was deleted, or another file put in its place, while ferokin "
                            "wrote it (its directory removed?): this run's record has nowhere "
                            "to go, and the records written before went with the file";
        return false;
    }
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
