# shellcheck shell=bash
# The Qts that the bundled editions carry (Windows, portable, web), all
# built one way: from Debian 13's own qt6-base source, which carries
# Debian's security fixes, inside a Debian 13 root (scripts/debroot.sh)
# whose own Qt of the same version gives the host tools (moc, rcc, uic,
# syncqt, qdbuscpp2xml). Each Qt is an entry of the cache (scripts/cache.sh),
# keyed by the source's version and checksums, the root's compilers, the
# configure arguments, the files the caller names and this script.
# Sourced by scripts/windows, scripts/portable and scripts/web.
#
#   linfunc_build_root LINK
#       The Debian 13 root that the bundled editions build in, linked at LINK.
#   linfunc_qt NAME ROOT LINK CONFIGURE_ARG... [-- CMAKE_ARG...]
#       The Qt of that name, configured with the arguments, built and
#       installed (-extprefix) into ENTRY/install; LINK made a link to the
#       entry. ENTRY/qt-version holds the version, ENTRY/attribution the
#       qt_attribution.json files of the source (what Qt bundles, with
#       versions and licences). Extra files that shape the build go in
#       linfunc_qt_key_files; environment (NAME=VALUE) that its commands
#       need but that does not shape the result (paths of this clone, the
#       number of cores) in linfunc_qt_env.
#   linfunc_qt_version ROOT
#       The version of the root's Qt, which the built Qts match.

linfunc_qt_script=${BASH_SOURCE[0]}
# What every one of them leaves out of Qt's build: read by CMake, by its
# path in this clone (the key holds its text).
linfunc_qt_hook=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/cmake/qt-build.cmake
linfunc_qt_key_files=()
linfunc_qt_env=()

# What the editions need of Debian 13 to build: the host Qt and its tools,
# the compilers (GCC for the portable program and the tools, mingw-w64 for
# Windows, emscripten for the browser), the faces and Qt's Russian texts the
# program carries, the packagers, and scdoc for the manual pages.
linfunc_build_root_packages=(
    qt6-base-dev qt6-base-dev-tools libgl-dev
    cmake ninja-build g++ dpkg-dev pkgconf
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 nsis
    emscripten
    fonts-liberation qt6-translations-l10n fonttools zopfli zip xz-utils rpm file scdoc ccache
)

linfunc_build_root() {
    linfunc_debian_root "$1" trixie "${linfunc_build_root_packages[@]}"
}

linfunc_qt_version() {
    linfunc_in_root "$1" dpkg-query -W -f='${source:Version}' libqt6core6t64
}

linfunc_qt() {
    local name=$1 root=$2 link=$3
    shift 3
    local version sums tools key entry
    version=$(linfunc_qt_version "$root")
    # The source's checksums stand for its patches too.
    sums=$(linfunc_in_root "$root" apt-get -q --print-uris source --download-only "qt6-base=$version" |
        awk '{ print $2, $4 }')
    [ -n "$sums" ] || { echo "linfunc: no qt6-base $version source in the root's lists" >&2; return 1; }
    tools=$(linfunc_in_root "$root" dpkg-query -W gcc-14 g++-mingw-w64-x86-64-posix emscripten binutils cmake ninja-build)
    key=$({
        echo "$version"
        echo "$sums"
        echo "$tools"
        printf '%s\n' "$@"
        # The root's package list stands in the key by the versions of the
        # tools above, so that a package added for another step does not
        # make every Qt again.
        sed '/^linfunc_build_root_packages=(/,/^)/d' "$linfunc_qt_script"
        cat "$linfunc_qt_hook"
        [ "${#linfunc_qt_key_files[@]}" -eq 0 ] || cat "${linfunc_qt_key_files[@]}"
    } | linfunc_cache_key)
    entry=$(linfunc_cache_entry "qt-$name" "$key" linfunc_qt_make "$root" "$version" "$@")
    linfunc_cache_link "$link" "$entry"
    echo "linfunc: the $name Qt $version is in $entry"
}

# linfunc_qt_make DIR ROOT VERSION CONFIGURE_ARG...: fills DIR.
linfunc_qt_make() {
    local dir=$1 root=$2 version=$3
    shift 3
    local src
    src=$(linfunc_qt_timed "$dir/times" source linfunc_debian_source "$root" qt6-base "$version" "$dir/src")
    echo "linfunc: building Qt $version in the Debian 13 root (this takes a while once)"
    linfunc_in_root "$root" env "${linfunc_qt_env[@]}" \
        bash "$(realpath "$linfunc_qt_script")" inside "$dir" "$src" "$@"
    echo "$version" >"$dir/qt-version"
    # What Qt bundles, for the editions' component lists.
    mkdir -p "$dir/attribution"
    (cd "$src" && find . -name qt_attribution.json -print0 | xargs -0 -r cp --parents -t "$dir/attribution")
    # Ninja's log of the build's steps, for the time each one took.
    cp "$dir/build/.ninja_log" "$dir/ninja-log"
    # The source and the object files are not needed once Qt is installed.
    rm -rf "$dir/src" "$dir/build"
}

# Inside the root: configure, build, install.
linfunc_qt_inside() {
    local dir=$1 src=$2
    shift 2
    local args=() cmake_args=() seen=0 arg
    for arg in "$@"; do
        if [ "$seen" = 0 ] && [ "$arg" = -- ]; then
            seen=1
        elif [ "$seen" = 0 ]; then
            args+=("$arg")
        else
            cmake_args+=("$arg")
        fi
    done
    mkdir -p "$dir/build"
    cd "$dir/build"
    linfunc_qt_timed "$dir/times" configure "$src/configure" -extprefix "$dir/install" -qt-host-path /usr "${args[@]}" \
        -- -G Ninja -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(gcc -print-multiarch)/cmake" \
        -DCMAKE_PROJECT_INCLUDE="$linfunc_qt_hook" "${cmake_args[@]}"
    linfunc_qt_timed "$dir/times" build cmake --build . --parallel "$(nproc)"
    linfunc_qt_timed "$dir/times" install cmake --install .
    cat "$dir/times"
}

# linfunc_qt_timed FILE STEP COMMAND...: runs the command, and adds its wall
# and CPU time to FILE.
linfunc_qt_timed() {
    local file=$1 step=$2
    shift 2
    local TIMEFORMAT="$step: %R s wall, %U s user, %S s sys"
    { time "$@" 2>&3; } 3>&2 2>>"$file"
}

if [ "${BASH_SOURCE[0]}" = "$0" ] && [ "${1:-}" = inside ]; then
    set -euo pipefail
    shift
    linfunc_qt_inside "$@"
fi
