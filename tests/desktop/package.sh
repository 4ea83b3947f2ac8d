#!/usr/bin/env bash
# Installs linfunc the way a school machine gets it: `cmake --install` into a
# staging folder, then a .deb made by cpack and installed with apt. The
# installed program must start from its desktop entry under a real X server.
#
#   package.sh BUILD_DIR CPACK_COMMAND
#
# The apt part needs root; without it the script stops after the package
# checks and reports a skip (exit 77).
set -euo pipefail

build_dir=$1
cpack=$2
title='Исследование линейной функции'

work=$(mktemp -d)
chmod 755 "$work" # apt's download user must be able to read the .deb
installed_here=0

cleanup() {
    # The program started under Xvfb, if a failed check left it running.
    if [ -s "$work/pid" ]; then
        kill "$(cat "$work/pid")" 2>/dev/null || true
    fi
    if [ "$installed_here" -eq 1 ]; then
        DEBIAN_FRONTEND=noninteractive apt-get remove -y -o DPkg::Lock::Timeout=60 linfunc >/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

png_size() {
    file -b "$1" | sed -n 's/^PNG image data, \([0-9]*\) x \([0-9]*\),.*/\1x\2/p'
}

echo "-- cmake --install into a staging folder"
DESTDIR="$work/stage" cmake --install "$build_dir" --prefix /usr >/dev/null
root="$work/stage/usr"
[ -x "$root/bin/linfunc" ] || fail "bin/linfunc missing or not executable"
entry="$root/share/applications/linfunc.desktop"
[ -f "$entry" ] || fail "desktop entry missing"
desktop-file-validate "$entry" || fail "desktop entry does not validate"
grep -qx "Name=$title" "$entry" || fail "desktop entry has the wrong Name"
grep -qx 'Categories=Education;Math;' "$entry" || fail "desktop entry has the wrong Categories"
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -n "$icon" ] || fail "desktop entry has no Icon"
for size in 16x16 32x32; do
    png="$root/share/icons/hicolor/$size/apps/$icon.png"
    [ -f "$png" ] || fail "icon $size missing"
    [ "$(png_size "$png")" = "$size" ] || fail "icon $size is $(png_size "$png")"
done

echo "-- cpack -G DEB"
"$cpack" -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/pkg" >/dev/null
debs=("$work"/pkg/linfunc_*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no .deb"
deb=${debs[0]}
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for needed in libqt6core6 libqt6gui6 libqt6widgets6 'fonts-liberation2 | fonts-dejavu-core'; do
    case ", $depends," in
        *", $needed"[\ ,]*) ;;
        *) fail "Depends lacks $needed" ;;
    esac
done
for file in ./usr/bin/linfunc ./usr/share/applications/linfunc.desktop \
    ./usr/share/icons/hicolor/16x16/apps/linfunc.png ./usr/share/icons/hicolor/32x32/apps/linfunc.png; do
    dpkg-deb -c "$deb" | awk '{print $6}' | grep -qx "$file" || fail "package lacks $file"
done

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: installing the package with apt needs root"
    exit 77
fi
if dpkg-query -W -f='${Status}' linfunc 2>/dev/null | grep -q ' installed$'; then
    echo "SKIP: a linfunc package is already installed on this machine; left as it is"
    exit 77
fi

echo "-- apt-get install $(basename "$deb")"
installed_here=1
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    -o DPkg::Lock::Timeout=60 "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get install"; }
installed_entry=/usr/share/applications/linfunc.desktop
[ -f "$installed_entry" ] || fail "$installed_entry not installed"
exec_line=$(sed -n 's/^Exec=//p' "$installed_entry")
[ "$(command -v "${exec_line%% *}")" = /usr/bin/linfunc ] || fail "Exec=$exec_line does not start /usr/bin/linfunc"

echo "-- starting '$exec_line' from the desktop entry under Xvfb"
cat >"$work/session.sh" <<'SESSION'
set -eu
"$@" &
echo $! >"$LINFUNC_PID_FILE"
win=$(timeout 30 xdotool search --sync --onlyvisible --name "^$LINFUNC_TITLE\$" | head -n 1)
[ -n "$win" ] || { echo "FAIL: no menu window appeared" >&2; exit 1; }
icons=$(xprop -id "$win" _NET_WM_ICON | grep -c -e 'Icon (16 x 16)' -e 'Icon (32 x 32)' || true)
[ "$icons" -eq 2 ] || { echo "FAIL: the menu window does not carry both icon sizes" >&2; exit 1; }
echo "menu window $win is shown"
kill "$(cat "$LINFUNC_PID_FILE")"
wait || true
: >"$LINFUNC_PID_FILE"
SESSION
mkdir -m 700 "$work/runtime"
# A desktop session always has a UTF-8 locale; without one Qt writes the
# Cyrillic title into WM_NAME as raw bytes and xdotool cannot match it.
# shellcheck disable=SC2086 # the Exec line is split into words as a launcher does
env QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$work/runtime" PATH=/usr/bin:/bin \
    LINFUNC_TITLE="$title" LINFUNC_PID_FILE="$work/pid" \
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$work/session.sh" $exec_line

echo "-- apt-get remove linfunc"
DEBIAN_FRONTEND=noninteractive apt-get remove -y -o DPkg::Lock::Timeout=60 linfunc >/dev/null
installed_here=0
[ ! -e /usr/bin/linfunc ] || fail "/usr/bin/linfunc is still there after removal"
echo "package installed, started and removed"
