# shellcheck shell=bash disable=SC2154  # test_name, binary and deadline_seconds come from the sourcing script
# The tmux harness of the real-terminal tests, sourced by them: a tmux server of its own on a
# socket in a scratch directory (game/, home/, config/ inside it), runs of the program in fresh
# 80 x 25 sessions through a runner that records the exit code and the tty modes, the screen
# read back, waits with limits, and the checks of the end of a run (exit code, tty modes, the
# primary screen back with the program's last screen still on it).
# The sourcing script sets before sourcing: test_name (for messages), deadline_seconds, and
# binary (or calls take_demo_arguments after sourcing).
#   start_run NAME [ARG...]   run_term, when set, is the terminal type of the run
#   expect_exit CODE          last_words, when set, must still be on the screen after the end

if ! command -v tmux >/dev/null; then
    echo "$test_name: tmux is not installed (make deps installs it)" >&2
    exit 1
fi

# For a test run on the demo universe: takes its arguments, /path/to/orbiteer and optionally
# /path/to/orbiteer_make_demo (by default the one beside the program), into binary and
# make_demo, and the demo capture into capture.
take_demo_arguments() {
    if [[ $# -lt 1 || $# -gt 2 || ! -x $1 ]]; then
        echo "usage: $test_name.sh /path/to/orbiteer [/path/to/orbiteer_make_demo]" >&2
        exit 2
    fi
    binary=$(realpath "$1")
    make_demo=$(realpath "${2:-$(dirname "$binary")/orbiteer_make_demo}")
    capture=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../../demo/CAPTURE.TXT")
    [[ -x $make_demo ]] || { echo "$test_name: no demo builder at $make_demo" >&2; exit 2; }
    [[ -f $capture ]] || { echo "$test_name: no demo capture at $capture" >&2; exit 2; }
}

work=$(mktemp -d "${TMPDIR:-/tmp}/orbiteer-$test_name.XXXXXX")
socket="$work/tmux.socket"  # a server of our own, gone with the directory
mkdir -p "$work/game" "$work/home" "$work/config"

tmux_() { tmux -S "$socket" -f /dev/null "$@"; }
cleanup() {
    tmux_ kill-server >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

deadline=$((SECONDS + deadline_seconds))  # the whole script; each wait also has its own limit
session=""                  # the tmux session of the current run
run_dir=""                  # where the current run leaves its exit code and tty modes
last_words=""               # what the program's last screen must still show after it ended

screen() { tmux_ capture-pane -p -N -t "$session" 2>/dev/null || true; }

fail() {
    echo "$test_name: FAILED: $*" >&2
    if [[ -n $session ]]; then
        echo "---- screen of $session ----" >&2
        screen | cat -n >&2
        echo "---- end of screen ----" >&2
    fi
    if [[ -e $run_dir/rc ]]; then echo "exit code: $(cat "$run_dir/rc")" >&2; fi
    echo "files in the game directory: $(find "$work/game" -mindepth 1 -printf '%f ')" >&2
    exit 1
}

# Starts one run of the program with the given arguments in a fresh session; run_term, when
# set, is the terminal type the program is started with.
start_run() {
    session=$1
    shift
    run_dir="$work/$session"
    last_words=""
    mkdir -p "$run_dir"
    {
        echo "cd $(printf %q "$work/game")"
        echo "export HOME=$(printf %q "$work/home") XDG_CONFIG_HOME=$(printf %q "$work/config")"
        echo "export TERM=xterm-256color LC_ALL=C.UTF-8"
        echo "stty -g > $(printf %q "$run_dir/tty.before")"
        printf 'TERM=%q %q' "${run_term:-xterm-256color}" "$binary"
        printf ' %q' "$@"
        printf '\n'
        echo 'rc=$?'
        echo "stty -g > $(printf %q "$run_dir/tty.after")"
        echo "echo \$rc > $(printf %q "$run_dir/rc.new") && mv $(printf %q "$run_dir/rc.new") $(printf %q "$run_dir/rc")"
        # shellcheck disable=SC2016  # written for the runner to expand
        echo 'echo "[program ended with $rc]"'
        echo 'exec sleep 120'
    } >"$run_dir/run.sh"
    tmux_ new-session -d -s "$session" -x 80 -y 25 "bash $(printf %q "$run_dir/run.sh")"
}

check_deadline() { ((SECONDS <= deadline)) || fail "the script ran out of time: $1"; }

# Waits until the command succeeds; fails when the program ends first (with wait_ended, when
# set, as the message) or time runs out.
wait_until() {
    local what=$1 tries=0
    local ended=${wait_ended:-"the program ended while waiting for: $what"}
    shift
    until "$@"; do
        if [[ -e $run_dir/rc ]]; then fail "$ended"; fi
        ((++tries <= 100)) || fail "timed out waiting for: $what"
        check_deadline "$what"
        sleep 0.1
    done
}
has_text() { [[ $(screen) == *"$1"* ]]; }
matches() { [[ $(screen) =~ $1 ]]; }
wait_for() { wait_until "$1" has_text "$1"; }
# The optional second argument is the failure to report when the program ends first.
wait_for_match() { wait_ended=${2:-} wait_until "$1" matches "$1"; }

# Waits for the end of the run; checks the exit code, that the terminal was given back (tty
# modes, primary screen) and that the program's last screen is still there to read.
expect_exit() {
    local want=$1 tries=0
    while [[ ! -e $run_dir/rc ]]; do
        ((++tries <= 100)) || fail "the program did not end"
        check_deadline "the end of the program"
        sleep 0.1
    done
    local rc
    rc=$(cat "$run_dir/rc")
    [[ $rc == "$want" ]] || fail "exit code $rc, expected $want"
    cmp -s "$run_dir/tty.before" "$run_dir/tty.after" ||
        fail "tty modes not restored: $(cat "$run_dir/tty.before") -> $(cat "$run_dir/tty.after")"
    local text
    tries=0
    until text=$(screen) && [[ $text == *"[program ended with $rc]"* ]]; do
        ((++tries <= 50)) || fail "the runner's line did not appear after the program ended"
        sleep 0.1
    done
    [[ $(tmux_ display -p -t "$session" '#{alternate_on}') == 0 ]] ||
        fail "the terminal is still on the alternate screen after the program ended"
    [[ -z $last_words || $text == *"$last_words"* ]] ||
        fail "the program's last screen ($last_words) is not kept after it ended"
}

keys() { tmux_ send-keys -t "$session" "$@"; }
type_text() { tmux_ send-keys -t "$session" -l "$1"; }

