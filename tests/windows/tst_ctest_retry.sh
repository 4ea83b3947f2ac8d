#!/usr/bin/env bash
# Checks ctest_retry.sh on fake suites: only a suite that ended at once
# without a word is tried again; one that failed with output, or silently
# after a while, fails the run at once.
#   tst_ctest_retry.sh WORKDIR
set -euo pipefail
if [ $# -ne 1 ]; then
    echo "usage: $0 WORKDIR" >&2
    exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$1
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# suite NAME BODY: a fake suite that notes each run in runs/NAME; $n is the
# number of its run, from 1.
suite() {
    printf '#!/bin/sh\necho run >>"%s/runs/%s"\nn=$(wc -l <"%s/runs/%s")\n%s\n' \
        "$work" "$1" "$work" "$1" "$2" >"$work/suites/$1"
    chmod +x "$work/suites/$1"
}
mkdir -p "$work/suites"
suite passes 'echo "PASS: all"'
suite loud 'echo "FAIL: 2 != 3"; exit 1'
# A race: fails with its message once, then passes.
suite loud_once '[ "$n" -gt 1 ] || { echo "FAIL: a race"; exit 1; }'
# wine that never started the program, once or every time.
suite silent_once '[ "$n" -gt 1 ] || exit 1'
suite silent 'exit 1'
suite slow_silent 'sleep 1.5; exit 1'

# The cases: suites run together, the exit status expected (0 or not),
# and how often each suite must have run.
cases=(
    "passes|0|passes=1"
    "silent_once|0|silent_once=2"
    "passes silent_once|0|passes=1 silent_once=2"
    "silent|1|silent=2"
    "loud|1|loud=1"
    "loud_once|1|loud_once=1"
    "slow_silent|1|slow_silent=1"
    "loud silent_once|1|loud=1 silent_once=1"
)
failures=0
for row in "${cases[@]}"; do
    IFS='|' read -r names want_status want_runs <<<"$row"
    dir=$work/case-${names// /-}
    mkdir -p "$dir"
    rm -rf "$work/runs"
    mkdir -p "$work/runs"
    for name in $names; do
        echo "add_test($name \"$work/suites/$name\")" >>"$dir/CTestTestfile.cmake"
    done
    status=0
    "$here/ctest_retry.sh" --test-dir "$dir" -j2 >"$dir/log" 2>&1 || status=$?
    wrong=
    if { [ "$want_status" -eq 0 ] && [ "$status" -ne 0 ]; } || { [ "$want_status" -ne 0 ] && [ "$status" -eq 0 ]; }; then
        wrong="exit status $status"
    fi
    for want in $want_runs; do
        name=${want%=*}
        runs=$(cat "$work/runs/$name" 2>/dev/null | wc -l)
        [ "$runs" -eq "${want#*=}" ] || wrong+=" $name ran $runs times, not ${want#*=}"
    done
    if [ -n "$wrong" ]; then
        echo "FAIL: $names: $wrong (log: $dir/log)" >&2
        failures=$((failures + 1))
    else
        echo "ok: $names: status $status, runs $want_runs"
    fi
done
[ "$failures" -eq 0 ] || fail "$failures of ${#cases[@]} cases"
