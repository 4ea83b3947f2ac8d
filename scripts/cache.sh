# shellcheck shell=bash
# One cache for what the scripts build from source or fetch once: the Qts
# and the Debian roots. Its folder is $LINFUNC_CACHE, or build/cache in the
# tree when that is unset (.ci/run sets it to a folder outside the clone, so
# that the next run on the machine finds what this one made).
#
# Each entry is a folder NAME-KEY, KEY a hash of everything that shapes it
# (the caller's job: source versions and checksums, compiler versions, flags,
# the text of the scripts that build it). An entry is made under a temporary
# name and renamed once it is whole, so a folder with an entry's name is
# always whole; what a broken or stopped build leaves is never used, and is
# cleared by the next build of that name. Of each name, the newest few
# entries are kept.
#
#   linfunc_cache_dir
#       The cache's folder, made if missing (private to its owner).
#   linfunc_cache_key
#       The key of what it reads on stdin (a hash, 20 hex digits).
#   linfunc_cache_entry NAME KEY BUILDER ARG...
#       The entry NAME-KEY: made, if missing, by `BUILDER DIR ARG...`, which
#       fills the empty folder DIR. Prints the entry's folder. The builder
#       runs in a subshell with errexit, so any failing step fails it; then
#       no entry is kept and the call fails. Call it as a command of its
#       own (entry=$(...)), not in a condition, where bash would let a
#       failing step pass: there it builds nothing and fails.
#   linfunc_cache_link LINK ENTRY
#       LINK, in the build tree, made a link to ENTRY (what the presets and
#       the tests name).
#   linfunc_ccache
#       The builds configured from here on compile through ccache, whose
#       store is the cache's ccache folder: a clone of a commit already
#       built compiles almost nothing again. Its entries are keyed by what
#       the compiler reads (the preprocessed source, the compiler, its
#       flags) and written whole; paths are taken from the clone's top, so
#       that clones at other paths share them.

linfunc_cache_keep=3

linfunc_cache_dir() {
    local dir=${LINFUNC_CACHE:-}
    if [ -z "$dir" ]; then
        dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/cache
    fi
    case $dir in
        /*) ;;
        *) echo "linfunc: LINFUNC_CACHE must be an absolute path: $dir" >&2; return 1 ;;
    esac
    if [ ! -d "$dir" ]; then
        mkdir -p -m 700 "$dir"
    fi
    # What is in it runs as this user's builds: nobody else may have put
    # it there.
    if [ ! -O "$dir" ] || [ -n "$(find "$dir" -maxdepth 0 -perm /022)" ]; then
        echo "linfunc: the cache $dir must belong to $(id -un) and be writable by nobody else" >&2
        return 1
    fi
    echo "$dir"
}

linfunc_cache_key() {
    sha256sum | cut -c1-20
}

linfunc_cache_entry() {
    local name=$1 key=$2 builder=$3
    shift 3
    local dir entry
    dir=$(linfunc_cache_dir) || return 1
    entry=$dir/$name-$key
    if [ -d "$entry" ]; then
        touch "$entry"
        echo "$entry"
        return 0
    fi
    # One build of an entry at a time: a second run (another clone's, or
    # this run's own builder ahead in the background, scripts/test) waits
    # for the first and then takes what it made.
    local lock
    mkdir -p "$dir/.locks"
    exec {lock}>"$dir/.locks/$name-$key"
    flock "$lock"
    if [ -d "$entry" ]; then
        exec {lock}>&-
        touch "$entry"
        echo "$entry"
        return 0
    fi
    # Partial entries of this name that no living build is filling.
    local part pid
    for part in "$dir/.$name-"*.part.*; do
        [ -e "$part" ] || continue
        pid=${part##*.part.}
        if ! kill -0 "$pid" 2>/dev/null; then
            rm -rf "$part"
        fi
    done
    part=$dir/.$name-$key.part.$BASHPID
    rm -rf "$part"
    mkdir -p "$part" || { exec {lock}>&-; return 1; }
    echo "linfunc: building the cache entry $name-$key" >&2
    # Within a condition (if, ||, &&, and anything they call) bash ignores
    # errexit, even a subshell's own: a failed step followed by good ones
    # would count as built. Such a call builds nothing.
    local probe
    probe=$( (set -e; false; echo ignored); true)
    if [ "$probe" = ignored ]; then
        exec {lock}>&-
        rm -rf "$part"
        echo "linfunc: $name-$key not built: the build was asked for inside a condition, where a failed step would go unseen" >&2
        return 1
    fi
    local errexit=+e status
    [[ $- = *e* ]] && errexit=-e
    set +e
    # What the builder starts does not hold the lock.
    (set -e; exec {lock}>&-; "$builder" "$part" "$@") >&2
    status=$?
    set "$errexit"
    if [ "$status" -ne 0 ]; then
        exec {lock}>&-
        rm -rf "$part"
        echo "linfunc: building $name-$key failed" >&2
        return 1
    fi
    # Another run may have finished the same entry first: then it stands.
    if ! mv -T "$part" "$entry" 2>/dev/null; then
        rm -rf "$part"
        [ -d "$entry" ] || { exec {lock}>&-; echo "linfunc: could not store $entry" >&2; return 1; }
    fi
    exec {lock}>&-
    linfunc_cache_prune "$dir" "$name"
    echo "$entry"
}

# The newest $linfunc_cache_keep entries of the name stay.
linfunc_cache_prune() {
    local dir=$1 name=$2 old
    # Entry names hold no blank or newline: NAME and a hex key.
    # shellcheck disable=SC2012
    for old in $(ls -1dt "$dir/$name"-???????????????????? 2>/dev/null | tail -n +$((linfunc_cache_keep + 1))); do
        echo "linfunc: pruning the old cache entry ${old##*/}" >&2
        rm -rf "$old"
    done
}

linfunc_cache_link() {
    local link=$1 entry=$2
    # A link that is right stays as it is: another script of this run may
    # be following it.
    [ "$(readlink "$link" 2>/dev/null)" != "$entry" ] || return 0
    mkdir -p "$(dirname "$link")"
    if [ -L "$link" ] || [ ! -e "$link" ]; then
        ln -sfn "$entry" "$link"
    else
        # A folder of an older layout stands in the way.
        rm -rf "$link"
        ln -s "$entry" "$link"
    fi
}

linfunc_ccache() {
    local dir
    dir=$(linfunc_cache_dir) || return 1
    export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
    # One store per ccache version: the machine's and the Debian 13 root's
    # keep their own.
    local version
    version=$(ccache --version | sed -n '1s/^ccache version //p')
    export CCACHE_DIR=$dir/ccache-$version CCACHE_MAXSIZE=4G CCACHE_NOHASHDIR=true
    CCACHE_BASEDIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    export CCACHE_BASEDIR
}
