#!/usr/bin/env bash
# The installer as a teacher runs it: double-clicked on a Russian Windows and
# clicked through with the keyboard, page by page. Each page must be the one
# expected, the first and last pages must carry the program's own picture
# and titles that fit their area, and the finish page's checked «Запустить»
# must start the installed program, whose menu then appears.
# Usage: tst_wizard.sh SETUP.EXE X11DRIVER, with LINFUNC_WINEPREFIX naming a
# prefix without linfunc and with nothing running in it.
#   LINFUNC_WIZARD_SHOTS   a folder: keep a screenshot of every page there
#   LINFUNC_WINDOWTEXTS    windowtexts.exe, if not in build/ beside SETUP.EXE
# shellcheck source=tests/x11/session.sh
source "$(dirname "$0")/../x11/session.sh"

# wine takes the language of its windows, and the installer its own, from
# the locale.
export LC_ALL=ru_RU.UTF-8
title="Исследование линейной функции"
shots=${LINFUNC_WIZARD_SHOTS:-}
# The Windows program that reads a window's texts, from the tests' build.
window_texts=${LINFUNC_WINDOWTEXTS:-$(dirname "$linfunc")/build/windowtexts.exe}

[ -f "$linfunc" ] || fail "no installer at $linfunc"
[ -f "$window_texts" ] || fail "no windowtexts.exe at $window_texts"
start_x
started=$SECONDS
# As Explorer starts it; the program that its finish page starts writes to
# the same output, which must stay empty.
"$(dirname "$0")/../../cmake/wine-run" "$linfunc" </dev/null >"$work/linfunc.out" 2>"$work/linfunc.err" &
linfunc_pid=$!
find_window "Установка программы «$title»"
left=$win_x
top=$win_y

# The pages are laid out in dialog units, 1.5 pixels each in wine's dialog
# font at 96 dpi; the points below are pixels from the wizard's top-left.
seek() { # seek RRGGBB X Y RADIUS WHAT
    "$driver" find-colour "$1" $((left + $2)) $((top + $3)) "$4" "$step_ms" >/dev/null || fail "$5"
}
probe() { # probe X Y RRGGBB WHAT
    "$driver" wait-pixel $((left + $1)) $((top + $2)) "$3" "$step_ms" >/dev/null || fail "$4"
}
rows() { # rows X Y W H: the box's rows of text on the pages' white
    "$driver" rows $((left + $1)) $((top + $2)) "$3" "$4" ffffff || fail "cannot read the screen"
}
shoot() {
    if [ -n "$shots" ]; then
        mkdir -p "$shots"
        "$driver" screenshot "$shots/$1.ppm" || fail "could not take the screen"
    fi
}
press() {
    "$driver" key "$1" || fail "could not press $1"
}

# The welcome and finish pages: the side picture is the program's icon over
# a coordinate plane in the plot windows' colours; the title stands at 120u,
# 10u in a box of 195u by 38u, and the body text starts at 55u.
expect_side_page() {
    local page=$1
    probe 5 5 8080ff "the $page page shows no picture in the plot windows' background colour"
    seek 00ffff 70 40 30 "the $page page's picture lacks the icon's cyan title bar"
    seek 00ff00 82 200 12 "the $page page's picture lacks the green axes"
    local title_rows below
    title_rows=$(rows 180 15 293 57)
    below=$(rows 180 72 293 10)
    [[ $title_rows == *"#"* ]] || fail "the $page page has no title"
    # A line that does not fit is cut off at the box's lower edge.
    [[ $title_rows == *"...." ]] || fail "the $page page's title runs to the bottom of its area: $title_rows"
    [[ $below != *"#"* ]] || fail "the $page page has text between its title and its body text: $below"
    local lines
    lines=$(tr -s '.' '\n' <<<"$title_rows" | grep -c '#')
    pass "the $page page: the program's picture, a title of $lines lines of text inside its area"
}

# The other pages have the icon in the header's corner.
expect_header_page() {
    probe 5 5 ffffff "the $1 page's header corner is not white"
    seek 00ffff 70 15 15 "the $1 page's header lacks the icon"
}

expect_side_page welcome
shoot 1-welcome
press Return

expect_header_page licence
# The licence's text box, with a scroll bar, fills the page.
probe 100 190 ffffff "the licence page shows no text box"
probe 463 150 f5f5f5 "the licence text box has no scroll bar"
pass "the licence page"
shoot 2-licence
press Return

# wine's selection colour marks the text of the focused box: the folder.
expect_header_page folder
seek 3096fa 60 205 10 "the folder page shows no selected folder box"
probe 100 190 f5f5f5 "the folder page has a text box over its middle"
pass "the folder page"
shoot 3-folder
press Return

# Here the focused box is the Start-menu folder's name, above the list.
expect_header_page Start-menu
seek 3096fa 60 117 10 "the Start-menu page shows no selected folder name"
probe 100 240 ffffff "the Start-menu page shows no list of folders"
# Its texts name the menu «Пуск», in the quotes of every other page.
texts=$("$(dirname "$0")/../../cmake/wine-run" "$window_texts" "Установка программы «$title»" 2>&1) ||
    fail "cannot read the wizard's texts: $texts"
grep -q 'Папка в меню «Пуск»' <<<"$texts" || fail "the Start-menu page's title is not «Папка в меню «Пуск»»: $texts"
[ "$(grep -c 'Пуск' <<<"$texts")" -ge 3 ] || fail "the Start-menu page names «Пуск» in fewer than 3 texts: $texts"
if grep 'Пуск' <<<"$texts" | grep -v '«Пуск»' >&2; then
    fail "the Start-menu page names the menu without «»"
fi
pass "the Start-menu page, its texts with «Пуск»: $(grep -m 1 'Пуск' <<<"$texts")"
shoot 4-startmenu
press Return

# The files page closes by itself when the files are in.
expect_side_page finish
[[ $(rows 182 152 9 9) == *"#"* ]] || fail "«Запустить «$title»» is not checked"
pass "«Запустить «$title»» is checked"
shoot 5-finish
press Return

"$driver" gone "$win_id" "$step_ms" || fail "the wizard stayed open after «Готово»"
find_window "$title"
wait_drawn $((win_x + 20)) $((win_y + 200)) 8080ff
pass "the installed program's menu appeared, started by the finish page"
shoot 6-menu
echo "wizard: $((SECONDS - started)) s from the start of setup.exe to the program's menu"
close_window "$win_id" "$title"
expect_exit_zero
WINEPREFIX=$LINFUNC_WINEPREFIX timeout 60 wineserver -w || fail "wine still runs in the prefix"
