#!/usr/bin/env bash
# The installer under wine, silently, as a school's IT person runs it:
# setup.exe /S puts the program into Program Files with a Start-menu entry,
# a desktop shortcut and an entry in "Apps and features"; the installed copy
# starts and shows its menu; Uninstall.exe /S takes all of it away again.
# Then as a teacher runs it on the same machine: the wizard, clicked through
# page by page (tst_wizard.sh), installs the program and starts it.
# Usage: tst_installer.sh SETUP.EXE X11DRIVER WORKDIR
set -euo pipefail
if [ $# -ne 3 ]; then
    echo "usage: $0 SETUP.EXE X11DRIVER WORKDIR" >&2
    exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
setup=$1
driver=$2
wine_run=$here/../../cmake/wine-run

# wine writes file names in the locale's charset: under the C locale of a
# bare root or a container, the Start-menu folder's Cyrillic name can't be
# written, and setup.exe leaves it out without a word.
if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
    export LC_ALL=C.UTF-8
fi

# A prefix of its own, so every run starts from a machine without linfunc.
export LINFUNC_WINEPREFIX=$3/wine-installer
rm -rf "$LINFUNC_WINEPREFIX"
export WINEPREFIX=$LINFUNC_WINEPREFIX
# And a home of its own: the shortcuts the installer makes must stay inside
# the prefix, and nothing may reach the user's own menus or desktop. Its
# settings and data folders are where a desktop has them; the cache goes
# beside it, since mesa's shader cache is no fault of the installer's (and,
# with no XDG_CACHE_HOME, mesa takes the home from the password file, not
# from HOME).
scratch_home=$3/installer-home
rm -rf "$scratch_home"
mkdir -p "$scratch_home"
export HOME=$scratch_home XDG_CACHE_HOME=$3/installer-cache
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_DESKTOP_DIR

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
pass() {
    echo "ok: $*"
}

title="Исследование линейной функции"
drive=$LINFUNC_WINEPREFIX/drive_c
program="$drive/Program Files/linfunc"
start_folder="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/$title"
start_menu="$start_folder/$title.lnk"
desktop="$drive/users/Public/Desktop/$title.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\linfunc'

# The Start-menu folder holds the program's shortcut and nothing else: no
# uninstaller, which Settings' list of apps offers, and nothing in English.
start_only() {
    local names
    names=$(cd "$start_folder" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort)
    [ "$names" = "$title.lnk" ] || fail "the Start-menu folder holds: $(tr '\n' '|' <<<"$names")"
}

# The prefix is made by the first program run in it.
"$wine_run" wineboot -i >/dev/null 2>&1
wineserver -w

"$wine_run" "$setup" /S || fail "setup.exe /S exited with status $?"
wineserver -w
[ -f "$program/bin/linfunc.exe" ] || fail "no linfunc.exe in Program Files"
[ -f "$program/LICENSE.txt" ] || fail "no licence beside the program"
[ -f "$start_menu" ] || fail "no Start-menu entry \"$title\""
[ -f "$desktop" ] || fail "no desktop shortcut \"$title\""
start_only
pass "installed into Program Files, with the Start-menu entry and the desktop shortcut \"$title\""

# reg export writes UTF-16, which keeps the Russian name intact; the
# console output of reg query would not.
"$wine_run" reg export "$uninstall_key" 'C:\uninstall.reg' /y >/dev/null 2>&1 ||
    fail "no entry in Apps and features"
name=$(iconv -f UTF-16 -t UTF-8 "$drive/uninstall.reg" | tr -d '\r' | grep '^"DisplayName"=')
case $name in
    *"$title"*) pass "Apps and features lists \"$title\"" ;;
    *) fail "Apps and features entry reads: $name" ;;
esac

# The next program must start a wine desktop on the test's own screen, so
# nothing of this prefix may still be running.
wineserver -w
bash "$here/../x11/tst_menu.sh" "$program/bin/linfunc.exe" "$driver"
pass "the installed copy starts and shows its menu"

"$wine_run" "$program/Uninstall.exe" /S || fail "Uninstall.exe /S exited with status $?"
# The uninstaller runs on from a copy of itself in the temporary folder.
wineserver -w
[ ! -e "$program" ] || fail "Program Files\\linfunc is still there: $(find "$program" | head -5)"
[ ! -e "$start_menu" ] || fail "the Start-menu entry is still there"
[ ! -e "$desktop" ] || fail "the desktop shortcut is still there"
if "$wine_run" reg query "$uninstall_key" >/dev/null 2>&1; then
    fail "the Apps and features entry is still there"
fi
pass "Uninstall.exe /S removed the program, its shortcuts and its entry"

# reg started wine again, without a screen.
wineserver -w
bash "$here/tst_wizard.sh" "$setup" "$driver"
[ -f "$program/bin/linfunc.exe" ] || fail "the wizard put no linfunc.exe into Program Files"
[ -f "$start_menu" ] || fail "the wizard made no Start-menu entry \"$title\""
start_only
[ -f "$desktop" ] || fail "the wizard made no desktop shortcut \"$title\""
pass "the wizard installed the program with its Start-menu entry and desktop shortcut"

left=$(cd "$scratch_home" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort)
[ -z "$left" ] || fail "the installs wrote into the home: $(tr '\n' '|' <<<"$left")"
pass "nothing of the installs reached the home"
rm -rf "$LINFUNC_WINEPREFIX"
