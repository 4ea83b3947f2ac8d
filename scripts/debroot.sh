# shellcheck shell=bash
# A whole Debian system of another release, kept in the build tree, to build
# in with that release's compilers, tools and sources while the machine stays
# as it is. Sourced by the scripts that build there (scripts/web).
#
#   linfunc_debian_root ROOT SUITE PACKAGE...
#       Debian SUITE with the packages, installed by mmdebstrap into ROOT,
#       with the suite's source lists too. A root whose stamp names the same
#       suite and packages is kept; any other is made anew.
#   linfunc_in_root ROOT COMMAND...
#       Runs the command inside ROOT as root, with /proc, /dev, the
#       repository and the cache (at their own paths, LINFUNC_CACHE set)
#       mounted in a mount namespace of its own: nothing is mounted on the
#       machine, nothing is left behind.
#   linfunc_debian_source ROOT PACKAGE VERSION DIR
#       The source package at VERSION, fetched inside ROOT against the
#       archive's signed lists, its checksums checked and Debian's patches
#       applied, unpacked into
#       DIR/SHA (SHA: of the .dsc, so that a changed source lands in a new
#       folder); prints that folder. An unpacked one is kept.
#   linfunc_root_version ROOT PACKAGE
#       The installed version of a package in ROOT.

linfunc_debian_mirror=http://deb.debian.org/debian
linfunc_debian_security=http://deb.debian.org/debian-security

linfunc_debian_root() {
    local link=$1 suite=$2
    shift 2
    local packages key entry
    packages=$(printf '%s\n' "$@" | LC_ALL=C sort -u | tr '\n' ' ')
    # The archive moves on (security fixes): a root is made anew each week.
    key=$({
        printf '%s\n%s\n' "$suite" "$packages"
        date -u +%G-W%V
        cat "${BASH_SOURCE[0]}"
    } | linfunc_cache_key)
    entry=$(linfunc_cache_entry "root-$suite" "$key" linfunc_make_debian_root "$suite" "$@")
    linfunc_cache_link "$link" "$entry"
}

# linfunc_make_debian_root DIR SUITE PACKAGE...: the root itself, into the
# empty folder DIR.
linfunc_make_debian_root() {
    local root=$1 suite=$2
    shift 2
    echo "linfunc: making a Debian $suite root"
    local log=$root.log sources=() kind
    for kind in deb deb-src; do
        sources+=("$kind $linfunc_debian_mirror $suite main"
                  "$kind $linfunc_debian_mirror $suite-updates main"
                  "$kind $linfunc_debian_security $suite-security main")
    done
    # The lists stay, so that the source step needs no download of its own.
    mmdebstrap --variant=apt --mode=root --format=directory \
        --keyring=/usr/share/keyrings/debian-archive-keyring.gpg \
        --aptopt='APT::Install-Recommends "false"' \
        --skip=cleanup/apt/lists \
        --include="$(printf '%s,' "$@")" \
        "$suite" "$root" "${sources[@]}" >"$log" 2>&1 ||
        { tail -40 "$log" >&2; rm -f "$log"; return 1; }
    rm -f "$log"
}

linfunc_in_root() {
    local root repo cache
    root=$(realpath "$1")
    shift
    repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    cache=$(linfunc_cache_dir) || return 1
    mkdir -p "$root$repo" "$root$cache"
    # The root lies inside the repository: a plain bind (not a recursive
    # one) shows the repository's own files without mounting it into itself.
    unshare --mount --propagation private --fork -- /bin/sh -ec '
        root=$1 repo=$2 cache=$3
        shift 3
        mount --rbind /dev "$root/dev"
        mount -t proc proc "$root/proc"
        mount -t tmpfs tmpfs "$root/tmp"
        # A clone under /tmp finds its place again on the fresh tmpfs.
        mkdir -p "$root$repo"
        mount --bind "$repo" "$root$repo"
        # The cache, where it lies outside the repository.
        case $cache/ in
            "$repo"/*) ;;
            *) mkdir -p "$root$cache"; mount --bind "$cache" "$root$cache" ;;
        esac
        exec chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
            LINFUNC_CACHE="$cache" "$@"
    ' sh "$root" "$repo" "$cache" "$@"
}

linfunc_root_version() {
    linfunc_in_root "$1" dpkg-query -W -f='${Version}' "$2"
}

linfunc_debian_source() {
    local root package=$2 version=$3 dir
    root=$(realpath "$1")
    dir=$(realpath -m "$4")
    local download=$dir/download
    mkdir -p "$download"
    if ! ls "$download/${package}_"*.dsc >/dev/null 2>&1 ||
        ! grep -q "^Version: $version\$" "$download/${package}_"*.dsc; then
        rm -rf "$download"
        mkdir -p "$download"
        echo "linfunc: fetching the $package $version source" >&2
        linfunc_in_root "$root" sh -ec 'cd "$1" && apt-get -q source --download-only "$2=$3"' \
            sh "$download" "$package" "$version" >&2
    fi
    local dsc sha
    dsc=$(ls "$download/${package}_"*.dsc)
    sha=$(sha256sum "$dsc" | cut -c1-16)
    if [ ! -f "$dir/$sha/.linfunc-unpacked" ]; then
        rm -rf "${dir:?}/$sha"
        # Extracting checks the .dsc's checksums and applies Debian's patches.
        # apt has checked the .dsc against the archive's signed lists.
        linfunc_in_root "$root" dpkg-source -x "$dsc" "$dir/$sha" >&2
        # dpkg-source leaves links to the tarballs beside the folder.
        find "$dir" -maxdepth 1 -type f -delete
        touch "$dir/$sha/.linfunc-unpacked"
    fi
    echo "$dir/$sha"
}
