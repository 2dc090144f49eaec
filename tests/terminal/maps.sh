#!/usr/bin/env bash
# The maps in a real terminal that shows no pictures (tmux) and without a display: the program
# asks the terminal what it can do, writes each picture to MAP.PNG in its directory, names the
# file on the screen and takes the pictures' keys there; P keeps a numbered copy. After the
# display the Graphic Displays menu is back and the run ends normally.
#   maps.sh /path/to/orbiteer [/path/to/orbiteer_make_demo]
# (the demo builder defaults to the one beside the program)
set -euo pipefail

# No display for a window: the tmux server of the harness starts without one.
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER ORBITEER_MAP_DISPLAY

test_name=maps deadline_seconds=60
# shellcheck source=tests/terminal/tmux_run.sh
source "$(dirname "${BASH_SOURCE[0]}")/tmux_run.sh"
take_demo_arguments "$@"

# With hot keys off (the default) a one-key answer is echoed and waits for Enter.
answer() {
    local key=$1 echo_pattern=$2
    type_text "$key"
    wait_for_match "$echo_pattern"
    keys Enter
}

# The file is a whole PNG picture.
is_png() { [[ -f $1 && $(head -c 8 "$1" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]]; }

"$make_demo" "$capture" "$work/game" >"$work/made.txt" 2>&1 ||
    { cat "$work/made.txt" >&2; fail "the demo database could not be built"; }
game=$(cd "$work/game" && pwd -P)

start_run maps ORBITEER
wait_for "Paused.  Press 'Enter' to continue."
keys Enter
wait_for "Top Level Menu:"
answer g 'Your selection\? [gG]'
wait_for "Graphic Displays Menu:"

# The symbols legend: its file, its keys, and P.
answer '?' 'Your selection\? \?'
wait_for "$game/MAP.PNG"
wait_for "PRESS ENTER TO END SYMBOL DISPLAY"
is_png "$game/MAP.PNG" || fail "MAP.PNG is no PNG picture"
type_text p
wait_for "Saved as $game/MAP0001.PNG"
is_png "$game/MAP0001.PNG" || fail "MAP0001.PNG is no PNG picture"
cmp -s "$game/MAP.PNG" "$game/MAP0001.PNG" || fail "the copy differs from the picture shown"
keys Enter
wait_for "Graphic Displays Menu:"
wait_for "Your selection? "

# The map around sector 1, the legend from it, and back.
answer s 'Your selection\? [sS]'
wait_for "Enter sector number"
type_text 1
keys Enter
wait_for "PRESS ENTER TO END DISPLAY OR ? FOR SYMBOLS"
map_sum=$(cksum <"$game/MAP.PNG")
type_text '?'
wait_for "PRESS ENTER TO END SYMBOL DISPLAY"
[[ $(cksum <"$game/MAP.PNG") != "$map_sum" ]] || fail "MAP.PNG still holds the map, not the legend"
keys Enter
wait_for "PRESS ENTER TO END DISPLAY OR ? FOR SYMBOLS"
keys Enter
wait_for "Graphic Displays Menu:"
wait_for "Your selection? "

answer q 'Your selection\? [qQ]'
wait_for "Top Level Menu:"
answer x 'Your selection\? [xX]'
expect_exit 0
