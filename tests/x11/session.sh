# shellcheck shell=bash
# Shared part of the real-window tests, sourced by the tst_*.sh scripts:
# a private X server with no window manager, the real program on it, and
# helpers that drive it through x11driver.
#
# Usage of a test script: tst_NAME.sh LINFUNC X11DRIVER
# Exit status 77 means the machine has no Xvfb, and the test is skipped.

set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 LINFUNC X11DRIVER" >&2
    exit 2
fi
linfunc=$1
driver=$2

# Every wait is bounded; the whole test has a minute.
step_ms=10000

# Windows are placed in pixels at 96 dpi; neither the host's scaling
# nor its display may move them.
unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI \
    QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING QT_USE_PHYSICAL_DPI \
    QT_QPA_PLATFORMTHEME XAUTHORITY
# The program picks its window system itself from the session's displays;
# a test names the ones it starts. LINFUNC_TEST_QPA_PLATFORM, where set,
# names one for the program alone (a Windows test's font engine).
unset WAYLAND_DISPLAY XDG_SESSION_TYPE QT_LINUX_ACCESSIBILITY_ALWAYS_ON

# ctest names a folder in the build tree; socket paths must stay short.
tmp_base=${LINFUNC_X11_TMPDIR:-${TMPDIR:-/tmp}}
if [ "${#tmp_base}" -gt 60 ]; then
    tmp_base=${TMPDIR:-/tmp}
fi
work=$(mktemp -d "$tmp_base/linfunc-x11.XXXXXX")
xvfb_pid=
weston_pid=
linfunc_pid=
linfunc_started_ns=
session_bus=
session_bus_pid=
atspi_launcher_pid=
atspi_registry_pid=

now_ns() { date +%s%N; }

# stop_processes PID...: ends the helpers this session started; empty ones
# are skipped.
stop_processes() {
    local pid
    for pid in "$@"; do
        if [ -n "$pid" ]; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
}

cleanup() {
    local status=$?
    trap - EXIT
    # ctest names a folder for the screen at a failure; run by hand, none is kept.
    if [ "$status" -ne 0 ] && [ -n "${LINFUNC_X11_SHOTS:-}" ] && [ -n "$xvfb_pid" ]; then
        local shot
        shot="$LINFUNC_X11_SHOTS/$(basename "$0" .sh).failure.ppm"
        if "$driver" screenshot "$shot" 2>/dev/null; then
            echo "screen at the failure: $shot" >&2
        fi
    fi
    if [ "$status" -ne 0 ] && [ -n "${LINFUNC_X11_SHOTS:-}" ] && [ -n "$weston_pid" ]; then
        local shot
        shot="$LINFUNC_X11_SHOTS/$(basename "$0" .sh).failure.png"
        if shoot_wayland "$shot"; then
            echo "screen at the failure: $shot" >&2
        fi
    fi
    if [ -n "$linfunc_pid" ] && kill -0 "$linfunc_pid" 2>/dev/null; then
        kill "$linfunc_pid" 2>/dev/null || true
        wait "$linfunc_pid" 2>/dev/null || true
    fi
    if [ -s "$work/linfunc.err" ] && [ "$status" -ne 0 ]; then
        echo "--- linfunc stderr" >&2
        cat "$work/linfunc.err" >&2
    fi
    stop_accessibility
    stop_processes "$xvfb_pid" "$weston_pid"
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

pass() {
    echo "ok: $*"
}

# A server of its own on a free display, chosen by the server itself, so
# that tests running side by side never meet; x_screen names another size.
start_x() {
    if ! command -v Xvfb >/dev/null 2>&1; then
        echo "SKIP: no Xvfb on this machine" >&2
        exit 77
    fi
    mkfifo "$work/displayfd"
    Xvfb -displayfd 3 -screen 0 "${x_screen:-1600x1200}x24" -dpi 96 -nolisten tcp -noreset \
        3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local number=
    # The server writes its display number once it accepts clients.
    read -r -t 10 number <"$work/displayfd" || true
    if [ -z "$number" ]; then
        cat "$work/xvfb.log" >&2
        fail "Xvfb did not start"
    fi
    export DISPLAY=":$number"
}

# start_weston [--xwayland]: a Wayland compositor of its own, headless, that
# draws into memory so that its screen can be shot. Exports WAYLAND_DISPLAY
# and XDG_SESSION_TYPE as a Wayland desktop has them; with --xwayland also
# DISPLAY, the compositor's X server, which it starts for the first client.
start_weston() {
    if ! command -v weston >/dev/null 2>&1; then
        echo "SKIP: no weston on this machine" >&2
        exit 77
    fi
    mkdir -p -m 700 "$work/runtime" "$work/home"
    local socket="linfunc-wl-$$"
    env "${private_home[@]}" weston --backend=headless-backend.so --use-pixman --width=1600 --height=1200 \
        --idle-time=0 --debug --socket="$socket" "$@" >"$work/weston.log" 2>&1 &
    weston_pid=$!
    local deadline=$((SECONDS + step_ms / 1000))
    until [ -S "$work/runtime/$socket" ]; do
        kill -0 "$weston_pid" 2>/dev/null || fail "weston ended at start: $(tail -n 5 "$work/weston.log")"
        [ "$SECONDS" -lt "$deadline" ] || fail "weston opened no socket"
        sleep 0.02
    done
    export WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland
    if [ "${1:-}" = --xwayland ]; then
        local number=
        until number=$(sed -n 's/.*xserver listening on display :\([0-9]*\).*/\1/p' "$work/weston.log") &&
            [ -n "$number" ]; do
            [ "$SECONDS" -lt "$deadline" ] || fail "weston's XWayland never listened: $(tail -n 5 "$work/weston.log")"
            sleep 0.02
        done
        export DISPLAY=":$number"
    else
        unset DISPLAY
    fi
}

# shoot_wayland FILE: the compositor's screen as a PNG.
shoot_wayland() {
    local shots="$work/shots"
    mkdir -p "$shots"
    rm -f "$shots"/*.png
    (cd "$shots" && env "${private_home[@]}" weston-screenshooter >/dev/null 2>&1) || return 1
    local shot
    for shot in "$shots"/*.png; do
        [ -f "$shot" ] && mv "$shot" "$1" && return 0
    done
    return 1
}

start_linfunc() {
    [ -x "$linfunc" ] || fail "no program at $linfunc"
    mkdir -p -m 700 "$work/runtime" "$work/home"
    # A runtime folder keeps Qt from warning about a missing one. A session
    # bus address that leads nowhere keeps libdbus from trying to start a bus
    # through the X server, which leaks under the sanitizers and could leave
    # a daemon behind.
    # shellcheck disable=SC2034  # read by the tests
    linfunc_started_ns=$(now_ns)
    # A Windows build runs under wine, in the prefix of the build tree.
    local launcher=()
    case "$linfunc" in
        *.exe) launcher=("$(dirname "${BASH_SOURCE[0]}")/../../cmake/wine-run") ;;
    esac
    local accessibility=()
    if [ -n "$session_bus" ]; then
        accessibility=(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
    fi
    local platform=()
    if [ -n "${LINFUNC_TEST_QPA_PLATFORM:-}" ]; then
        platform=(QT_QPA_PLATFORM="$LINFUNC_TEST_QPA_PLATFORM")
    fi
    env "${private_home[@]}" "${accessibility[@]}" "${platform[@]}" \
        DBUS_SESSION_BUS_ADDRESS="${session_bus:-unix:path=$work/no-session-bus}" \
        "${launcher[@]}" "$linfunc" </dev/null >"$work/linfunc.out" 2>"$work/linfunc.err" &
    linfunc_pid=$!
}

# Whatever the program and the session's helpers read or write of a home
# stays in the test's folder.
private_home=(HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
    XDG_DATA_HOME="$work/home/.local/share" XDG_STATE_HOME="$work/home/.local/state"
    XDG_RUNTIME_DIR="$work/runtime")

# A private session bus with the accessibility bus on it, as a desktop with
# a screen reader has; the program started next joins it.
start_accessibility() {
    local launcher=/usr/libexec/at-spi-bus-launcher
    if ! command -v dbus-daemon >/dev/null 2>&1 || [ ! -x "$launcher" ] ||
        ! /usr/bin/python3 -c 'from gi.repository import Gio' 2>/dev/null; then
        echo "SKIP: no dbus-daemon, at-spi-bus-launcher or python3-gi on this machine" >&2
        exit 77
    fi
    mkdir -p -m 700 "$work/runtime" "$work/home"
    mkfifo "$work/busfd"
    env "${private_home[@]}" dbus-daemon --config-file=/usr/share/dbus-1/session.conf --nofork \
        --address="unix:path=$work/session-bus" --print-address=3 3>"$work/busfd" >"$work/bus.log" 2>&1 &
    session_bus_pid=$!
    read -r -t 10 session_bus <"$work/busfd" || true
    [ -n "$session_bus" ] || fail "the session bus did not start: $(cat "$work/bus.log")"
    env "${private_home[@]}" DBUS_SESSION_BUS_ADDRESS="$session_bus" "$launcher" --launch-immediately \
        >"$work/atspi.log" 2>&1 &
    atspi_launcher_pid=$!
}

# atspi COMMAND ...: the screen-reader client on the private session.
atspi() {
    env "${private_home[@]}" DBUS_SESSION_BUS_ADDRESS="$session_bus" /usr/bin/python3 "$atspi_client" "$@"
}
atspi_client="$(dirname "${BASH_SOURCE[0]}")/atspi.py"

# The bus launcher ends the accessibility bus with itself, and the registry
# it started leaves when its buses go; it gets two seconds for that.
stop_accessibility() {
    if [ -n "$session_bus" ] && [ -z "$atspi_registry_pid" ]; then
        atspi_registry_pid=$(atspi registry-pid 2>/dev/null || true)
    fi
    stop_processes "$atspi_launcher_pid" "$session_bus_pid"
    atspi_launcher_pid=
    session_bus_pid=
    session_bus=
    if [ -n "$atspi_registry_pid" ]; then
        local tries=0
        while kill -0 "$atspi_registry_pid" 2>/dev/null && [ "$tries" -lt 100 ]; do
            sleep 0.02
            tries=$((tries + 1))
        done
        kill "$atspi_registry_pid" 2>/dev/null || true
        atspi_registry_pid=
    fi
}

# Waits for the program to end by itself and checks its exit status and
# that it printed nothing.
expect_exit_zero() {
    local deadline=$((SECONDS + step_ms / 1000))
    while kill -0 "$linfunc_pid" 2>/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || fail "linfunc still runs ${step_ms} ms after its last window closed"
        sleep 0.02
    done
    local status=0
    wait "$linfunc_pid" || status=$?
    linfunc_pid=
    [ "$status" -eq 0 ] || fail "linfunc exited with status $status"
    [ ! -s "$work/linfunc.out" ] || fail "linfunc wrote to stdout: $(head -c 500 "$work/linfunc.out")"
    [ ! -s "$work/linfunc.err" ] || fail "linfunc wrote to stderr: $(head -c 500 "$work/linfunc.err")"
    pass "linfunc exited with status 0 and printed nothing"
}

expect_running() {
    kill -0 "$linfunc_pid" 2>/dev/null || fail "linfunc is no longer running ($*)"
}

# find_window CAPTION: sets win_id, win_x, win_y, win_w, win_h, win_found_ns.
find_window() {
    local line
    if ! line=$("$driver" wait-window "$1" "$step_ms"); then
        kill -0 "$linfunc_pid" 2>/dev/null || fail "linfunc ended before showing \"$1\""
        fail "no window \"$1\""
    fi
    # shellcheck disable=SC2034  # read by the tests
    read -r win_id win_x win_y win_w win_h win_found_ns <<<"$line"
}

# Starts the X server and the program and waits for the menu: sets menu
# (its caption) and menu_id, and leaves the menu's place in win_*.
open_menu() {
    start_x
    start_linfunc
    # shellcheck disable=SC2034  # read by the tests
    menu="Исследование линейной функции"
    find_window "$menu"
    # shellcheck disable=SC2034  # read by the tests
    menu_id=$win_id
}

# The plot windows the menu opens, fields split at ";": the button's top in
# the menu, the window's caption, and its client area at its design place,
# left top width height.
plot_windows=(
    "64;y = kx;180 191 792 633"
    "136;y = x + b;180 203 792 633"
    "208;y = kx + b;180 214 792 633"
    "280;y = |kx| + b;192 237 792 633"
    "360;Form5;192 226 870 634"
)

# expect_client_area CAPTION LEFT TOP WIDTH HEIGHT: with no window manager
# the client area lands exactly where the window asked to be.
expect_client_area() {
    local caption=$1 want="$2 $3 $4 $5"
    local got="$win_x $win_y $win_w $win_h"
    [ "$got" = "$want" ] || fail "\"$caption\" client area at $got (left top width height), not $want"
    pass "\"$caption\" client area at $got"
}

expect_icon() {
    # wine hands the X server a Windows window's small and large icons only.
    local sizes=(16 32 48 64 128)
    case "$linfunc" in
        *.exe) sizes=(16 32) ;;
    esac
    "$driver" has-icon "$1" "${sizes[@]}" >/dev/null || fail "window \"$2\" carries no proper icon"
    pass "\"$2\" carries the icons of ${sizes[*]} pixels"
}

# close_window ID CAPTION: the close box of a window manager.
close_window() {
    "$driver" close "$1" || fail "could not ask \"$2\" to close"
    "$driver" gone "$1" "$step_ms" || fail "\"$2\" did not close"
    pass "\"$2\" closed on WM_DELETE_WINDOW"
}

# wait_drawn X Y RRGGBB: waits until a screen point shows a colour. A window
# can be mapped before it is painted and takes input (under wine it does).
wait_drawn() {
    "$driver" wait-pixel "$1" "$2" "$3" "$step_ms" >/dev/null ||
        fail "($1, $2) never turned $3"
}

# Screen point of a control's centre: centre CLIENT_LEFT CLIENT_TOP X Y W H.
centre() {
    echo "$(($1 + $3 + $5 / 2)) $(($2 + $4 + $6 / 2))"
}

click_at() {
    "$driver" click "$1" "$2" || fail "could not click at ($1, $2)"
}
