#!/usr/bin/env bash
# The web edition in headless Chromium, served from 127.0.0.1:
#   - the site (tst_site.py): the page, the menu, a Build in Form3, Clear, the
#     close box, taps, an offline reload and the bytes a first visit costs;
#     first it must fail, and say why, on a truncated program and on a
#     screen that never shows (tst_site_faults.py);
#   - the site's main path in headless Firefox ESR over WebDriver BiDi, which
#     must first fail on broken sites (tst_site_firefox.py);
#   - a new version put on a plain static server in place of the site, and
#     a server half updated (tst_update.py, with OUT/site-next);
#   - the Qt Test suites that mean something in a browser (run_suites.py),
#     whose runner must first fail a set of planted broken suites (tst_runner.py);
#   - a Build in the browser against the same Build natively (build_ratio.py);
#   - the menu's paint and a Build's time, medians of five (bench_site.py);
#   - the list of what the edition carries (../common/tst_components.py).
# Everything the browser keeps goes to OUT/tests.
#
# Usage: run.sh OUT NATIVE_BUILDTIME
#   OUT               build/web, as `scripts/web tests` leaves it
#   NATIVE_BUILDTIME  linfunc_buildtime of the main build
set -euo pipefail
if [ $# -ne 2 ]; then
    echo "usage: $0 OUT NATIVE_BUILDTIME" >&2
    exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=$(cd "$1" && pwd)
work=$out/tests
rm -rf "$work"
mkdir -p "$work"

# Each step says what it is and, when done, how long it took.
export PYTHONUNBUFFERED=1
step() {
    local what=$1 started=$SECONDS
    shift
    echo "--- $what"
    "$@"
    echo "--- $what: $((SECONDS - started)) s"
}

# Most of these steps wait on a browser, not on the cores: three groups of
# them run side by side, each with its own browsers, servers and folders,
# and each group's lines are shown whole once all are done. The timed
# steps run after them, alone.
group_site() {
    step "the site test, given broken sites" python3 "$here/tst_site_faults.py" "$out/site" "$work/site-faults"
    step "the site" python3 "$here/tst_site.py" "$out/site" "$work/site"
}
group_firefox() {
    step "the site in Firefox" python3 "$here/tst_site_firefox.py" "$out/site" "$work/firefox"
    step "the suites' runner, given planted faults" python3 "$here/tst_runner.py" "$out/build" "$work/runner"
}
group_suites() {
    step "a new version" python3 "$here/tst_update.py" "$out/site" "$out/site-next" "$work/update"
    step "the suites in the browser" python3 "$here/run_suites.py" "$out/build" "$work/suites"
}
groups=(site firefox suites)
pids=()
for name in "${groups[@]}"; do
    ( "group_$name" ) >"$work/group-$name.log" 2>&1 &
    pids+=($!)
done
failed=()
for i in "${!groups[@]}"; do
    status=0
    wait "${pids[$i]}" || status=$?
    [ "$status" -eq 0 ] || failed+=("${groups[$i]}")
done
for name in "${groups[@]}"; do
    cat "$work/group-$name.log"
done
if [ "${#failed[@]}" -gt 0 ]; then
    echo "FAIL: the web tests' group(s) ${failed[*]} failed (their lines above)" >&2
    exit 1
fi
step "a Build in the browser and natively" python3 "$here/build_ratio.py" "$out/build" "$2" "$work/ratio"
step "the figures, medians of five" python3 "$here/bench_site.py" "$out/site" "$work/bench"
step "the component list" python3 "$here/../common/tst_components.py" web "$out"
echo "--- the files"
(cd "$out/site" && find . -type f ! -name '*.gz' | LC_ALL=C sort | while read -r file; do
    if [ -f "$file.gz" ]; then
        printf 'figure: file[%s] %s B raw, %s B gzip\n' "${file#./}" "$(stat -c %s "$file")" "$(stat -c %s "$file.gz")"
    else
        printf 'figure: file[%s] %s B raw\n' "${file#./}" "$(stat -c %s "$file")"
    fi
done)
zip=("$out"/linfunc-*-web.zip)
[ -f "${zip[0]}" ] || { echo "FAIL: no linfunc-VERSION-web.zip in $out" >&2; exit 1; }
# grep reads the whole list: grep -q would leave as soon as it matched, and
# unzip, still writing, would end by SIGPIPE and fail the pipeline.
unzip -Z1 "${zip[0]}" | grep -x 'index.html' >/dev/null || { echo "FAIL: ${zip[0]} has no index.html at its top" >&2; exit 1; }
echo "ok: ${zip[0]##*/} holds the site, $(stat -c %s "${zip[0]}") B"
