#!/usr/bin/env bash
# Checks the Debian package the way a school machine gets it, without ever
# installing it on this machine: its fields and its file list, then its files
# unpacked into a throwaway root in the build tree. From there the manual
# pages must be found by `man`, and the program must start from its desktop
# entry under a real X server.
#
#   package.sh DEB_DIR EXPECTED_FILES
#
# EXPECTED_FILES lists every file the package holds, one pattern a line.
set -euo pipefail

deb_dir=$(cd "$1" && pwd)
expected_files=$2
title='Исследование линейной функции'

debs=("$deb_dir"/linfunc_*.deb)
if [ ! -f "${debs[0]}" ] || [ "${#debs[@]}" -ne 1 ]; then
    echo "FAIL: want one package in $deb_dir" >&2
    exit 1
fi
deb=${debs[0]}
work="$deb_dir/package-test"
root="$work/root"
rm -rf "$work"
mkdir -p "$work"

cleanup() {
    # The program started under Xvfb, if a failed check left it running.
    if [ -s "$work/pid" ]; then
        kill "$(cat "$work/pid")" 2>/dev/null || true
    fi
}
trap cleanup EXIT

# Problems are collected, so that one run names all of them.
problems=0
problem() {
    echo "FAIL: $*" >&2
    problems=$((problems + 1))
}

png_size() {
    file -b "$1" | sed -n 's/^PNG image data, \([0-9]*\) x \([0-9]*\),.*/\1x\2/p'
}

# Prints the items of a comma-separated relation field one a line, sorted.
relation_items() {
    tr ',' '\n' <<<"$1" | sed 's/^ *//; s/ *$//' | sed '/^$/d' | LC_ALL=C sort
}

echo "-- files of $(basename "$deb")"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' >"$work/files"
patterns=()
while IFS= read -r line; do
    case "$line" in '' | '#'*) continue ;; esac
    patterns+=("$line")
done <"$expected_files"
for pattern in "${patterns[@]}"; do
    found=0
    while IFS= read -r file; do
        # shellcheck disable=SC2053 # the list holds patterns
        if [[ $file == $pattern ]]; then found=1; break; fi
    done <"$work/files"
    [ "$found" -eq 1 ] || problem "package lacks $pattern"
done
while IFS= read -r file; do
    known=0
    for pattern in "${patterns[@]}"; do
        # shellcheck disable=SC2053
        if [[ $file == $pattern ]]; then known=1; break; fi
    done
    [ "$known" -eq 1 ] || problem "package holds $file, which $(basename "$expected_files") does not list"
done <"$work/files"

echo "-- unpacking into $root"
dpkg-deb -x "$deb" "$root"

echo "-- Depends and Recommends"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# What dpkg-shlibdeps finds in the binary now, plus the two things it cannot
# see, must be the whole of Depends: nothing typed by hand beyond those.
mkdir -p "$work/shlibdeps/debian"
: >"$work/shlibdeps/debian/control"
shlibs=$(cd "$work/shlibdeps" && dpkg-shlibdeps -O "$root/usr/bin/linfunc" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[ -n "$shlibs" ] || problem "dpkg-shlibdeps found no libraries"
# Debian 13 renamed Qt's core library for its 64-bit time_t: libqt6core6t64.
for lib in libc6 'libstdc\+\+6' 'libqt6core6(t64)?' libqt6gui6 libqt6widgets6; do
    relation_items "$shlibs" | grep -E "^$lib " >/dev/null || problem "dpkg-shlibdeps did not name $lib"
done
want=$(relation_items "$shlibs, fonts-liberation2 | fonts-dejavu-core, qt6-translations-l10n")
if [ "$(relation_items "$depends")" != "$want" ]; then
    problem "Depends is not dpkg-shlibdeps' list plus the fonts and the translations"
    diff <(echo "$want") <(relation_items "$depends") >&2 || true
fi
relation_items "$(dpkg-deb -f "$deb" Recommends)" | grep -x qt6-wayland >/dev/null || problem "Recommends lacks qt6-wayland"

echo "-- copyright is machine-readable"
# The parts of the format that a reader of it relies on: the format line, a
# Copyright and a License in every Files paragraph, and the text of each
# licence named there.
awk -v RS= -v FS='\n' '
    NR == 1 && $1 != "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" {
        print "no format line"; bad = 1 }
    /(^|\n)Files:/ {
        if ($0 !~ /(^|\n)Copyright:/) { print "Files paragraph without Copyright"; bad = 1 }
        if (match($0, /(^|\n)License: *[^\n]*/)) {
            name = substr($0, RSTART, RLENGTH); sub(/^\n?License: */, "", name); used[name] = 1
        } else { print "Files paragraph without License"; bad = 1 }
        next }
    /^License:/ { name = $1; sub(/^License: */, "", name); if (NF > 1) text[name] = 1 }
    END {
        for (name in used) if (!(name in text)) { print "no text for licence " name; bad = 1 }
        exit bad }
' "$root/usr/share/doc/linfunc/copyright" || problem "copyright does not follow the machine-readable format"

echo "-- desktop entry and icons"
entry="$root/usr/share/applications/linfunc.desktop"
desktop-file-validate "$entry" || problem "desktop entry does not validate"
grep -qx "Name=$title" "$entry" || problem "desktop entry has the wrong Name"
grep -qx 'Categories=Education;Math;' "$entry" || problem "desktop entry has the wrong Categories"
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -n "$icon" ] || problem "desktop entry has no Icon"
for size in 16x16 32x32; do
    [ -f "$root/usr/share/icons/hicolor/$size/apps/$icon.png" ] || problem "Icon=$icon has no $size picture"
done
while IFS= read -r png; do
    size=$(basename "$(dirname "$(dirname "$png")")")
    [ "$(png_size "$png")" = "$size" ] || problem "${png#"$root"} is $(png_size "$png")"
done < <(find "$root/usr/share/icons/hicolor" -name '*.png')
while IFS= read -r svg; do
    file -b "$svg" | grep -q SVG || problem "${svg#"$root"} is not an SVG picture"
done < <(find "$root/usr/share/icons/hicolor" -name '*.svg')
# Every Exec line, the entry's own and its actions', starts the packaged
# program, behind any `env NAME=VALUE` it sets.
while IFS= read -r exec_line; do
    read -r -a words <<<"$exec_line"
    while [ "${#words[@]}" -gt 0 ] && { [ "${words[0]}" = env ] || [[ ${words[0]} == *=* ]]; }; do
        words=("${words[@]:1}")
    done
    [ "$(PATH="$root/usr/bin" command -v "${words[0]:-}")" = "$root/usr/bin/linfunc" ] ||
        problem "Exec=$exec_line does not start /usr/bin/linfunc"
done < <(sed -n 's/^Exec=//p' "$entry")

echo "-- manual pages"
for case in 'C.UTF-8 man1 linfunc - explore linear functions' \
    'ru_RU.UTF-8 ru/man1 linfunc - исследование линейной функции'; do
    read -r locale dir name_line <<<"$case"
    page=$(LC_ALL=$locale MANPATH="$root/usr/share/man" man -w linfunc 2>/dev/null || true)
    [ "$page" = "$root/usr/share/man/$dir/linfunc.1.gz" ] || { problem "man in $locale finds '$page'"; continue; }
    LC_ALL=$locale MANWIDTH=80 man --warnings -l "$page" >"$work/page.txt" 2>"$work/page.warnings" ||
        problem "man cannot show $dir/linfunc.1"
    [ ! -s "$work/page.warnings" ] || { problem "man warns about $dir/linfunc.1"; cat "$work/page.warnings" >&2; }
    grep -q "^ *$name_line" "$work/page.txt" || problem "$dir/linfunc.1 lacks the line '$name_line'"
done

echo "-- starting the unpacked program from its desktop entry under Xvfb"
exec_line=$(sed -n '/^\[Desktop Entry\]/,/^\[/s/^Exec=//p' "$entry")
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
env QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$work/runtime" \
    PATH="$root/usr/bin:/usr/bin:/bin" XDG_DATA_DIRS="$root/usr/share:/usr/share" \
    LINFUNC_TITLE="$title" LINFUNC_PID_FILE="$work/pid" \
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$work/session.sh" $exec_line ||
    problem "the unpacked program did not start from its desktop entry"

if [ "$problems" -gt 0 ]; then
    echo "$problems problem(s) with $(basename "$deb")" >&2
    exit 1
fi
echo "package checked: files, fields, desktop entry, icons, manual pages, start-up"
