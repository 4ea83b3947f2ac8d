#!/usr/bin/env bash
# The cache of what the scripts build once (scripts/cache.sh): an entry is
# kept only when its build went through whole, a partial one is never used,
# old ones are pruned, and a folder others can write is refused.
# Usage: tst_cache.sh WORK (a scratch folder in the build tree)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(realpath -m "$1")
rm -rf "$work"
mkdir -p "$work"
export LINFUNC_CACHE=$work/cache
# shellcheck source=scripts/cache.sh
source "$here/../../scripts/cache.sh"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
reported=0
ok() {
    [ "$failures" -ne "$reported" ] || echo "ok: $*"
    reported=$failures
}

runs=$work/runs
: >"$runs"

# A build whose middle step fails while the ones after it succeed.
half_built() {
    echo "$1" >>"$runs"
    echo start >"$1/a"
    false
    echo end >"$1/b"
}
built() {
    echo "$1" >>"$runs"
    echo "$2" >"$1/content"
}

key() { printf '%020d' "$1"; }

# Runs a command as a command of its own, not in a condition (where bash
# would ignore errexit): its output in $out, its status in $status.
call() {
    set +e
    out=$("$@" 2>&1)
    status=$?
    set -e
}

# 1. A failed step fails the entry: nothing is kept, nothing half-made stays.
status=0
entry=$(linfunc_cache_entry half "$(key 1)" half_built 2>/dev/null) || status=$?
# (That call stands in a condition: the cache must refuse it outright.)
[ "$status" -ne 0 ] || fail "a build asked for inside a condition was kept: $entry"
[ ! -s "$runs" ] || fail "a build asked for inside a condition ran: $(cat "$runs")"
call linfunc_cache_entry half "$(key 1)" half_built
[ "$status" -ne 0 ] || fail "a build whose step failed counted as built: $out"
case $out in *"failed"*) ;; *) fail "a failed build said: $out" ;; esac
[ ! -e "$LINFUNC_CACHE/half-$(key 1)" ] || fail "a failed build left its entry"
leftovers=$(find "$LINFUNC_CACHE" -mindepth 1 -maxdepth 1 -name '.half-*')
[ -z "$leftovers" ] || fail "a failed build left its parts: $leftovers"
[ "$(wc -l <"$runs")" -eq 1 ] || fail "the failed build ran $(wc -l <"$runs") times, not once"
ok "a build with a failed step is kept nowhere"

# 2. A whole build is kept, and used as it is the next time.
: >"$runs"
first=$(linfunc_cache_entry good "$(key 2)" built one 2>/dev/null)
second=$(linfunc_cache_entry good "$(key 2)" built two 2>/dev/null)
[ "$first" = "$LINFUNC_CACHE/good-$(key 2)" ] || fail "the entry is at $first"
[ "$second" = "$first" ] || fail "the second call gave $second, not $first"
[ "$(cat "$first/content")" = one ] || fail "the entry holds $(cat "$first/content")"
[ "$(wc -l <"$runs")" -eq 1 ] || fail "the whole entry was built $(wc -l <"$runs") times"
grep -q "/\.good-$(key 2)\.part\." "$runs" || fail "the build did not fill a temporary folder: $(cat "$runs")"
ok "a whole entry is kept under its name and used again"

# 3. What a stopped build left is cleared by the next one; a living build's
#    part is left alone.
sleep 30 &
alive=$!
dead=$(sh -c 'echo $$')
mkdir -p "$LINFUNC_CACHE/.part-$(key 3).part.$dead" "$LINFUNC_CACHE/.part-$(key 4).part.$alive"
entry=$(linfunc_cache_entry part "$(key 5)" built three 2>/dev/null)
[ ! -e "$LINFUNC_CACHE/.part-$(key 3).part.$dead" ] || fail "a dead build's part was kept"
[ -e "$LINFUNC_CACHE/.part-$(key 4).part.$alive" ] || fail "a living build's part was removed"
[ ! -e "$LINFUNC_CACHE/part-$(key 3)" ] || fail "a dead build's part became an entry"
kill "$alive" 2>/dev/null || true
wait "$alive" 2>/dev/null || true
ok "a stopped build's part is cleared, a running one's kept"

# 4. Of each name the newest three stay; a name that begins like it is
#    another name.
for n in 1 2 3 4 5; do
    entry=$(linfunc_cache_entry old "$(key $((10 + n)))" built "$n" 2>/dev/null)
    touch -d "@$((1000000000 + n * 100))" "$entry"
done
entry=$(linfunc_cache_entry old-tools "$(key 20)" built tools 2>/dev/null)
touch -d "@1000000000" "$entry"
entry=$(linfunc_cache_entry old "$(key 16)" built 6 2>/dev/null)
kept=$(cd "$LINFUNC_CACHE" && ls -d old-* | LC_ALL=C sort | tr '\n' ' ')
want="old-$(key 14) old-$(key 15) old-$(key 16) old-tools-$(key 20) "
[ "$kept" = "$want" ] || fail "after six entries of a name, kept: $kept (wanted $want)"
ok "the newest three of a name stay, and only that name is pruned"

# 5. Two runs that want one entry at once: it is built once, the second
#    waits for the first and takes its entry. What a failed build left
#    running does not keep the next try waiting.
slow_built() {
    echo "$1" >>"$runs"
    sleep 2
    echo "$2" >"$1/content"
}
: >"$runs"
(linfunc_cache_entry both "$(key 40)" slow_built first >"$work/first" 2>/dev/null) &
builder=$!
sleep 0.5
started=$SECONDS
second=$(linfunc_cache_entry both "$(key 40)" slow_built second 2>/dev/null)
wait "$builder"
[ "$(wc -l <"$runs")" -eq 1 ] || fail "two runs at once built the entry $(wc -l <"$runs") times"
[ "$second" = "$(cat "$work/first")" ] || fail "the waiting run got $second, the first $(cat "$work/first")"
[ "$(cat "$second/content")" = first ] || fail "the entry holds $(cat "$second/content"), not the first build's"
[ $((SECONDS - started)) -ge 1 ] || fail "the second run did not wait for the first"
lingering_failed() {
    # A helper that outlives the build, as a daemon would.
    sleep 30 >/dev/null 2>&1 &
    echo $! >"$work/lingering"
    false
}
call linfunc_cache_entry linger "$(key 41)" lingering_failed
[ "$status" -ne 0 ] || fail "the failing build with a helper counted as built"
started=$SECONDS
call timeout 20 bash -c 'source "$1"; made() { echo again >"$1/content"; }; linfunc_cache_entry linger "$2" made' sh \
    "$here/../../scripts/cache.sh" "$(key 41)"
[ "$status" -eq 0 ] || fail "the next try failed while the failed build's helper ran: $out"
[ $((SECONDS - started)) -lt 10 ] || fail "the failed build's helper held the entry for $((SECONDS - started)) s"
kill "$(cat "$work/lingering")" 2>/dev/null || true
ok "an entry wanted by two runs at once is built once, and both get it"

# 6. A cache others could have written is not used.
shared=$work/shared
mkdir -p "$shared"
chmod 777 "$shared"
LINFUNC_CACHE=$shared call linfunc_cache_entry x "$(key 30)" built x
[ "$status" -ne 0 ] || fail "a cache writable by all was used"
case $out in *"writable by nobody else"*) ;; *) fail "a cache writable by all gave: $out" ;; esac
[ ! -e "$shared/x-$(key 30)" ] || fail "an entry was built in a cache writable by all"
LINFUNC_CACHE=relative/cache call linfunc_cache_entry x "$(key 31)" built x
[ "$status" -ne 0 ] || fail "a relative cache path was used"
ok "a cache others can write, or a relative path, is refused"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all cache checks passed"
