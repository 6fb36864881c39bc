#pragma once
// Tests of what the program does when the permission bits refuse it something. The
// superuser (or a process with CAP_DAC_OVERRIDE) is refused nothing, so such a test
// first asks for its refusal with a probe: without it the test cannot see what it
// checks, and says so. scripts/unprivileged-tests.sh runs these tests as an
// unprivileged user with FEROKIN_REQUIRE_UNPRIVILEGED=1, under which a test that gets
// no refusal fails instead.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace ferokin {

// Whether the permission bits refuse this process creating a file in `directory`.
inline bool refusesCreatingIn(const std::string& directory) {
    const std::string probe = directory + "/.permission-probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EACCES;
    ::close(fd);
    ::unlink(probe.c_str());
    return false;
}

// Whether they refuse it opening the file at `path` for writing.
inline bool refusesWriting(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return errno == EACCES;
    ::close(fd);
    return false;
}

inline bool unprivilegedRequired() {
    const char* required = std::getenv("FEROKIN_REQUIRE_UNPRIVILEGED");
    return required && std::string(required) == "1";
}

// Whether a test has the refusal it needs (`refused`, a probe's answer) for `what`.
// Without it the test is told why, and under FEROKIN_REQUIRE_UNPRIVILEGED=1 fails.
inline bool haveRefusal(bool refused, const std::string& what) {
    if (refused) return true;
    const std::string why = "the permission bits do not refuse " + what + " to user " +
                            std::to_string(::geteuid()) + " (the superuser, or a process with " +
                            "CAP_DAC_OVERRIDE)";
    if (unprivilegedRequired())
        ADD_FAILURE() << why << ", and FEROKIN_REQUIRE_UNPRIVILEGED=1 asks for the refusal";
    else
        std::printf("note: %s\n", why.c_str());
    return false;
}

} // namespace ferokin
