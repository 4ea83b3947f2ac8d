#!/usr/bin/env bash
# Checks install.sh of the portable tarball in a scratch folder: an install
# for one user into a scratch home, one for everyone into a scratch prefix,
# and that --uninstall leaves each exactly as it was before. Then what must
# not be lost or taken: a file of the user's own where the program goes, an
# upgrade that fails midway, an uninstall that can remove only a part, and
# lists that others could have written or that name paths outside the
# install's folders.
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
# The listing and every file's contents.
snapshot() {
    listing "$1"
    (cd "$1" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0r md5sum)
}
# same_as BEFORE DIR WHAT: DIR's snapshot is still BEFORE.
same_as() {
    local after
    after=$(snapshot "$2")
    if [ "$1" != "$after" ]; then
        diff <(echo "$1") <(echo "$after") >&2 || true
        fail "$3 (< before, > after)"
    fi
}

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

manifest="$data/linfunc/installed-files"
copy="$data/linfunc/install.sh"
# pupil_sh COMMAND: a shell command line run as the pupil.
pupil_sh() { pupil sh -c "$1"; }

# A file of the pupil's own at a place the install wants is never taken
# over: the install refuses, names it, and changes nothing.
declare -A own_files=(
    [program]="$home/.local/bin/linfunc"
    [menu-entry]="$data/applications/linfunc.desktop"
    [manual-link]="$home/.local/share/man/man1/linfunc.1.gz"
)
for what in "${!own_files[@]}"; do
    file=${own_files[$what]}
    pupil mkdir -p "$(dirname "$file")"
    if [ "$what" = manual-link ]; then
        pupil ln -s /nonexistent/page.1.gz "$file"
    else
        pupil_sh "printf '#!/bin/sh\necho my own\n' >'$file'"
    fi
    before=$(snapshot "$home")
    status=0
    pupil "$top/install.sh" >"$work/own.log" 2>&1 || status=$?
    [ "$status" -ne 0 ] || fail "the install over the pupil's own $what succeeded: $(cat "$work/own.log")"
    grep -qF "$file" "$work/own.log" && grep -q 'поставлены не install.sh' "$work/own.log" ||
        fail "the refusal over the pupil's own $what does not name it in Russian: $(cat "$work/own.log")"
    same_as "$before" "$home" "the refused install over the pupil's own $what changed the home"
    rm -f "$file"
done
pass "a file of the pupil's own (${!own_files[*]}) is refused by name, and nothing changes"

# An upgrade: a newer tarball whose program differs, that lacks one file of
# the earlier one and has one of its own.
old_top=$work/old/$(basename "$top")
mkdir -p "$work/old"
cp -a "$top" "$old_top"
echo "an earlier note" >"$old_top/share/doc/linfunc/EARLIER"
new_top=$work/new/$(basename "$top")
mkdir -p "$work/new"
cp -a "$top" "$new_top"
printf 'newer' >>"$new_top/bin/linfunc"
echo "a newer note" >"$new_top/share/doc/linfunc/NEWER"
before_any=$(snapshot "$home")
pupil "$old_top/install.sh" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "the earlier install failed"; }
cmp -s "$old_top/bin/linfunc" "$home/.local/bin/linfunc" || fail "the earlier install put another program in place"

# Each way an upgrade can fail midway, and what it must leave: the earlier
# install as it was, byte for byte, its list too, and no temporary file.
shims=$work/shims
mkdir -p "$shims"
# shim NAME TOOL BODY: a folder whose TOOL runs BODY (its arguments in "$@",
# the last in $last) before the real one.
shim() {
    mkdir -p "$shims/$1"
    printf '#!/bin/sh\nfor last; do :; done\n%s\nexec /usr/bin/env PATH=/usr/bin:/bin %s "$@"\n' "$3" "$2" >"$shims/$1/$2"
    chmod 755 "$shims/$1" "$shims/$1/$2"
}
shim cp-fails cp 'case $last in */icons/*) echo "cp: no space left on device" >&2; exit 1 ;; esac'
shim find-fails find 'case $1 in */share/icons) echo "find: cannot read $1" >&2; exit 1 ;; esac'
shim move-fails mv 'case $last in */applications/linfunc.desktop) echo "mv: cannot move" >&2; exit 1 ;; esac'
# Stopped by the user (Ctrl+C or a closed terminal) while copying.
shim interrupted cp 'case $last in */icons/*) kill -TERM "$PPID" ;; esac'
upgrade_failures=(cp-fails find-fails move-fails interrupted read-only-folder)
earlier=$(snapshot "$home")
for how in "${upgrade_failures[@]}"; do
    path=$home/.local/bin:/usr/bin:/bin
    if [ "$how" = read-only-folder ]; then
        chmod a-w "$data/metainfo"
    else
        path=$shims/$how:$path
    fi
    status=0
    "${as_pupil[@]}" env -i "HOME=$home" "XDG_DATA_HOME=$data" "PATH=$path" LANG=C.UTF-8 \
        "$new_top/install.sh" >"$work/upgrade.log" 2>&1 || status=$?
    [ "$how" != read-only-folder ] || chmod u+w "$data/metainfo"
    [ "$status" -ne 0 ] || fail "the upgrade with $how succeeded: $(cat "$work/upgrade.log")"
    grep -q 'прежняя установка осталась как была' "$work/upgrade.log" ||
        fail "the failed upgrade ($how) does not say the earlier install is left: $(cat "$work/upgrade.log")"
    same_as "$earlier" "$home" "the failed upgrade ($how) changed the earlier install"
done
cmp -s "$old_top/bin/linfunc" "$home/.local/bin/linfunc" || fail "a failed upgrade replaced the program"
# Without a display the program starts, says it needs one and ends with 1;
# a program left cut short could not start at all.
status=0
pupil "$home/.local/bin/linfunc" >/dev/null 2>&1 || status=$?
[ "$status" -le 1 ] || fail "after the failed upgrades the earlier program does not start: status $status"
pass "an upgrade failing midway (${upgrade_failures[*]}) leaves the earlier install byte for byte, and says so"

pupil "$new_top/install.sh" >"$work/upgrade.log" 2>&1 || { cat "$work/upgrade.log" >&2; fail "the upgrade failed"; }
cmp -s "$new_top/bin/linfunc" "$home/.local/bin/linfunc" || fail "the upgrade did not put the newer program in place"
[ -f "$data/doc/linfunc/NEWER" ] || fail "the upgrade did not add the newer file"
[ ! -e "$data/doc/linfunc/EARLIER" ] || fail "the upgrade left the earlier install's file that is gone from the newer one"
leftovers=$(find "$home" -name '*.linfunc-new-*' -o -name '*.linfunc-old-*')
[ -z "$leftovers" ] || fail "the upgrade left temporary files: $leftovers"
pass "an upgrade replaces the program, adds what is new, removes what is gone, leaves nothing temporary"

# An uninstall that can't remove everything removes the rest, keeps the
# list of what is left, says what, exits non-zero, and can be run again.
stuck_dir=$data/metainfo
stuck=$(find "$stuck_dir" -type f | head -n 1)
chmod a-w "$stuck_dir"
for attempt in first second; do
    status=0
    pupil sh "$copy" --uninstall >"$work/uninstall.log" 2>&1 || status=$?
    [ "$status" -ne 0 ] || fail "the $attempt uninstall with a read-only $stuck_dir exited 0"
    grep -qF "$stuck" "$work/uninstall.log" && grep -q 'не удалось удалить' "$work/uninstall.log" ||
        fail "the $attempt uninstall does not name what it could not remove: $(cat "$work/uninstall.log")"
    [ ! -e "$home/.local/bin/linfunc" ] && [ ! -e "$data/applications/linfunc.desktop" ] ||
        fail "the $attempt uninstall stopped before removing the program and the menu entry"
    [ -f "$manifest" ] && grep -qxF "f $stuck" "$manifest" ||
        fail "the $attempt uninstall lost the list of what is left: $(cat "$manifest" 2>&1)"
    ! grep -q "^f $home/.local/bin/linfunc\$" "$manifest" || fail "the list still names the removed program"
    [ -f "$copy" ] || fail "the $attempt uninstall removed its own copy, which the rest still needs"
done
chmod u+w "$stuck_dir"
pupil sh "$copy" --uninstall >"$work/uninstall.log" 2>&1 ||
    { cat "$work/uninstall.log" >&2; fail "the uninstall run again, with nothing in its way, failed"; }
same_as "$before_any" "$home" "the home differs after the uninstall was run again"
pass "an uninstall in part removes the rest, lists and names what is left, exits non-zero, and finishes when run again"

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

as_admin() { env -i "HOME=$nohome" PATH=/usr/bin:/bin "$top/install.sh" --prefix "$prefix" "$@"; }

# The admin's own program at the place is refused too.
printf '#!/bin/sh\necho the school build\n' >"$prefix/bin/linfunc"
before_own=$(snapshot "$prefix")
status=0
as_admin >"$work/own.log" 2>&1 || status=$?
[ "$status" -ne 0 ] && grep -qF "$prefix/bin/linfunc" "$work/own.log" ||
    fail "the install over the admin's own $prefix/bin/linfunc was not refused by name: $(cat "$work/own.log")"
same_as "$before_own" "$prefix" "the refused install changed the prefix"
rm "$prefix/bin/linfunc"
before_lists=$(snapshot "$prefix")
pass "--prefix refuses a program of the admin's own, by name, and changes nothing"

# A list is followed only when it is this user's alone and names nothing
# outside the prefix: here each spoilt list also names a file outside it,
# which neither --uninstall nor an upgrade may remove.
outside=$work/outside
mkdir -p "$outside"
echo "not linfunc's" >"$outside/canary"
as_admin >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "the install into --prefix failed"; }
list=$prefix/share/linfunc/installed-files
cp "$list" "$work/list.kept"
spoilt=(outside dot-dot group-can-write others-can-write folder-others-can-write)
[ "$(id -u)" -ne 0 ] || spoilt+=(list-of-another-user folder-of-another-user)
for how in "${spoilt[@]}"; do
    line="f $outside/canary"
    case $how in
        dot-dot) line="f $prefix/../outside/canary" ;;
        group-can-write) chmod g+w "$list" ;;
        others-can-write) chmod o+w "$list" ;;
        folder-others-can-write) chmod o+w "$(dirname "$list")" ;;
        list-of-another-user) chown 65534 "$list" ;;
        folder-of-another-user) chown 65534 "$(dirname "$list")" ;;
    esac
    echo "$line" >>"$list"
    for run in --uninstall upgrade; do
        status=0
        if [ "$run" = upgrade ]; then as_admin; else as_admin --uninstall; fi >"$work/spoilt.log" 2>&1 || status=$?
        [ "$status" -ne 0 ] || fail "$run followed a list ($how): $(cat "$work/spoilt.log")"
        grep -q 'ничего не делается' "$work/spoilt.log" || fail "$run on a list ($how) says: $(cat "$work/spoilt.log")"
        [ -f "$outside/canary" ] || fail "$run on a list ($how) removed a file outside the prefix"
        [ -f "$prefix/bin/linfunc" ] || fail "$run on a list ($how) removed the program"
    done
    chown "$(id -u)" "$list" "$(dirname "$list")"
    chmod 755 "$(dirname "$list")"
    cp "$work/list.kept" "$list"
    chmod 644 "$list"
done
as_admin --uninstall >"$work/uninstall.log" 2>&1 || { cat "$work/uninstall.log" >&2; fail "the uninstall from --prefix failed"; }
same_as "$before_lists" "$prefix" "the prefix differs after the spoilt lists and the uninstall"
pass "a list naming a path outside the prefix, or one others could write, is not followed (${spoilt[*]})"

status=0
"$top/install.sh" --prefix "$prefix" --bogus >/dev/null 2>"$work/bad.log" || status=$?
if [ "$status" -eq 0 ] || ! grep -q -- --bogus "$work/bad.log"; then
    fail "an unknown option is not refused with a message"
fi
[ "$(listing "$prefix")" = "$before" ] || fail "a refused call changed the prefix"
pass "an unknown option is refused, with a message, before anything is done"
