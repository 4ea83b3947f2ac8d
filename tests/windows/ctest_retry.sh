#!/usr/bin/env bash
# Runs ctest, then once more only the suites that failed as wine fails when
# it never got the program started: not a word of output, and an end within
# a second. Any other failure fails the run at once, so that a suite's own
# race can't pass by being tried again.
#   ctest_retry.sh CTEST_ARGUMENTS...
# The exit status is ctest's, or that of the second try.
set -euo pipefail

junit=$(mktemp "${TMPDIR:-/tmp}/linfunc-ctest.XXXXXX")
trap 'rm -f "$junit"' EXIT

status=0
ctest "$@" --output-junit "$junit" || status=$?
[ "$status" -ne 0 ] || exit 0
# No report: ctest itself failed before running anything.
[ -s "$junit" ] || exit "$status"

verdicts=$(python3 - "$junit" <<'PY'
import sys
import xml.etree.ElementTree as ET

for case in ET.parse(sys.argv[1]).getroot().iter("testcase"):
    status = case.get("status")
    if status in ("run", "disabled"):
        continue
    out = case.find("system-out")
    text = (out.text or "") if out is not None else ""
    silent = status == "fail" and not text.strip() and float(case.get("time") or 0) < 1.0
    print(("retry " if silent else "fail ") + case.get("name"))
PY
)
failed=$(sed -n 's/^fail //p' <<<"$verdicts")
retry=$(sed -n 's/^retry //p' <<<"$verdicts")
if [ -n "$failed" ] || [ -z "$retry" ]; then
    echo "ctest_retry: failed, not tried again: $(tr '\n' ' ' <<<"$failed")" >&2
    exit "$status"
fi

# The names as one anchored pattern, their pattern characters escaped.
pattern=$(sed 's/[][\.*^$+?(){}|]/\\&/g' <<<"$retry" | paste -sd '|')
echo "ctest_retry: ended at once without a word, tried again: $(tr '\n' ' ' <<<"$retry")"
ctest "$@" -R "^($pattern)\$"
