#!/usr/bin/env bash
# A Wayland desktop with no X server at all: the program starts natively on
# the compositor, shows the menu, opens a plot window from it and prints
# nothing. A Wayland client cannot place its windows, so only what is on
# the screen is checked, not where.
# shellcheck source=session.sh
source "$(dirname "$0")/session.sh"

pngcount="$(dirname "$0")/pngcount.py"
background=8080ff
axes=00ff00

start_weston
start_accessibility
start_linfunc
menu="Исследование линейной функции"
windows=$(atspi windows linfunc "$step_ms") || fail "linfunc showed no window on Wayland"
[ "$windows" = "$menu" ] || fail "linfunc shows \"$windows\", not the menu alone"
pass "linfunc runs natively on Wayland and shows the menu"

# shown_pixels MIN [RRGGBB]: waits until the screen holds at least MIN
# pixels of the colour, the windows' background by default, and prints how
# many it holds.
shown_pixels() {
    local colour=${2:-$background}
    local deadline=$((SECONDS + step_ms / 1000)) count=0
    while :; do
        if shoot_wayland "$work/screen.png"; then
            count=$(/usr/bin/python3 "$pngcount" "$work/screen.png" "$colour")
            if [ "$count" -ge "$1" ]; then
                echo "$count"
                return 0
            fi
        fi
        [ "$SECONDS" -lt "$deadline" ] || break
        sleep 0.1
    done
    echo "$count"
    return 1
}

# The menu's client area is 463 x 437 pixels, most of it background.
menu_pixels=$(shown_pixels 150000) || fail "the menu is not on the screen: $menu_pixels background pixels"
pass "the screen shows the menu ($menu_pixels background pixels)"

atspi press linfunc "y = kx+b" || fail "no press action on \"y = kx+b\""
deadline=$((SECONDS + step_ms / 1000))
until windows=$(atspi windows linfunc 0) && [ "$(wc -l <<<"$windows")" -eq 2 ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "no plot window opened on Wayland: \"$windows\""
    sleep 0.05
done
grep -qx "График функции y = kx + b" <<<"$windows" || fail "the menu opened \"$windows\""
# Build with empty boxes draws the green axes, a colour found nowhere on the
# screen before, and the curve y = 0 over the x axis: the y axis is left,
# three pixels wide and 557 long, less its labels.
[ "$(shown_pixels 0 "$axes")" -eq 0 ] || fail "the screen shows the axes' colour before any Build"
atspi press linfunc "Построить график" || fail "no press action on \"Построить график\""
axis_pixels=$(shown_pixels 1000 "$axes") || fail "no axes on the screen after Build: $axis_pixels pixels"
pass "the plot window opened over the menu, and Build drew its axes ($axis_pixels pixels)"

atspi press linfunc "y = x+b" || fail "no press action on \"y = x+b\""
sleep 1
windows=$(atspi windows linfunc 0)
[ "$(wc -l <<<"$windows")" -eq 2 ] || fail "a second plot window opened under the first: \"$windows\""

expect_running "on Wayland"
[ ! -s "$work/linfunc.err" ] || fail "linfunc wrote to stderr on Wayland: $(head -c 500 "$work/linfunc.err")"
pass "linfunc printed nothing on Wayland"
