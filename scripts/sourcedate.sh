# shellcheck shell=bash
# The one time that the files of a build carry: SOURCE_DATE_EPOCH, which
# the tools that write times (cpack, tar, rpmbuild, zip, Qt's rcc, the
# compilers) take instead of the clock. Unless set, it is the time of the
# clone's commit, so that every clone of a commit makes the same bytes; a
# tree without its history takes the date of the newest changelog entry.
#
#   linfunc_source_date    sets and exports it
linfunc_source_date() {
    local top
    top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
        SOURCE_DATE_EPOCH=$(git -C "$top" log -1 --format=%ct 2>/dev/null) ||
            SOURCE_DATE_EPOCH=$(date -u -d "$(sed -n '0,/^ -- /s/^ -- .*>  //p' "$top/data/debian/changelog")" +%s)
    fi
    export SOURCE_DATE_EPOCH
}
