#!/usr/bin/env bash
# The menu window on a real X server: where it stands, its icon, its
# picture, and that a window manager's close request ends the program
# cleanly.
# shellcheck source=session.sh
source "$(dirname "$0")/session.sh"

open_menu
mapped_ms=$(((win_found_ns - linfunc_started_ns) / 1000000))
# Shown means painted: a spot of bare background away from the controls.
painted_ns=$("$driver" wait-pixel $((win_x + 20)) $((win_y + 200)) 8080ff "$step_ms") ||
    fail "the menu's background never turned red 128, green 128, blue 255"
echo "menu shown after $(((painted_ns - linfunc_started_ns) / 1000000)) ms (mapped after $mapped_ms ms)"

expect_client_area "$menu" 192 180 463 437
expect_icon "$menu_id" "$menu"

# The 16 x 16 picture sits in the client area's very corner.
for probe in "0 0 c0c0c0" "1 0 00ffff" "2 1 00ffff" "3 0 c0c0c0" "4 3 c0c0c0" "5 3 000000" \
    "14 14 000000" "15 15 c0c0c0" "16 16 8080ff"; do
    read -r dx dy want <<<"$probe"
    got=$("$driver" pixel $((win_x + dx)) $((win_y + dy)))
    [ "$got" = "$want" ] || fail "picture pixel ($dx, $dy) is $got, not $want"
done
pass "the background picture stands at the client area's top-left corner"

# For comparing the same menu across systems (the portable program's test).
if [ -n "${LINFUNC_MENU_SHOT:-}" ]; then
    "$driver" screenshot "$LINFUNC_MENU_SHOT" || fail "could not take the screen"
fi

close_window "$menu_id" "$menu"
expect_exit_zero
