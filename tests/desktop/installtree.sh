#!/usr/bin/env bash
# Installs linfunc into STAGE (a folder of the build tree) with the prefix a
# package uses, and checks that the desktop entry, the icons and the AppStream
# metadata land exactly where menus, icon themes and software centres look.
#
#   installtree.sh BUILD_DIR STAGE
set -euo pipefail

build_dir=$1
stage=$2

rm -rf "$stage"
DESTDIR="$stage" cmake --install "$build_dir" --prefix /usr >/dev/null
cd "$stage/usr/share"

expected="applications/linfunc.desktop
icons/hicolor/128x128/apps/linfunc.png
icons/hicolor/16x16/apps/linfunc.png
icons/hicolor/32x32/apps/linfunc.png
icons/hicolor/48x48/apps/linfunc.png
icons/hicolor/64x64/apps/linfunc.png
icons/hicolor/scalable/apps/linfunc.svg
metainfo/invalid.linfunc.linfunc.metainfo.xml"
actual=$(find applications icons metainfo -type f | LC_ALL=C sort)
if [ "$actual" != "$expected" ]; then
    echo "FAIL: installed desktop files differ (- expected, + installed):" >&2
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    exit 1
fi

# Software centres find the metadata by its id, and the icon through the
# desktop entry's Icon key.
id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' metainfo/*.metainfo.xml)
[ -f "metainfo/$id.metainfo.xml" ] || { echo "FAIL: metainfo file is not named after its id $id" >&2; exit 1; }
grep -qx 'Icon=linfunc' applications/linfunc.desktop || { echo "FAIL: desktop entry names another icon" >&2; exit 1; }
echo "installed: $(echo "$actual" | wc -l) desktop files under $stage/usr/share"
