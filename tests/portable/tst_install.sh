#!/usr/bin/env bash
# Checks install.sh of the portable tarball in a scratch folder: an install
# for one user into a scratch home, one for everyone into a scratch prefix,
# and that --uninstall leaves each exactly as it was before.
#
#   tst_install.sh TARBALL WORKDIR
#
# WORKDIR is emptied first. The per-user install must work without root, so
# when this runs as root it is run as uid/gid 65534 (setpriv), on a scratch
# home that belongs to that user; WORKDIR must then be reachable for it. The
# install for everyone is the --prefix one, as the user running this.
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 TARBALL WORKDIR" >&2
    exit 2
fi
tarball=$(realpath "$1")
work=$2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
pass() {
    echo "ok: $*"
}

# The scratch folders must be readable by the other user.
umask 022
rm -rf "$work"
mkdir -p "$work/unpacked"
work=$(realpath "$work")
# A clone in a private folder (mktemp -d makes them 0700) is out of that
# user's reach; the scratch folders then go to a temporary folder of their
# own, removed at the end.
if [ "$(id -u)" -eq 0 ] && ! setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$work"; then
    work=$(mktemp -d "${TMPDIR:-/tmp}/linfunc-install.XXXXXX")
    chmod 755 "$work"
    trap 'rm -rf "$work"' EXIT
    mkdir -p "$work/unpacked"
fi
tar -C "$work/unpacked" -xf "$tarball" || fail "cannot unpack $tarball"
tops=("$work"/unpacked/linfunc-*-linux-x86_64)
if [ "${#tops[@]}" -ne 1 ] || [ ! -d "${tops[0]}" ]; then
    fail "the tarball has no single linfunc-VERSION-linux-x86_64/ folder"
fi
top=${tops[0]}
[ -x "$top/install.sh" ] || fail "install.sh is not an executable file at the tarball's top"
[ -x "$top/bin/linfunc" ] || fail "the tarball has no executable bin/linfunc"

# A home with a blank in its path, so that the Exec lines must quote it, and
# a few things of its own that the install has to leave alone.
home="$work/home/pupil one"
data="$home/xdg data"
mkdir -p "$home/.local" "$data/applications" "$data/icons/hicolor/48x48/apps"
echo 'export EDITOR=nano' >"$home/.profile"
printf '[Desktop Entry]\nType=Application\nName=Other\nExec=other\n' >"$data/applications/other.desktop"
cp "$top/share/icons/hicolor/48x48/apps/linfunc.png" "$data/icons/hicolor/48x48/apps/other.png"

as_pupil=()
if [ "$(id -u)" -eq 0 ]; then
    chown -R 65534:65534 "$work/home"
    as_pupil=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    "${as_pupil[@]}" test -x "$top/install.sh" ||
        fail "uid 65534 cannot reach $top; use a WORKDIR under world-searchable folders"
fi
# The environment of a login of that user, nothing of this one's.
pupil_env=(env -i "HOME=$home" "XDG_DATA_HOME=$data" "PATH=$home/.local/bin:/usr/bin:/bin" LANG=C.UTF-8)
pupil() { "${as_pupil[@]}" "${pupil_env[@]}" "$@"; }

listing() { (cd "$1" && find . -printf '%y %m %u %p\n' | LC_ALL=C sort); }

# The program an Exec value starts, past `env NAME=VALUE` words: the file's
# string escapes undone, then the first word, unquoted if it is quoted.
exec_program() {
    local value=${1//\\\\/\\} word
    while :; do
        value=${value#"${value%%[! ]*}"}
        if [ "${value:0:1}" = '"' ]; then
            word=
            value=${value:1}
            while [ -n "$value" ] && [ "${value:0:1}" != '"' ]; do
                if [ "${value:0:1}" = "\\" ]; then
                    word+=${value:1:1}
                    value=${value:2}
                else
                    word+=${value:0:1}
                    value=${value:1}
                fi
            done
            value=${value:1}
        else
            word=${value%% *}
            value=${value#"$word"}
        fi
        case $word in env | [A-Za-z_]*=*) continue ;; esac
        printf '%s' "${word//%%/%}"
        return
    done
}

# check_entry ENTRY PROGRAM: the entry validates, and every Exec line starts
# PROGRAM, the tarball's own binary, by its full path.
check_entry() {
    local entry=$1 program=$2 report exec_line count=0
    [ -f "$entry" ] || fail "no menu entry $entry"
    report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate rejects $entry: $report"
    if grep -Eq '(error|warning|hint):' <<<"$report"; then fail "desktop-file-validate on $entry: $report"; fi
    while IFS= read -r exec_line; do
        count=$((count + 1))
        [ "$(exec_program "$exec_line")" = "$program" ] || fail "Exec=$exec_line does not start $program"
    done < <(sed -n 's/^Exec=//p' "$entry")
    [ "$count" -gt 0 ] || fail "$entry has no Exec line"
    [ -x "$program" ] || fail "$program is not an executable file"
    cmp -s "$program" "$top/bin/linfunc" || fail "$program is not the tarball's program"
}

# check_tree FROM TO: every file under the tarball's share/FROM is under TO.
check_tree() {
    local file count=0
    while IFS= read -r file; do
        count=$((count + 1))
        cmp -s "$top/share/$1/$file" "$2/$file" || fail "share/$1/$file is not installed as $2/$file"
    done < <(cd "$top/share/$1" && find . -type f -printf '%P\n')
    [ "$count" -gt 0 ] || fail "the tarball has nothing under share/$1"
}

echo "-- for one user, in $home"
before=$(listing "$home")
pupil "$top/install.sh" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "the per-user install failed"; }
# A second install over the first must not lose track of the first one's folders.
pupil "$top/install.sh" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "installing again failed"; }
pass "install.sh installs for one user without root, twice over"

check_entry "$data/applications/linfunc.desktop" "$home/.local/bin/linfunc"
pass "the menu entry in XDG_DATA_HOME validates and starts ~/.local/bin/linfunc, path quoted"
icon=$(sed -n 's/^Icon=//p' "$data/applications/linfunc.desktop")
[ -f "$data/icons/hicolor/48x48/apps/$icon.png" ] || fail "Icon=$icon is not in the user's hicolor theme"
check_tree icons "$data/icons"
check_tree metainfo "$data/metainfo"
check_tree man "$home/.local/share/man"
pass "icons and metadata are in XDG_DATA_HOME, the manual pages in ~/.local/share/man"
page=$(pupil man -w linfunc 2>/dev/null) || true
[ "$page" = "$home/.local/share/man/man1/linfunc.1.gz" ] ||
    fail "man finds '$page' with ~/.local/bin on PATH, not the installed page"
pass "man linfunc finds the page once ~/.local/bin is on PATH"

pupil "$top/install.sh" --uninstall >"$work/uninstall.log" 2>&1 ||
    { cat "$work/uninstall.log" >&2; fail "the per-user uninstall failed"; }
after=$(listing "$home")
if [ "$before" != "$after" ]; then
    diff <(echo "$before") <(echo "$after") >&2 || true
    fail "the home differs after --uninstall (< before, > after)"
fi
pass "--uninstall leaves the home as it was"

echo "-- for everyone, in $work/usrlocal"
prefix="$work/usrlocal"
nohome="$work/roothome"
mkdir -p "$prefix/bin" "$prefix/share/man" "$nohome"
before=$(listing "$prefix")
# As root, with a umask that would hide the files from everyone else.
(
    [ "$(id -u)" -ne 0 ] || umask 077
    env -i "HOME=$nohome" PATH=/usr/bin:/bin "$top/install.sh" --prefix "$prefix"
) >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "the install into --prefix failed"; }
check_entry "$prefix/share/applications/linfunc.desktop" "$prefix/bin/linfunc"
check_tree icons "$prefix/share/icons"
check_tree man "$prefix/share/man"
[ -z "$(ls -A "$nohome")" ] || fail "the install for everyone wrote into HOME"
if [ "$(id -u)" -eq 0 ]; then
    hidden=$(find "$prefix" \( -type d ! -perm -o=rx \) -o \( ! -type d ! -perm -o=r \))
    [ -z "$hidden" ] || fail "not readable by everyone: $hidden"
fi
pass "--prefix installs under DIR/bin and DIR/share for everyone, nothing in HOME"

env -i "HOME=$nohome" PATH=/usr/bin:/bin "$top/install.sh" --prefix "$prefix" --uninstall >"$work/uninstall.log" 2>&1 ||
    { cat "$work/uninstall.log" >&2; fail "the uninstall from --prefix failed"; }
after=$(listing "$prefix")
if [ "$before" != "$after" ]; then
    diff <(echo "$before") <(echo "$after") >&2 || true
    fail "the prefix differs after --uninstall (< before, > after)"
fi
pass "--uninstall leaves the prefix as it was"

status=0
"$top/install.sh" --prefix "$prefix" --bogus >/dev/null 2>"$work/bad.log" || status=$?
if [ "$status" -eq 0 ] || ! grep -q -- --bogus "$work/bad.log"; then
    fail "an unknown option is not refused with a message"
fi
[ "$(listing "$prefix")" = "$before" ] || fail "a refused call changed the prefix"
pass "an unknown option is refused, with a message, before anything is done"
