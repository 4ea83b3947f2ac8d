# shellcheck shell=bash
# Debian roots unpacked from the archive's packages (scripts/aptroot.sh: no
# package installed, no maintainer script run) as entries of the cache
# (scripts/cache.sh): the Debian 11 root that the portable program is
# compiled against, and the roots its tests start it in. Sourced by
# scripts/portable and tests/portable/run.sh, after scripts/cache.sh.
#
#   linfunc_unpacked_root NAME LINK EXTRA FINISH SUITE PACKAGE...
#       SUITE's packages with all they depend on, unpacked into ENTRY/root
#       of the cache entry NAME-KEY and then finished by the function FINISH
#       (called as FINISH ROOT); LINK made a link to ENTRY/root. KEY: the
#       suite, the packages, the week (the archive moves on with its security
#       fixes), EXTRA (whatever else FINISH takes in, such as the version of
#       the compiler whose headers it copies), FINISH's text and these two
#       scripts.

# shellcheck source=scripts/aptroot.sh
source "$(dirname "${BASH_SOURCE[0]}")/aptroot.sh"

linfunc_unpacked_root_script=${BASH_SOURCE[0]}

linfunc_unpacked_root() {
    local name=$1 link=$2 extra=$3 finish=$4 suite=$5
    shift 5
    local key entry
    key=$({
        echo "$suite"
        printf '%s\n' "$@" | LC_ALL=C sort -u
        date -u +%G-W%V
        echo "$extra"
        declare -f "$finish"
        cat "$linfunc_unpacked_root_script" "$(dirname "$linfunc_unpacked_root_script")/aptroot.sh"
    } | linfunc_cache_key)
    entry=$(linfunc_cache_entry "$name" "$key" linfunc_unpacked_root_make "$finish" "$suite" "$@")
    linfunc_cache_link "$link" "$entry/root"
}

# linfunc_unpacked_root_make DIR FINISH SUITE PACKAGE...: fills DIR. The
# root is a folder inside the entry, so that its apt set-up beside it stays
# inside the entry too.
linfunc_unpacked_root_make() {
    local dir=$1 finish=$2 suite=$3
    shift 3
    linfunc_make_root "$dir/root" "$suite" "$@"
    "$finish" "$dir/root"
}
