#!/usr/bin/env bash
# A screen reader's press action reaches a menu button through AT-SPI even
# while a plot window blocks the menu's mouse and keys. It opens the plot
# window as a click does; while one is open, it opens nothing.
# shellcheck source=session.sh
source "$(dirname "$0")/session.sh"

start_x
start_accessibility
start_linfunc
menu="Исследование линейной функции"
find_window "$menu"
menu_id=$win_id

windows=$(atspi windows linfunc "$step_ms") || fail "linfunc never showed up on the accessibility bus"
[ "$windows" = "$menu" ] || fail "the accessibility bus shows the windows \"$windows\", not the menu alone"
pass "the menu is on the accessibility bus"

# Top-level windows that the program has mapped, menu included.
shown_windows() {
    xdotool search --onlyvisible --pid "$linfunc_pid" 2>/dev/null | wc -l
}

atspi press linfunc "y = kx+b" || fail "no press action on \"y = kx+b\""
form3="y = kx + b"
find_window "$form3"
form3_id=$win_id
pass "the press action on \"y = kx+b\" opened \"$form3\""

for button in "y = x+b" "y = kx+b" "y = |kx+b|+c"; do
    atspi press linfunc "$button" || fail "no press action on \"$button\" under \"$form3\""
done
# The press shows the button down for 100 ms before it clicks; give a
# refused click ample time to show that it opened nothing.
sleep 1
for caption in "y = x + b" "Form5"; do
    if "$driver" wait-window "$caption" 0 >/dev/null 2>&1; then
        fail "a press action opened \"$caption\" over \"$form3\""
    fi
done
"$driver" wait-window "$form3" 0 >/dev/null || fail "\"$form3\" is not open once, alone (a second one?)"
count=$(shown_windows)
[ "$count" -eq 2 ] || fail "linfunc shows $count windows under a modal one, not the menu and \"$form3\""
pass "press actions under \"$form3\" opened nothing"

close_window "$form3_id" "$form3"
# The menu works again.
atspi press linfunc "y = x+b" || fail "no press action on \"y = x+b\" after \"$form3\" closed"
find_window "y = x + b"
form2_id=$win_id
pass "after \"$form3\" closed, a press action opened \"y = x + b\""

close_window "$form2_id" "y = x + b"
close_window "$menu_id" "$menu"
expect_exit_zero
