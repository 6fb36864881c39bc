#!/bin/sh
# The browser program's linker launcher: runs the link and fails it when Binaryen's
# Asyncify pass found a name of the Asyncify list in no function of the program.
# Without this a renamed function goes uninstrumented and the program traps only
# when it first waits there. The list given to Binaryen also holds CANARY, a name in
# no program: a Binaryen that stopped reporting such names fails the link too,
# rather than letting every name pass.
# Usage: check_asyncify_link.sh LIST-FILE CANARY LINKER ARGUMENTS...
set -u
list="$1"
canary="$2"
shift 2
output=""
previous=""
for argument in "$@"; do
    [ "$previous" = "-o" ] && output="$argument"
    previous="$argument"
done

log="$(mktemp)"
trap 'rm -f "$log"' EXIT
"$@" 2>"$log"
status=$?
# Binaryen: "warning: Asyncify addlist contained a non-matching pattern: NAME (ESCAPED)"
# or "... a non-existing function name: NAME (ESCAPED)"; ESCAPED has no spaces.
unmatched='^warning: Asyncify addlist contained a non-[a-z -]*: \(.*\) ([^ ]*)$'
grep -v "^warning: Asyncify addlist contained a non-[a-z -]*: $canary (" "$log" >&2
[ "$status" -eq 0 ] || exit "$status"

missing="$(sed -n "s/$unmatched/\\1/p" "$log" | grep -vxF "$canary")"
failed=0
if ! sed -n "s/$unmatched/\\1/p" "$log" | grep -qxF "$canary"; then
    echo "error: Binaryen did not report \"$canary\", the name in no program added to the Asyncify list: the link cannot tell whether $list names a missing function" >&2
    failed=1
fi
if [ -n "$missing" ]; then
    echo "$missing" | while IFS= read -r name; do
        echo "error: $list: \"$name\" is no function of the program; Asyncify would leave the function it meant uninstrumented and the program would trap when it waits there. Give the list the function's new name." >&2
    done
    failed=1
fi
if [ "$failed" -ne 0 ]; then
    # A failed link leaves no program behind, so that the next build links again.
    [ -n "$output" ] && rm -f "$output" "${output%.js}.wasm"
    exit 1
fi
