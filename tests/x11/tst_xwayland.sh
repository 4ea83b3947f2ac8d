#!/usr/bin/env bash
# A Wayland desktop with XWayland: the program goes through the X server,
# where windows can be placed, so the menu and a plot window open at their
# designed places (below the compositor's own title bars), and it prints
# nothing, though the session says it is a Wayland one.
# shellcheck source=session.sh
source "$(dirname "$0")/session.sh"

start_weston --xwayland
start_accessibility
start_linfunc
menu="Исследование линейной функции"
# The compositor frames each window and then moves the frame to where the
# window asked to be; its title bar and border take a few dozen pixels.
framed_at() {
    local want_x=$1 want_y=$2 deadline=$((SECONDS + step_ms / 1000))
    while :; do
        find_window "$3"
        offset_x=$((win_x - want_x))
        offset_y=$((win_y - want_y))
        if [ "$offset_x" -ge 0 ] && [ "$offset_x" -le 40 ] && [ "$offset_y" -ge 0 ] && [ "$offset_y" -le 40 ]; then
            return 0
        fi
        [ "$SECONDS" -lt "$deadline" ] || fail "\"$3\" stands at $win_x $win_y, not at $want_x $want_y below a frame"
        sleep 0.05
    done
}

framed_at 192 180 "$menu"
menu_id=$win_id
menu_x=$win_x
menu_y=$win_y
[ "$win_w $win_h" = "463 437" ] || fail "the menu's client area is $win_w x $win_h, not 463 x 437"
pass "the menu is an X window at $menu_x $menu_y (192 180 and the frame's $offset_x $offset_y)"

atspi press linfunc "y = kx+b" || fail "no press action on \"y = kx+b\""
form3="y = kx + b"
menu_offset="$offset_x $offset_y"
framed_at 180 214 "$form3"
form3_id=$win_id
# Framed alike, Form3 stands where it was designed to, seen from the menu.
[ "$offset_x $offset_y" = "$menu_offset" ] ||
    fail "\"$form3\" is framed at $offset_x $offset_y from its place, the menu at $menu_offset"
expect_client_area "$form3" $((180 + offset_x)) $((214 + offset_y)) 792 633

close_window "$form3_id" "$form3"
close_window "$menu_id" "$menu"
expect_exit_zero
