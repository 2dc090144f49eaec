#!/usr/bin/env bash
# The real binary in a real terminal: tmux runs it in an 80 x 25 pane, the script types as a
# user would and reads the screen back. Two runs: one that declines to create the database and
# exits with 1, one that creates it, passes the new-database menu and leaves with 0. After each
# run the terminal must be as it was before (tty modes, primary screen).
#   smoke.sh /path/to/orbiteer
set -euo pipefail

if [[ $# -ne 1 || ! -x $1 ]]; then
    echo "usage: smoke.sh /path/to/orbiteer (an executable)" >&2
    exit 2
fi

binary=$(realpath "$1")
test_name=smoke deadline_seconds=40
# shellcheck source=tests/terminal/tmux_run.sh
source "$(dirname "${BASH_SOURCE[0]}")/tmux_run.sh"

# With hot keys off (the default) a one-key answer is echoed and waits for Enter.
answer() {
    local key=$1 echo_pattern=$2
    local early="the key '$key' was taken without Enter while hot keys are off"
    type_text "$key"
    wait_for_match "$echo_pattern" "$early"
    sleep 0.3
    [[ ! -e $run_dir/rc ]] || fail "$early"
    keys Enter
}

name_prompt="Input name of data file [ORBITEER]: "

expect_name_prompt() {
    wait_for "$name_prompt"
    local text
    text=$(screen)
    [[ $text == *"Welcome to"* ]] || fail "no welcome banner"
    [[ $text == *ORBITEER* ]] || fail "no program name in the banner"
    local cursor
    cursor=$(tmux_ display-message -p -t "$session" '#{cursor_x}')
    ((cursor == ${#name_prompt})) || fail "cursor in column $((cursor + 1)), not after the name prompt"
}

# Run 1: the database does not exist and the user declines to create it.
start_run decline
expect_name_prompt
type_text smoke
keys Enter
wait_for "Data file does not exist: SMOKE.DAT"
wait_for "Create new database? [Y/n]"
answer n 'Create new database\? \[Y/n\] [nN]'
last_words="Create new database? [Y/n] N"
expect_exit 1
made=$(find "$work/game" -iname smoke.dat)
[[ -z $made ]] || fail "declining created $made"

# Run 2: a new database; the Modify Database menu comes first, then the top-level menu.
start_run create
expect_name_prompt
type_text smoke
keys Enter
wait_for "Create new database? [Y/n]"
answer y 'Create new database\? \[Y/n\] [yY]'
wait_for "Paused.  Press 'Enter' to continue."
keys Enter
wait_for "Modify Database Menu:"
wait_for "Your selection? "

# Colours: the title line in light green, the menu's name in light red (xterm-256color gives
# the bright colours direct: SGR 92 and 91, or their 256-colour numbers 10 and 12).
coloured=$(tmux_ capture-pane -e -p -t "$session")
title_line=$(head -n 1 <<<"$coloured")
menu_line=$(grep -F "Modify Database Menu:" <<<"$coloured" || true)
esc=$'\e'
[[ $title_line =~ $esc\[(92|38\;5\;10)m ]] || fail "title line not in light green: $(cat -v <<<"$title_line")"
[[ $menu_line =~ $esc\[(91|38\;5\;12)m ]] || fail "menu name not in light red: $(cat -v <<<"$menu_line")"

answer q 'Your selection\? [qQ]'
wait_for "Top Level Menu:"
wait_for "Your selection? "
answer x 'Your selection\? [xX]'
last_words="Your selection? X"
expect_exit 0

echo "smoke: passed (2 runs)"
