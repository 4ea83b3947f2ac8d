#!/usr/bin/env bash
# On a school's screen with a panel along its bottom edge, a 1366x768 laptop
# or a 1024x768 projector (LINFUNC_X11_SCREEN), every window opens wholly
# inside the area the panel leaves: where its place fits, there; otherwise
# moved no further than it takes.
# shellcheck source=session.sh
source "$(dirname "$0")/session.sh"

x_screen=${LINFUNC_X11_SCREEN:?names the screen, such as 1024x768}
screen_w=${x_screen%x*}
screen_h=${x_screen#*x}
panel=40
start_x
# What a desktop's panel announces: the rest of the screen is for windows.
xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 0, $screen_w, $((screen_h - panel))" ||
    fail "could not set the work area"
start_linfunc
menu="Исследование линейной функции"
find_window "$menu"
menu_id=$win_id
menu_x=$win_x
menu_y=$win_y
expect_client_area "$menu" 192 180 463 437

# Each window lands where its design place would, moved onto the area.
bottom=$((screen_h - panel))
for n in 1 2 3 4 5; do
    IFS=";" read -r button_top caption place <<<"${plot_windows[n - 1]}"
    read -r left top width height <<<"$place"
    want_left=$left want_top=$top
    [ $((left + width)) -le "$screen_w" ] || want_left=$((screen_w - width))
    [ $((top + height)) -le "$bottom" ] || want_top=$((bottom - height))
    # shellcheck disable=SC2046  # centre prints two words
    click_at $(centre "$menu_x" "$menu_y" 152 "$button_top" 145 41)
    find_window "$caption"
    expect_client_area "$caption" "$want_left" "$want_top" "$width" "$height"
    close_window "$win_id" "$caption"
done

close_window "$menu_id" "$menu"
expect_exit_zero
