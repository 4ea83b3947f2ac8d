#!/usr/bin/env bash
# Build on a real screen: coefficients typed into Form3 through the
# keyboard, Build pressed with the mouse, then the legend's colour found
# along the line y = 2x - 3 in the plot area and nowhere off it.
# shellcheck source=session.sh
source "$(dirname "$0")/session.sh"

open_menu
# shellcheck disable=SC2046  # centre prints two words
click_at $(centre "$win_x" "$win_y" 152 208 145 41)

form3="y = kx + b"
find_window "$form3"
form3_id=$win_id
cx=$win_x
cy=$win_y
expect_client_area "$form3" 180 214 792 633
# shellcheck disable=SC2046
wait_drawn $(centre "$cx" "$cy" 704 248 73 33) ffffff

# shellcheck disable=SC2046
click_at $(centre "$cx" "$cy" 704 248 73 33)
"$driver" type 2 || fail "could not type into Text1"
# shellcheck disable=SC2046
click_at $(centre "$cx" "$cy" 704 312 73 33)
"$driver" type -3 || fail "could not type into Text2"
# shellcheck disable=SC2046
click_at $(centre "$cx" "$cy" 696 440 81 49)

# The legend is printed at the client area's top-left, in the strip left of
# Picture1; its commonest colour is the ink itself, the rest is smoothing.
read -r ink ink_pixels < <("$driver" ink "$cx" "$cy" 86 30 8080ff "$step_ms") ||
    fail "no legend appeared at the top-left of \"$form3\""
echo "legend colour $ink ($ink_pixels pixels)"
case $ink in
    000000 | 00ff00) fail "the legend is in the colour of the grid or the axes, not a curve colour" ;;
esac

# Screen pixel of user point (x, y) after Scale (-10, 10)-(10, -10): the
# drawing area is 581 x 557 pixels at +2,+2 in Picture1, which stands at
# (88, 8) in the client area.
plot_point() {
    awk -v x="$1" -v y="$2" -v left=$((cx + 88 + 2)) -v top=$((cy + 8 + 2)) \
        'BEGIN { printf "%d %d\n", left + int((x + 10) * 580 / 20 + 0.5), top + int((10 - y) * 556 / 20 + 0.5) }'
}

# x a quarter past whole numbers keeps every probe clear of the black grid,
# so a legend left black could not match there.
for x in -3.25 -1.75 -0.25 1.25 2.75 4.25 6.25; do
    y=$(awk -v x="$x" 'BEGIN { print 2 * x - 3 }')
    read -r px py < <(plot_point "$x" "$y")
    "$driver" find-colour "$ink" "$px" "$py" 2 "$step_ms" >/dev/null ||
        fail "the curve colour $ink is missing at ($x, $y) of y = 2x - 3, screen ($px, $py)"
done
pass "the legend colour $ink runs along y = 2x - 3"

# Four units above the line, where another slope or offset would pass.
for x in -1.75 2.75 4.25; do
    y=$(awk -v x="$x" 'BEGIN { print 2 * x - 3 + 4 }')
    read -r px py < <(plot_point "$x" "$y")
    if "$driver" find-colour "$ink" "$px" "$py" 2 0 >/dev/null 2>&1; then
        fail "the curve colour $ink also stands at ($x, $y), off the line"
    fi
done
pass "the curve colour stays off points beside the line"

close_window "$form3_id" "$form3"
close_window "$menu_id" "$menu"
expect_exit_zero
