#!/usr/bin/env bash
# Each menu button opens its plot window at its place, with the icon; the
# menu cannot be closed while a plot window is open over it; a window
# manager's close request takes the plot window away and the menu again
# takes clicks.
# shellcheck source=session.sh
source "$(dirname "$0")/session.sh"

open_menu
menu_x=$win_x
menu_y=$win_y
expect_client_area "$menu" 192 180 463 437

for n in 1 2 3 4 5; do
    IFS=";" read -r button_top caption place <<<"${plot_windows[n - 1]}"
    # shellcheck disable=SC2046  # centre prints two words
    click_at $(centre "$menu_x" "$menu_y" 152 "$button_top" 145 41)
    find_window "$caption"
    plot_id=$win_id
    # shellcheck disable=SC2086  # place is four words
    expect_client_area "$caption" $place
    expect_icon "$plot_id" "$caption"

    # The modal window blocks the menu, so its close box does nothing. Both
    # requests are handled in order: had the first closed the menu, it would
    # be gone by the time the plot window is.
    "$driver" close "$menu_id" || fail "could not ask the menu to close"
    close_window "$plot_id" "$caption"
    "$driver" wait-window "$menu" 0 >/dev/null || fail "the menu closed while Command$n's window was open"
    expect_running "after closing \"$caption\""
    pass "Command$n: the menu stayed open under \"$caption\""
done

close_window "$menu_id" "$menu"
expect_exit_zero
