#!/usr/bin/env bash
# Installs the Debian packages linfunc needs (Debian 12, 13 and testing).
# Sourced by scripts/run and scripts/test; can also be run on its own:
#   scripts/deps.sh          # what building and running the program needs
#   scripts/deps.sh test     # plus everything the test stages need
#
# Re-runs are fast and need no network: only missing packages are installed,
# and `apt-get update` runs only when something is missing.

# The release this machine runs (bookworm, trixie, forky...). The names of
# a few packages differ between releases.
linfunc_release() {
    (. /etc/os-release && echo "${VERSION_CODENAME:-}")
}

# Sets the package lists for a release (its codename; sourcing this sets
# them for the machine's own). Liberation 2 is fonts-liberation2 in Debian 12; from 13 on
# it is fonts-liberation, and fonts-liberation2 a transitional package.
# Debian 12's clang is clang-14 (its default); later releases have no
# clang 14, and their default clang serves the fuzzers (LINFUNC_CLANGXX).
# The formatter is always clang-format 14 (scripts/format), on
# later releases from Debian 12's own packages.
linfunc_deps_release() {
    local release=$1
    case $release in
        bookworm)
            linfunc_font_package=fonts-liberation2
            LINFUNC_CLANG=(clang-14 libclang-rt-14-dev clang-format-14)
            LINFUNC_CLANGXX=clang++-14
            ;;
        *)
            linfunc_font_package=fonts-liberation
            LINFUNC_CLANG=(clang libclang-rt-dev)
            LINFUNC_CLANGXX=clang++
            ;;
    esac

    # Packages needed to build and run the program (scdoc writes the manual
    # pages).
    LINFUNC_DEPS_RUN=(
        qt6-base-dev qt6-base-dev-tools libgl-dev
        cmake g++ ninja-build scdoc
        "$linfunc_font_package" fonts-dejavu-core qt6-translations-l10n
    )

    # Additional packages needed by the main build's tests (headless X
    # server, X11 tools, locale, benchmarks and valgrind to count their
    # instructions, packaging checks, a Wayland compositor with XWayland, the
    # accessibility bus and a client for it, poppler's tools to count and
    # rasterise the pages of a printed PDF, git for the list of files to
    # format and the benchmarks' reference tree, python3 for the scripted
    # checks), and by the other test stages: clang for the fuzzers, and the
    # SPDX licence and exception identifiers the bundled editions' component
    # lists are checked against.
    LINFUNC_DEPS_MAIN=(
        git python3 xvfb xauth x11-utils xdotool libx11-dev libxtst-dev
        locales desktop-file-utils appstream libbenchmark-dev valgrind
        dpkg-dev file lintian
        weston xwayland qt6-wayland
        at-spi2-core dbus python3-gi poppler-utils ccache
    )
    LINFUNC_DEPS_TEST=(
        "${LINFUNC_DEPS_MAIN[@]}" "${LINFUNC_CLANG[@]}"
        node-spdx-license-ids node-spdx-exceptions
    )
}
linfunc_deps_release "$(linfunc_release)"

# Additional packages needed to build linfunc for Windows and test it there:
# the build runs in the Debian 13 root of the bundled editions, which
# mmdebstrap makes with Debian's keys and unshare and mount enter
# (scripts/debroot.sh); wine runs the result here, and the real-window
# checks drive it on a virtual X server.
LINFUNC_DEPS_WINDOWS=(
    mmdebstrap debian-archive-keyring util-linux mount
    wine wine64 xvfb xauth xdotool x11-utils
)

# Additional packages needed to build the portable Linux program and test it:
# the build runs in the Debian 13 root that mmdebstrap makes with Debian's
# keys, the Debian 11 roots come through apt, all are entered with
# util-linux's unshare and mount; binutils reads the program's symbols, and
# rpm and rpmlint judge the .rpm.
LINFUNC_DEPS_PORTABLE=(
    mmdebstrap util-linux mount debian-archive-keyring
    xz-utils rpm rpmlint desktop-file-utils binutils man-db file
    xvfb xauth xdotool x11-utils
)

# Additional packages needed to build the web edition and test it: the web
# build runs in a Debian 13 root that mmdebstrap makes with Debian's keys
# and that unshare and mount enter (scripts/debroot.sh), Chromium and
# Firefox ESR run it headless, python3 drives them and unzip looks into the
# site's archive.
LINFUNC_DEPS_WEB=(
    mmdebstrap debian-archive-keyring util-linux mount chromium firefox-esr python3 unzip
)

# Runs a command as root: directly when already root, otherwise through sudo.
linfunc_as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "linfunc: need root rights for: $*" >&2
        echo "linfunc: run this script as root or install sudo" >&2
        return 1
    fi
}

# Prints, one per line, those of the given packages that are not installed.
linfunc_missing_packages() {
    local pkg status
    for pkg in "$@"; do
        status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
        case "$status" in
            *" ok installed") ;;
            *) printf '%s\n' "$pkg" ;;
        esac
    done
}

# Installs those of the given packages that are missing.
linfunc_install_packages() {
    local missing=()
    mapfile -t missing < <(linfunc_missing_packages "$@")
    if [ "${#missing[@]}" -eq 0 ]; then
        return 0
    fi
    echo "linfunc: installing ${missing[*]}"
    linfunc_as_root env DEBIAN_FRONTEND=noninteractive apt-get update
    linfunc_as_root env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y --no-install-recommends "${missing[@]}"
}

# Makes sure the ru_RU.UTF-8 locale is available (the tests use it).
linfunc_ensure_ru_locale() {
    # grep reads the whole list: with -q it would stop at the match, and
    # under pipefail locale's death by SIGPIPE would fail the test.
    if locale -a 2>/dev/null | grep -ix 'ru_RU\.utf-\{0,1\}8' >/dev/null; then
        return 0
    fi
    echo "linfunc: enabling the ru_RU.UTF-8 locale"
    if grep -q '^[#[:space:]]*ru_RU\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
        linfunc_as_root sed -i \
            's/^[#[:space:]]*ru_RU\.UTF-8 UTF-8.*/ru_RU.UTF-8 UTF-8/' /etc/locale.gen
    else
        echo 'ru_RU.UTF-8 UTF-8' | linfunc_as_root tee -a /etc/locale.gen >/dev/null
    fi
    linfunc_as_root locale-gen
}

# Everything needed to build and run the program.
linfunc_deps_run() {
    linfunc_install_packages "${LINFUNC_DEPS_RUN[@]}"
}

# Everything needed to build the program and run all test stages.
linfunc_deps_test() {
    linfunc_install_packages "${LINFUNC_DEPS_RUN[@]}" "${LINFUNC_DEPS_TEST[@]}" "${LINFUNC_DEPS_WINDOWS[@]}" \
        "${LINFUNC_DEPS_PORTABLE[@]}" "${LINFUNC_DEPS_WEB[@]}"
    linfunc_ensure_ru_locale
}

# Everything needed to cross-build linfunc for Windows and test it under wine.
linfunc_deps_windows() {
    linfunc_install_packages "${LINFUNC_DEPS_RUN[@]}" "${LINFUNC_DEPS_WINDOWS[@]}"
}

# Everything needed to build the portable Linux program and its packages.
linfunc_deps_portable() {
    linfunc_install_packages "${LINFUNC_DEPS_RUN[@]}" "${LINFUNC_DEPS_PORTABLE[@]}"
}

# Everything needed to build the web edition.
linfunc_deps_web() {
    linfunc_install_packages "${LINFUNC_DEPS_RUN[@]}" "${LINFUNC_DEPS_WEB[@]}"
}

# Run directly rather than sourced.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    case "${1:-run}" in
        run) linfunc_deps_run ;;
        test) linfunc_deps_test ;;
        windows) linfunc_deps_windows ;;
        portable) linfunc_deps_portable ;;
        web) linfunc_deps_web ;;
        *) echo "usage: $0 [run|test|windows|portable|web]" >&2; exit 2 ;;
    esac
fi
