#!/usr/bin/env bash
# The portable Linux program and its packages, tested as a school's machine
# would meet them:
#   - its symbol versions and libraries (tst_baseline.sh), and that the same
#     check rejects the Debian build's program;
#   - the glibc stand-ins on this machine and on Debian 11's and 13's glibc;
#   - the menu and a Build in Form3 on a real X server, on this machine, in a
#     Debian 11 root with the X client libraries but no Qt and no font, and
#     in a Debian 13 root with its own Qt 6.8, the menu's pixels the same in
#     all three;
#   - the one line it prints where there is no X server;
#   - install.sh for one user and for all, and the .rpm.
# The roots are entries of the cache (scripts/cache.sh), linked at OUT/roots,
# made once and again when their package lists change or a week has passed;
# the program runs in them through a private mount namespace and chroot,
# mounted over their /opt/linfunc, so nothing on the machine or in the cache
# changes.
#
# Usage: run.sh OUT X11DRIVER DEBIAN_LINFUNC
#   OUT             build/portable, as scripts/portable leaves it
#   X11DRIVER       the real-window tests' driver (build/test/tests/x11/x11driver)
#   DEBIAN_LINFUNC  the program built against Debian 12's own Qt
set -euo pipefail
if [ $# -ne 3 ]; then
    echo "usage: $0 OUT X11DRIVER DEBIAN_LINFUNC" >&2
    exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
out=$(cd "$1" && pwd)
driver=$2
debian_linfunc=$3
work=$out/tests
rm -rf "$work"
mkdir -p "$work"

# shellcheck source=scripts/cache.sh
source "$repo/scripts/cache.sh"
# shellcheck source=scripts/unpackedroot.sh
source "$repo/scripts/unpackedroot.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/build/CMakeCache.txt")
program=$out/linfunc-$version-x86_64
[ -x "$program" ] || fail "no portable program at $program"

echo "--- the program's symbols and libraries"
"$here/tst_baseline.sh" "$program" "$repo" "$(linfunc_cache_dir)" "$out/sysroot" "$out/qt" "$(realpath "$out/qt")"
if "$here/tst_baseline.sh" "$debian_linfunc" "$repo" >"$work/baseline-debian.log" 2>&1; then
    fail "the baseline check let the Debian build's program pass: $(cat "$work/baseline-debian.log")"
fi
grep -q 'GLIBCXX\|symbols from' "$work/baseline-debian.log" ||
    fail "the baseline check missed the Debian build's libstdc++: $(cat "$work/baseline-debian.log")"
echo "ok: the same check rejects the Debian build's program ($(grep -c FAIL "$work/baseline-debian.log") faults)"

# What the program needs of a system, with and without Qt and fonts.
runtime_packages=(
    libc6 libgcc-s1 libx11-6 libx11-xcb1 libxcb1 libxcb-icccm4 libxcb-image0 libxcb-keysyms1
    libxcb-randr0 libxcb-render-util0 libxcb-render0 libxcb-shape0 libxcb-shm0 libxcb-sync1
    libxcb-xfixes0 libxcb-xkb1 libxkbcommon0 libxkbcommon-x11-0 libfontconfig1 libfreetype6
)
# libc-bin holds the C.UTF-8 locale, which every Debian system has: without
# a UTF-8 locale Qt 6.8 warns on stderr.
runtime_packages+=(libc-bin)
declare -A root_packages=(
    [bullseye]="${runtime_packages[*]}"
    [trixie]="${runtime_packages[*]} libqt6widgets6 qt6-qpa-plugins"
)

# How the roots are entered. An ordinary user maps itself to root in a user
# namespace of its own. Root needs only a mount namespace, and must do
# without a user namespace where it runs in a chroot or a container, which
# refuses one. Where / is no mount point (a chroot), its propagation can't be
# made private: the namespace keeps the one it inherits, and whoever made the
# chroot keeps the machine's mounts from seeing the roots' (a private mount
# namespace around the chroot). LINFUNC_ROOT_ENTRY=user, mount or unchanged
# chooses one by hand.
entry=${LINFUNC_ROOT_ENTRY:-}
if [ -z "$entry" ]; then
    if [ "$(id -u)" -ne 0 ]; then
        entry=user
    elif awk '$5 == "/" { found = 1 } END { exit !found }' /proc/self/mountinfo 2>/dev/null; then
        entry=mount
    else
        entry=unchanged
    fi
fi
case "$entry" in
    user) namespace=(--map-root-user --mount) ;;
    mount) namespace=(--mount) ;;
    unchanged) namespace=(--mount --propagation unchanged) ;;
    *) fail "LINFUNC_ROOT_ENTRY is $entry, not user, mount or unchanged" ;;
esac
echo "the roots are entered with unshare ${namespace[*]}"

# fontconfig-config links its default choices at configuration, which
# unpacking leaves out; a real system has them. The program is mounted at
# /opt/linfunc when it runs.
finish_test_root() {
    local root=$1 conf
    for conf in 10-hinting-slight.conf 10-yes-antialias.conf 70-no-bitmaps.conf; do
        ln -sfn "/usr/share/fontconfig/conf.avail/$conf" "$root/etc/fonts/conf.d/$conf"
    done
    mkdir -p "$root/opt/linfunc"
}
finish_bullseye() {
    finish_test_root "$1"
    # A system with no font at all: what the program shows comes from the
    # faces built into it.
    find "$1" \( -name '*.ttf' -o -name '*.otf' -o -name '*.pf[ab]' -o -name '*.pcf.gz' \) -delete
}
finish_trixie() {
    finish_test_root "$1"
}

make_test_root() {
    local suite=$1 root
    # shellcheck disable=SC2086  # the list is words
    linfunc_unpacked_root testroot-$suite "$out/roots/$suite" "$(declare -f finish_test_root)" \
        finish_$suite "$suite" ${root_packages[$suite]}
    root=$(realpath "$out/roots/$suite")
    # What the root runs, mounted over its /opt/linfunc: the cached root
    # itself stays as it was made.
    local opt=$work/opt-$suite
    mkdir -p "$opt"
    cp "$program" "$opt/linfunc"
    cp "$out/build/portable/tst_glibcbaseline" "$opt/"
    # The launcher the real-window tests start: the X server's socket, the
    # tests' folders under /tmp, /dev and /proc are the machine's, all else
    # is the root's.
    cat >"$work/in-$suite" <<EOF
#!/bin/sh
exec unshare ${namespace[*]} sh -c 'for d in tmp dev proc; do mount --rbind "/\$d" "\$0/\$d" || exit 1; done; mount --bind "\$1" "\$0/opt/linfunc" || exit 1; shift; exec chroot "\$0" "\$@"' "$root" "$opt" "\$@"
EOF
    chmod +x "$work/in-$suite"
    printf '#!/bin/sh\nexec "%s" /opt/linfunc/linfunc "$@"\n' "$work/in-$suite" >"$work/linfunc-$suite"
    chmod +x "$work/linfunc-$suite"
}

echo "--- the glibc stand-ins"
"$out/build/portable/tst_glibcbaseline"
make_test_root bullseye
make_test_root trixie
for suite in bullseye trixie; do
    echo "in the $suite root (glibc $(basename "$(readlink -f "$out/roots/$suite/lib64/ld-linux-x86-64.so.2")")):"
    "$work/in-$suite" /opt/linfunc/tst_glibcbaseline
done
fonts=$(find "$out/roots/bullseye/" \( -name '*.ttf' -o -name '*.otf' -o -name '*.pf[ab]' \) | head -n 3)
[ -z "$fonts" ] || fail "the Debian 11 root has fonts: $fonts"
# Qt's X platform needs libxcb-cursor, which many desktops leave out: the
# program must start without it.
cursor=$(find "$out/roots/bullseye/" -name 'libxcb-cursor.so*' | head -n 1)
[ -z "$cursor" ] || fail "the Debian 11 root has $cursor"
[ -f "$out/roots/trixie/usr/lib/x86_64-linux-gnu/libQt6Widgets.so.6" ] || fail "the Debian 13 root has no Qt"
echo "ok: the Debian 11 root has no font, no Qt and no libxcb-cursor; the Debian 13 root has Qt $(
    basename "$(readlink -f "$out/roots/trixie/usr/lib/x86_64-linux-gnu/libQt6Core.so.6")" | sed 's/libQt6Core.so.//')"

# The menu at its place, with its caption, icon and picture, then a Build in
# Form3, on each system; each run closes its windows and checks a clean exit.
cp "$program" "$work/linfunc-host"
for system in host bullseye trixie; do
    echo "--- the menu and a Build in Form3: $system"
    LINFUNC_MENU_SHOT=$work/menu-$system.ppm "$repo/tests/x11/tst_menu.sh" "$work/linfunc-$system" "$driver"
    "$repo/tests/x11/tst_build.sh" "$work/linfunc-$system" "$driver"
done
LINFUNC_MENU_SHOT=$work/menu-debian.ppm "$repo/tests/x11/tst_menu.sh" "$debian_linfunc" "$driver" >/dev/null
# The menu's client area, as tst_menu.sh found it.
for system in bullseye trixie debian; do
    result=$("$here/samepixels.py" "$work/menu-host.ppm" "$work/menu-$system.ppm" 192 180 463 437) ||
        fail "the menu on $system differs from the portable program's on this machine: $result"
    echo "ok: the menu on $system equals this machine's, $result"
done

echo "--- no X server"
status=0
env -u DISPLAY WAYLAND_DISPLAY=wayland-0 XDG_SESSION_TYPE=wayland "$program" >"$work/nox.out" 2>"$work/nox.err" || status=$?
[ "$status" -eq 1 ] || fail "without DISPLAY the program ended with status $status, not 1"
[ "$(wc -l <"$work/nox.err")" -eq 1 ] && grep -q 'X-сервер.*X server' "$work/nox.err" ||
    fail "without DISPLAY the program said: $(cat "$work/nox.err" "$work/nox.out")"
echo "ok: without an X server it says so: $(cat "$work/nox.err")"

echo "--- install.sh and the .rpm"
"$here/tst_install.sh" "$out/linfunc-$version-linux-x86_64.tar.xz" "$work/install"
"$here/tst_rpm.sh" "$out/linfunc-$version-1.x86_64.rpm" "$work/rpm"
