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
if ! command -v tmux >/dev/null; then
    echo "smoke: tmux is not installed (make deps installs it)" >&2
    exit 1
fi

binary=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/orbiteer-smoke.XXXXXX")
socket="$work/tmux.socket"  # a server of our own, gone with the directory
mkdir -p "$work/game" "$work/home" "$work/config"

tmux_() { tmux -S "$socket" -f /dev/null "$@"; }
cleanup() {
    tmux_ kill-server >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

deadline=$((SECONDS + 40))  # the whole script; each wait also has its own limit
session=""                  # the tmux session of the current run
run_dir=""                  # where the current run leaves its exit code and tty modes

screen() { tmux_ capture-pane -p -N -t "$session" 2>/dev/null || true; }

fail() {
    echo "smoke: FAILED: $*" >&2
    echo "---- screen of $session ----" >&2
    screen | cat -n >&2
    echo "---- end of screen ----" >&2
    if [[ -e $run_dir/rc ]]; then echo "exit code: $(cat "$run_dir/rc")" >&2; fi
    echo "files in the game directory: $(find "$work/game" -mindepth 1 -printf '%f ')" >&2
    exit 1
}

# Starts one run of the program, without argument, in a fresh session.
start_run() {
    session=$1
    run_dir="$work/$session"
    mkdir -p "$run_dir"
    {
        echo "cd $(printf %q "$work/game")"
        echo "export HOME=$(printf %q "$work/home") XDG_CONFIG_HOME=$(printf %q "$work/config")"
        echo "export TERM=xterm-256color LC_ALL=C.UTF-8"
        echo "stty -g > $(printf %q "$run_dir/tty.before")"
        printf '%q\n' "$binary"
        echo 'rc=$?'
        echo "stty -g > $(printf %q "$run_dir/tty.after")"
        echo "echo \$rc > $(printf %q "$run_dir/rc.new") && mv $(printf %q "$run_dir/rc.new") $(printf %q "$run_dir/rc")"
        # shellcheck disable=SC2016  # written for the runner to expand
        echo 'echo "[program ended with $rc]"'
        echo 'exec sleep 120'
    } >"$run_dir/run.sh"
    tmux_ new-session -d -s "$session" -x 80 -y 25 "bash $(printf %q "$run_dir/run.sh")"
}

# Waits until the screen holds the text (or matches the pattern, for wait_for_match); the
# optional third argument is the failure to report when the program ends first.
wait_until() {
    local how=$1 what=$2 ended=${3:-"the program ended while waiting for: $2"} tries=0 text
    while :; do
        text=$(screen)
        if [[ $how == text && $text == *"$what"* ]]; then return 0; fi
        if [[ $how == match && $text =~ $what ]]; then return 0; fi
        if [[ -e $run_dir/rc ]]; then fail "$ended"; fi
        if ((++tries > 100 || SECONDS > deadline)); then fail "timed out waiting for: $what"; fi
        sleep 0.1
    done
}
wait_for() { wait_until text "$1"; }
wait_for_match() { wait_until match "$@"; }

# Waits for the end of the run; checks the exit code and that the terminal was given back.
expect_exit() {
    local want=$1 tries=0
    while [[ ! -e $run_dir/rc ]]; do
        if ((++tries > 100 || SECONDS > deadline)); then fail "the program did not end"; fi
        sleep 0.1
    done
    local rc
    rc=$(cat "$run_dir/rc")
    [[ $rc == "$want" ]] || fail "exit code $rc, expected $want"
    cmp -s "$run_dir/tty.before" "$run_dir/tty.after" ||
        fail "tty modes not restored: $(cat "$run_dir/tty.before") -> $(cat "$run_dir/tty.after")"
    # The runner's line appears on the primary screen, where the program's screen is gone.
    local text
    tries=0
    until text=$(screen) && [[ $text == *"[program ended with $rc]"* ]]; do
        if ((++tries > 50)); then fail "the runner's line did not appear after the program ended"; fi
        sleep 0.1
    done
    # The terminal is back on its primary screen, and what the program showed last is still
    # there to read, as a DOS program's screen stayed.
    [[ $(tmux_ display -p -t "$session" '#{alternate_on}') == 0 ]] ||
        fail "the terminal is still on the alternate screen after the program ended"
    [[ -z ${last_words:-} || $text == *"$last_words"* ]] ||
        fail "the program's last screen ($last_words) is not kept after it ended"
}

keys() { tmux_ send-keys -t "$session" "$@"; }
type_text() { tmux_ send-keys -t "$session" -l "$1"; }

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
