# shellcheck shell=bash
# Debian's archive through a private apt set-up in the build tree: the
# machine's own sources, lists, caches and package database are never
# touched. Sourced by scripts/unpackedroot.sh.
#
#   linfunc_make_root ROOT SUITE PACKAGE...
#       The packages of Debian SUITE with everything they depend on, unpacked
#       into ROOT (no maintainer scripts run, so no root rights are needed).

linfunc_apt_keyring=/usr/share/keyrings/debian-archive-keyring.gpg

# linfunc_apt_setup DIR KIND SUITE: writes DIR/sources.list for the suite
# with its updates and security archives, and sets linfunc_apt_opts to the
# options that point apt at DIR alone.
linfunc_apt_setup() {
    # apt takes relative folders as relative to /.
    local dir kind=$2 suite=$3
    dir=$(realpath -m "$1")
    mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial" "$dir/parts" "$dir/prefs"
    cat >"$dir/sources.list" <<EOF
$kind [signed-by=$linfunc_apt_keyring] http://deb.debian.org/debian $suite main
$kind [signed-by=$linfunc_apt_keyring] http://deb.debian.org/debian $suite-updates main
$kind [signed-by=$linfunc_apt_keyring] http://deb.debian.org/debian-security $suite-security main
EOF
    : >"$dir/status"
    linfunc_apt_opts=(
        -o "Dir::Etc::SourceList=$dir/sources.list"
        -o "Dir::Etc::SourceParts=$dir/parts"
        -o "Dir::Etc::Preferences=$dir/prefs/none"
        -o "Dir::Etc::PreferencesParts=$dir/prefs"
        -o "Dir::State::Lists=$dir/lists"
        -o "Dir::State::status=$dir/status"
        -o "Dir::Cache=$dir/cache"
        -o "Debug::NoLocking=1"
        -o "APT::Architecture=amd64"
        -o "APT::Architectures=amd64"
        -o "APT::Install-Recommends=false"
        -o "APT::Install-Suggests=false"
        # Files owned by the invoking user, which apt's _apt user can't
        # write; the signatures are still checked.
        -o "APT::Sandbox::User=$(id -un)"
    )
    apt-get "${linfunc_apt_opts[@]}" -q update
}

linfunc_make_root() {
    local root suite=$2
    root=$(realpath -m "$1")
    shift 2
    local apt=$root.apt
    rm -rf "$root" "$apt"
    echo "linfunc: unpacking $suite's $* into $root"
    linfunc_apt_setup "$apt" deb "$suite"
    apt-get "${linfunc_apt_opts[@]}" -q -y --download-only install "$@" >"$apt/install.log" ||
        { cat "$apt/install.log" >&2; return 1; }
    mkdir -p "$root"
    local deb
    for deb in "$apt"/cache/archives/*.deb; do
        dpkg-deb -x "$deb" "$root"
    done
    # The linker and the loader look for the libraries inside the root; an
    # absolute link would lead them out of it, into the build machine's.
    local link target rel
    while IFS= read -r -d '' link; do
        target=$(readlink "$link")
        case $target in
            /*)
                rel=$(realpath -m --relative-to="$(dirname "$link")" "$root$target")
                ln -sfn "$rel" "$link"
                ;;
        esac
    done < <(find "$root" -type l -print0)
    # Roots of merged-/usr suites find their loader through these links.
    local top
    for top in lib lib64 bin sbin; do
        if [ ! -e "$root/$top" ] && [ -d "$root/usr/$top" ]; then
            ln -s "usr/$top" "$root/$top"
        fi
    done
    mkdir -p "$root/tmp" "$root/dev" "$root/proc" "$root/etc"
    ldconfig -r "$root" 2>/dev/null || true
    rm -rf "$apt"
}
