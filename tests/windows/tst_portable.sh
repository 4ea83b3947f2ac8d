#!/usr/bin/env bash
# The portable program on a real screen: linfunc.exe alone in a folder,
# under wine on a private Xvfb, builds y = 2x - 3 in Form3 (the real-window
# Build test of the Linux program, run on the .exe).
# Usage: tst_portable.sh LINFUNC.EXE X11DRIVER WORKDIR
set -euo pipefail
if [ $# -ne 3 ]; then
    echo "usage: $0 LINFUNC.EXE X11DRIVER WORKDIR" >&2
    exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
lonely=$3/portable
rm -rf "$lonely"
mkdir -p "$lonely"
cp "$1" "$lonely/linfunc.exe"
# A fresh prefix: a Windows PC that has never seen the program.
export LINFUNC_WINEPREFIX=$3/wine-portable
rm -rf "$LINFUNC_WINEPREFIX"
# wine makes the prefix on its first run and says so; not in the program's
# output.
"$here/../../cmake/wine-run" wineboot -i >/dev/null 2>&1
WINEPREFIX=$LINFUNC_WINEPREFIX wineserver -w
bash "$here/../x11/tst_build.sh" "$lonely/linfunc.exe" "$2"
[ "$(ls -A "$lonely")" = linfunc.exe ] || {
    echo "FAIL: the portable program left files beside itself: $(ls -A "$lonely" | tr '\n' ' ')" >&2
    exit 1
}
echo "ok: the portable program ran from a folder of its own and left nothing there"

# The text of the windows as Qt has drawn it on Windows through its GDI font
# engine (Qt 6.8 would take DirectWrite, whose text is a shade darker): the
# menu as the program shows it, pixel for pixel the menu of the GDI engine
# named outright.
shots=$3/portable-shots
rm -rf "$shots"
mkdir -p "$shots"
LINFUNC_MENU_SHOT=$shots/menu.ppm bash "$here/../x11/tst_menu.sh" "$lonely/linfunc.exe" "$2" >/dev/null
LINFUNC_MENU_SHOT=$shots/menu-gdi.ppm LINFUNC_TEST_QPA_PLATFORM=windows:fontengine=gdi \
    bash "$here/../x11/tst_menu.sh" "$lonely/linfunc.exe" "$2" >/dev/null
if ! cmp -s "$shots/menu.ppm" "$shots/menu-gdi.ppm"; then
    echo "FAIL: the menu's text is not drawn as Qt's GDI font engine draws it" \
        "($(cmp -l "$shots/menu.ppm" "$shots/menu-gdi.ppm" | wc -l) bytes differ; $shots)" >&2
    exit 1
fi
echo "ok: the menu's text is drawn as Qt's GDI font engine draws it"
rm -rf "$shots"
WINEPREFIX=$LINFUNC_WINEPREFIX wineserver -k 2>/dev/null || true
rm -rf "$LINFUNC_WINEPREFIX"
