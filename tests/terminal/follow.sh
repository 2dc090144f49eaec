#!/usr/bin/env bash
# The live capture in a real terminal: tmux runs the program on a new database, the user
# starts following a capture with L in the Modify Database menu, and the script appends to
# the capture as a terminal program would while the menu waits: the news above the prompt
# changes without a key pressed. L again stops, the save writes the side file NAME.FLW.
#   follow.sh /path/to/orbiteer
set -euo pipefail

if [[ $# -ne 1 || ! -x $1 ]]; then
    echo "usage: follow.sh /path/to/orbiteer (an executable)" >&2
    exit 2
fi

binary=$(realpath "$1")
test_name=follow deadline_seconds=40
# shellcheck source=tests/terminal/tmux_run.sh
source "$(dirname "${BASH_SOURCE[0]}")/tmux_run.sh"

prompt='Computer command [TL=00:00:00]:[1] (?=Help)? I'
printf '%s\n: \n   2    7    9\n   7    2\n\n' "$prompt" >"$work/game/capture.txt"

# A one-key answer, confirmed with Enter (hot keys are off).
answer() {
    type_text "$1"
    sleep 0.2
    keys Enter
}

start_run live GAME
wait_for "Create new database? [Y/n]"
answer y
wait_for "Paused.  Press 'Enter' to continue."
keys Enter
wait_for "Modify Database Menu:"
wait_for "e(X)port a TWX export or warpspec file"
answer l
wait_for "Enter the name of the capture file to follow [CAPTURE.TXT]."
keys Enter
wait_for "Following CAPTURE.TXT."
wait_for "Paused.  Press 'Enter' to return to the menu."
keys Enter
wait_for "Following CAPTURE.TXT: 1 screen, 5 lines read."

# The game writes while the menu waits: the news follows without a key.
printf '%s\n: \n   8    9\n\n' "$prompt" >>"$work/game/capture.txt"
wait_for "Following CAPTURE.TXT: 2 screens, 9 lines read."
# A line written in two pieces is read once it is whole.
printf '%s' "$prompt" >>"$work/game/capture.txt"
sleep 0.5
has_text "Following CAPTURE.TXT: 2 screens, 9 lines read." || fail "a line was read before its end"
printf '\n' >>"$work/game/capture.txt"
wait_for "Following CAPTURE.TXT: 3 screens, 10 lines read."
matches 'lines read\.
Your selection\? ' || fail "the news is not in the row above the prompt"

answer l
wait_for "Stopped following CAPTURE.TXT after line 10."
keys Enter
wait_for "Modify Database Menu:"
has_text "Following CAPTURE.TXT:" && fail "the news stays after the follow stopped"
answer q
wait_for "The database has been modified.  Save to disk?"
answer y
wait_for "Paused.  Press 'Enter' to return to the menu."
keys Enter
wait_for "Top Level Menu:"
answer x
expect_exit 0
grep -q '^ORBITEER follow 1$' "$work/game/GAME.FLW" || fail "no side file after the save"
echo "follow: passed"
