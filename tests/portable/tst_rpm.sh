#!/usr/bin/env bash
# Checks the RPM package without touching this machine's rpm set-up: rpmlint
# with the project's settings, the package's fields and file list, then an
# install into a scratch root in WORKDIR with its own database, and the
# erase from there.
#
#   tst_rpm.sh RPMFILE WORKDIR
#
# WORKDIR is emptied first. Every rpm call names the scratch root and its
# database and runs without plugins (they would log to the system journal or
# announce on D-Bus); HOME points into WORKDIR, since Debian's rpm keeps its
# default database under the home.
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 RPMFILE WORKDIR" >&2
    exit 2
fi
package=$(realpath "$1")
work=$2
repo=$(cd "$(dirname "$0")/../.." && pwd)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
pass() {
    echo "ok: $*"
}

[ -f "$package" ] || fail "no package $1"
rm -rf "$work"
mkdir -p "$work/home"
work=$(realpath "$work")
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_CACHE_HOME="$work/home/cache"

echo "-- rpmlint"
# --strict makes every message that linfunc.rpmlintrc does not let pass an
# error, and rpmlint itself fails on a filter that matched nothing.
# The manual-page filter is for rpmlint 2.4's check; later ones find the
# page themselves and would call the filter unused.
rpmlintrc=$repo/data/portable/linfunc.rpmlintrc
case $(rpmlint --version) in
    2.4.*) ;;
    *)
        grep -v '^addFilter("no-manual-page-for-binary ' "$rpmlintrc" >"$work/linfunc.rpmlintrc"
        rpmlintrc=$work/linfunc.rpmlintrc
        ;;
esac
status=0
rpmlint --config "$repo/data/portable/rpmlint.toml" --rpmlintrc "$rpmlintrc" \
    --strict "$package" >"$work/rpmlint.log" 2>&1 || status=$?
cat "$work/rpmlint.log"
[ "$status" -eq 0 ] || fail "rpmlint reports errors or warnings (exit $status)"
pass "rpmlint: nothing but what linfunc.rpmlintrc lets pass, and all of that used"

echo "-- fields"
query() { rpm -qp --qf "$1" "$package" 2>/dev/null; }
name=$(query '%{NAME}-%{VERSION}-%{RELEASE}.%{ARCH}')
[ "$(basename "$package")" = "$name.rpm" ] || fail "the file is not named NAME-VERSION-RELEASE.ARCH.rpm ($name.rpm)"
[ "$(query '%{NAME}')" = linfunc ] || fail "the package is not called linfunc"
# The program's own licence first; a program with Qt and fonts inside adds
# theirs (rpmlint checked that each is a known one).
case $(query '%{LICENSE}') in
    GPL-3.0-or-later | "GPL-3.0-or-later AND "*) ;;
    *) fail "License is $(query '%{LICENSE}')" ;;
esac
[ "$(query '%{PREFIXES}')" = '(none)' ] || fail "the package is relocatable: $(query '%{PREFIXES}')"
rpm -qpR "$package" 2>/dev/null | grep '^libc\.so\.6(GLIBC_' >/dev/null || fail "no automatic requirement on the C library"
# %changelog comes from data/debian/changelog: its newest entry is this
# version's, by the Debian changelog's newest author.
author=$(sed -n 's/^ -- \(.*>\)  .*/\1/p' "$repo/data/debian/changelog" | head -n 1)
top_entry=$(rpm -qp --changelog "$package" 2>/dev/null | head -n 1)
[[ $top_entry == "* "*" $author - $(query '%{VERSION}-%{RELEASE}')" ]] ||
    fail "the newest changelog entry is not data/debian/changelog's for this version: $top_entry"
pass "$name: file name, licence, fixed /usr, automatic requirements, changelog"

echo "-- files"
# What the package must hold, and the only other things it may: its own
# documentation and licence folders.
required=(
    /usr/bin/linfunc
    /usr/share/applications/linfunc.desktop
    "/usr/share/metainfo/*.metainfo.xml"
    /usr/share/icons/hicolor/16x16/apps/linfunc.png
    /usr/share/icons/hicolor/32x32/apps/linfunc.png
    /usr/share/icons/hicolor/48x48/apps/linfunc.png
    /usr/share/icons/hicolor/64x64/apps/linfunc.png
    /usr/share/icons/hicolor/128x128/apps/linfunc.png
    /usr/share/icons/hicolor/scalable/apps/linfunc.svg
    /usr/share/man/man1/linfunc.1.gz
    /usr/share/man/ru/man1/linfunc.1.gz
    /usr/share/doc/linfunc/copyright
)
allowed=(/usr/share/doc/linfunc "/usr/share/doc/linfunc/*" /usr/share/licenses/linfunc "/usr/share/licenses/linfunc/*")
rpm -qpl "$package" 2>/dev/null >"$work/files"
for pattern in "${required[@]}"; do
    found=0
    while IFS= read -r file; do
        # shellcheck disable=SC2053 # the lists hold patterns
        if [[ $file == $pattern ]]; then found=1; break; fi
    done <"$work/files"
    [ "$found" -eq 1 ] || fail "the package lacks $pattern"
done
while IFS= read -r file; do
    case $file in *lintian* | *changelog.Debian*) fail "the package holds the Debian-only $file" ;; esac
    known=0
    for pattern in "${required[@]}" "${allowed[@]}"; do
        # shellcheck disable=SC2053
        if [[ $file == $pattern ]]; then known=1; break; fi
    done
    [ "$known" -eq 1 ] || fail "the package holds $file, which belongs to no linfunc folder"
done <"$work/files"
pass "$(wc -l <"$work/files") paths, all of them linfunc's own, none of the shared folders"

echo "-- install into a scratch root"
root="$work/root"
inroot() { rpm --root "$root" --dbpath /var/lib/rpm --noplugins "$@"; }
inroot --initdb || fail "rpm --initdb in $root"
[ -n "$(ls -A "$root/var/lib/rpm")" ] || fail "the scratch database is not in $root/var/lib/rpm"
# --nodeps: the scratch root has no C library, X libraries or anything else
# the program links to; what is checked here is the package's own content.
inroot -i --nodeps "$package" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "rpm -i"; }
inroot -V --nodeps linfunc >"$work/verify.log" 2>&1 || { cat "$work/verify.log" >&2; fail "rpm -V finds installed files changed"; }
if [ ! -x "$root/usr/bin/linfunc" ] || [ "$(head -c 4 "$root/usr/bin/linfunc")" != $'\x7fELF' ]; then
    fail "/usr/bin/linfunc is not an executable program"
fi
entry="$root/usr/share/applications/linfunc.desktop"
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate rejects the entry: $report"
if grep -Eq '(error|warning|hint):' <<<"$report"; then fail "desktop-file-validate: $report"; fi
while IFS= read -r exec_line; do
    read -r -a words <<<"$exec_line"
    while [ "${#words[@]}" -gt 0 ] && { [ "${words[0]}" = env ] || [[ ${words[0]} == *=* ]]; }; do
        words=("${words[@]:1}")
    done
    [ "$(PATH="$root/usr/bin" command -v "${words[0]:-}")" = "$root/usr/bin/linfunc" ] ||
        fail "Exec=$exec_line does not start /usr/bin/linfunc"
done < <(sed -n 's/^Exec=//p' "$entry")
icon=$(sed -n 's/^Icon=//p' "$entry")
for size in 16x16 32x32 48x48 64x64 128x128; do
    file -b "$root/usr/share/icons/hicolor/$size/apps/$icon.png" | grep -q "^PNG image data, ${size/x/ x }," ||
        fail "Icon=$icon has no $size PNG"
done
for page in man1 ru/man1; do
    gzip -t "$root/usr/share/man/$page/linfunc.1.gz" 2>/dev/null || fail "$page/linfunc.1.gz is not a gzip file"
done
pass "installed: the program, its menu entry and icons, the manual pages, all as rpm -V expects"

echo "-- erase"
inroot -e linfunc >"$work/erase.log" 2>&1 || { cat "$work/erase.log" >&2; fail "rpm -e linfunc"; }
if inroot -q linfunc >/dev/null 2>&1; then fail "rpm still lists linfunc after -e"; fi
while IFS= read -r file; do
    [ ! -e "$root$file" ] || fail "$file is left after rpm -e"
done <"$work/files"
left=$(find "$root" -path "$root/var/lib/rpm" -prune -o ! -type d -print)
[ -z "$left" ] || fail "files left in the scratch root after rpm -e: $left"
pass "rpm -e removes every file of the package; only the shared folders stay, empty"
