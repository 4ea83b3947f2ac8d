#!/usr/bin/env bash
# A release file comes out the same, byte for byte, when the same tree is
# built again elsewhere and later: in another folder at another depth, from
# files of other dates, under another umask.
#
#   tst_twice.sh deb WORK        the Debian package (scripts/package), built
#                                in two copies of this tree under WORK
#   tst_twice.sh portable WORK   the portable program, its tarball and its
#                                .rpm (scripts/portable): build/portable's,
#                                which the stage has just made, against
#                                those built in a copy under WORK
#
# The copies hold this tree's files as they are, committed or not, and use
# its cache. Both builds take this tree's SOURCE_DATE_EPOCH, as a release
# does; any difference is shown member by member.
set -euo pipefail
if [ $# -ne 2 ] || { [ "$1" != deb ] && [ "$1" != portable ]; }; then
    echo "usage: $0 deb|portable WORK" >&2
    exit 2
fi
what=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
mkdir -p "$2"
work=$(cd "$2" && pwd)

# shellcheck source=scripts/cache.sh
source "$repo/scripts/cache.sh"
# shellcheck source=scripts/sourcedate.sh
source "$repo/scripts/sourcedate.sh"
linfunc_source_date
LINFUNC_CACHE=$(linfunc_cache_dir)
export LINFUNC_CACHE

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A copy of the tree's files (not its build folders) at DIR, its files
# dated DATE.
copy_tree() {
    local dir=$1 date=$2
    rm -rf "$dir"
    mkdir -p "$dir"
    git -C "$repo" ls-files -z --cached --others --exclude-standard |
        (cd "$repo" && xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh) |
        tar -C "$repo" --null -T - -cf - | tar -C "$dir" -xf -
    find "$dir" -exec touch -h -d "$date" '{}' +
}

# Where two archives differ: their members' lists and the first members
# whose bytes differ.
explain() {
    local one=$1 two=$2 kind=$3 x=$work/explain
    rm -rf "$x"
    mkdir -p "$x/1" "$x/2"
    case $kind in
        deb)
            (cd "$x/1" && ar x "$one") && (cd "$x/2" && ar x "$two")
            echo "ar members: $(ar tv "$one" | tr '\n' ';')" >&2
            echo "        vs  $(ar tv "$two" | tr '\n' ';')" >&2
            local member
            for member in $(ar t "$one"); do
                if ! cmp -s "$x/1/$member" "$x/2/$member"; then
                    echo "--- $member differs:" >&2
                    diff <(tar -tvf "$x/1/$member" --full-time) <(tar -tvf "$x/2/$member" --full-time) >&2 || true
                fi
            done
            ;;
        tar)
            diff <(tar -tvf "$one" --full-time) <(tar -tvf "$two" --full-time) >&2 || true
            ;;
        rpm)
            local fields='%{BUILDTIME} %{BUILDHOST} %{PAYLOADCOMPRESSOR}\n'
            # Debian's rpm keeps its database in the home unless told where.
            local db
            db=$(mktemp -d)
            diff <(rpm --dbpath "$db" -qp --qf "$fields" "$one"; rpm --dbpath "$db" -qp --dump "$one") \
                <(rpm --dbpath "$db" -qp --qf "$fields" "$two"; rpm --dbpath "$db" -qp --dump "$two") >&2 || true
            rm -rf "$db"
            return
            ;;
        program)
            cmp -l "$one" "$two" | head >&2 || true
            return
            ;;
    esac
    mkdir -p "$x/t1" "$x/t2"
    local tar1 tar2
    if [ "$kind" = deb ]; then
        tar1=$(ls "$x/1"/data.tar.*) tar2=$(ls "$x/2"/data.tar.*)
    else
        tar1=$one tar2=$two
    fi
    tar -C "$x/t1" -xf "$tar1" && tar -C "$x/t2" -xf "$tar2"
    diff -rq "$x/t1" "$x/t2" >&2 || true
}

compare() {
    local one=$1 two=$2 kind=$3
    [ -f "$one" ] || fail "no $one"
    [ -f "$two" ] || fail "no $two"
    if ! cmp "$one" "$two"; then
        explain "$one" "$two" "$kind"
        fail "${one##*/} differs between $one and $two"
    fi
    echo "ok: ${one##*/} is the same in both builds ($(stat -c %s "$one") bytes, sha256 $(sha256sum <"$one" | cut -c1-16))"
}

case $what in
    deb)
        copy_tree "$work/a/linfunc" "$(date -u '+%Y-%m-%d %H:%M:%S')"
        copy_tree "$work/second/copy/of-linfunc" "2001-02-03 04:05:06"
        (cd "$work/a/linfunc" && umask 022 && scripts/package) >"$work/a.log" 2>&1 ||
            { tail -30 "$work/a.log" >&2; fail "scripts/package in $work/a/linfunc"; }
        # Later, so that any clock in the file shows.
        sleep 1
        (cd "$work/second/copy/of-linfunc" && umask 002 && scripts/package) >"$work/b.log" 2>&1 ||
            { tail -30 "$work/b.log" >&2; fail "scripts/package in $work/second/copy/of-linfunc"; }
        one=$(ls "$work"/a/linfunc/build/package/linfunc_*.deb)
        compare "$one" "$work/second/copy/of-linfunc/build/package/${one##*/}" deb
        ;;
    portable)
        version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$repo/build/portable/build/CMakeCache.txt")
        copy_tree "$work/second/copy/of-linfunc" "2001-02-03 04:05:06"
        (cd "$work/second/copy/of-linfunc" && umask 002 && scripts/portable) >"$work/b.log" 2>&1 ||
            { tail -30 "$work/b.log" >&2; fail "scripts/portable in $work/second/copy/of-linfunc"; }
        two=$work/second/copy/of-linfunc/build/portable
        faults=0
        for file in linfunc-$version-x86_64:program linfunc-$version-linux-x86_64.tar.xz:tar \
            "$(cd "$repo/build/portable" && ls linfunc-"$version"-*.x86_64.rpm):rpm"; do
            (compare "$repo/build/portable/${file%:*}" "$two/${file%:*}" "${file##*:}") || faults=$((faults + 1))
        done
        [ "$faults" -eq 0 ] || fail "$faults of the portable edition's files differ"
        ;;
esac
