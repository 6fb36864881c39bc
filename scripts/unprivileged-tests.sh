#!/bin/sh
# Runs the tests that need the permission bits to refuse something (a directory that
# may not be written, a file that may only be read) as an unprivileged user: the
# superuser is refused nothing, so under it these tests skip their checks. They run
# with FEROKIN_REQUIRE_UNPRIVILEGED=1, under which a test that gets no refusal fails
# instead of skipping (tests/permission_refusals.h).
#
#   scripts/unprivileged-tests.sh [BUILD_DIR [GTEST_FILTER [REPORT_GTEST_FILTER]]]
#
# As root it creates the system user ferokin-test where it is missing and runs the
# test binary of BUILD_DIR (default build) under it; as any other user it runs it as
# that user. The tests' temporary directories go into a scratch directory the user
# owns, removed afterwards; the build tree must be readable for the user (a build
# made with umask 022 is). GTEST_FILTER chooses other tests than the permission ones
# of the program's test binary, REPORT_GTEST_FILTER of ferokin-report's.
# Where node is installed, the page's server's tests (tests/web/server.test.js, plain
# HTTP, no browser) run under the same user after them: a file the server may not
# read must be refused, not served, and leave it running.
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
filter="${2:-ParameterFileOpen.*:SavedScreen.*:RecordFileTest.*:RealBinaryPermissions.*}"
report_filter="${3:-ReportFiles.*}"
binary="$build/tests/ferokin_tests"
report_binary="$build/tests/report/ferokin_report_tests"
user=ferokin-test

for b in "$binary" "$report_binary"; do
    if [ ! -x "$b" ]; then
        echo "unprivileged-tests: no test binary $b (build first)" >&2
        exit 1
    fi
done

scratch="$(mktemp -d "${TMPDIR:-/tmp}/ferokin-unprivileged-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT INT TERM
chmod 0755 "$scratch"

as_user=""
if [ "$(id -u)" -eq 0 ]; then
    id "$user" >/dev/null 2>&1 ||
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
    chown "$user:$(id -gn "$user")" "$scratch"
    # Leaving root drops every capability, CAP_DAC_OVERRIDE among them.
    as_user="setpriv --reuid=$(id -u "$user") --regid=$(id -g "$user") --clear-groups --"
    if ! $as_user test -x "$binary"; then
        echo "unprivileged-tests: $user cannot run $binary: the build tree must be readable" \
            "and its directories searchable for other users" >&2
        exit 1
    fi
fi

echo "== permission tests as $(if [ -n "$as_user" ]; then echo "$user"; else id -un; fi)"
cd "$scratch"
$as_user env HOME="$scratch" TMPDIR="$scratch" FEROKIN_REQUIRE_UNPRIVILEGED=1 \
    "$binary" --gtest_filter="$filter"
$as_user env HOME="$scratch" TMPDIR="$scratch" FEROKIN_REQUIRE_UNPRIVILEGED=1 \
    "$report_binary" --gtest_filter="$report_filter"
if command -v node >/dev/null 2>&1; then
    echo "== the page's server as $(if [ -n "$as_user" ]; then echo "$user"; else id -un; fi)"
    $as_user env HOME="$scratch" TMPDIR="$scratch" FEROKIN_REQUIRE_UNPRIVILEGED=1 \
        node --test "$top/tests/web/server.test.js"
fi
