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

# compositor_place CAPTION: where the compositor shows the frame of the X
# window with that caption, read from its own scene graph; sets view_x and
# view_y. Weston's X window manager can leave X's idea of a frame at the
# place it first made it, while the compositor shows the window where it
# asked to be: what the pupil sees is the compositor's picture.
compositor_place() {
    local line
    line=$(env "${private_home[@]}" timeout 5 weston-debug scene-graph 2>/dev/null |
        awk -v title="top-level window '$1'" '
            index($0, title) { found = 1; next }
            found && /position:/ { gsub(/[(),]/, " "); print int($2), int($3); exit }') || true
    view_x="" view_y=""
    read -r view_x view_y <<<"$line" || true
    [ -n "$view_y" ]
}

# framed_at LEFT TOP CAPTION: waits until the window's client area is shown
# below a frame whose title bar and border take a few dozen pixels, with the
# frame where the window asked to be; sets win_* from X and offset_x and
# offset_y, the client area's distance from LEFT TOP on the screen.
framed_at() {
    local want_x=$1 want_y=$2 deadline=$((SECONDS + step_ms / 1000)) in_frame shown="nowhere"
    while :; do
        find_window "$3"
        # The client area's place inside its frame, which X knows exactly.
        in_frame=$(xwininfo -id "$win_id" |
            awk '/Relative upper-left X:/ { x = $NF } /Relative upper-left Y:/ { y = $NF } END { print x, y }')
        if compositor_place "$3"; then
            read -r in_frame_x in_frame_y <<<"$in_frame"
            offset_x=$((view_x + in_frame_x - want_x))
            offset_y=$((view_y + in_frame_y - want_y))
            shown="$((view_x + in_frame_x)) $((view_y + in_frame_y))"
            if [ "$offset_x" -ge 0 ] && [ "$offset_x" -le 40 ] && [ "$offset_y" -ge 0 ] && [ "$offset_y" -le 40 ]; then
                return 0
            fi
        fi
        [ "$SECONDS" -lt "$deadline" ] || fail "\"$3\" is shown at $shown, not at $want_x $want_y below a frame"
        sleep 0.05
    done
}

framed_at 192 180 "$menu"
menu_id=$win_id
[ "$win_w $win_h" = "463 437" ] || fail "the menu's client area is $win_w x $win_h, not 463 x 437"
pass "the menu is shown at 192 180 and the frame's $offset_x $offset_y"

atspi press linfunc "y = kx+b" || fail "no press action on \"y = kx+b\""
form3="y = kx + b"
menu_offset="$offset_x $offset_y"
framed_at 180 214 "$form3"
form3_id=$win_id
# Framed alike, Form3 stands where it was designed to, seen from the menu.
[ "$offset_x $offset_y" = "$menu_offset" ] ||
    fail "\"$form3\" is framed at $offset_x $offset_y from its place, the menu at $menu_offset"
[ "$win_w $win_h" = "792 633" ] || fail "\"$form3\"'s client area is $win_w x $win_h, not 792 x 633"
pass "\"$form3\" is shown at 180 214 and the frame's $offset_x $offset_y, its client area 792 x 633"

close_window "$form3_id" "$form3"
close_window "$menu_id" "$menu"
expect_exit_zero
