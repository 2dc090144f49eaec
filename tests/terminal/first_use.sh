#!/usr/bin/env bash
# What a user meets in a real terminal beyond the plain start and exit: tmux runs the binary in
# an 80 x 25 pane and the script types and reads the screen back, as smoke.sh does.
#   - a file that is not a database: exit 3, and the error stays readable after the end;
#   - --help, --version and an unknown option, with their streams and exit codes;
#   - the window resized larger, back, too small and back while a menu waits for a key;
#   - Ctrl-C with unsaved changes, declining and accepting the save (exit 130);
#   - a hang-up with unsaved changes: NAME.SAV written, NAME.DAT left alone (exit 129);
#   - a terminal type the system does not know (exit 3).
# The database with changes to lose is the demo database with the demo capture extracted into
# it once more in the pane.
#   first_use.sh /path/to/orbiteer [/path/to/orbiteer_make_demo]
# (the demo builder defaults to the one beside the program)
set -euo pipefail

test_name=first_use deadline_seconds=60
# shellcheck source=tests/terminal/tmux_run.sh
source "$(dirname "${BASH_SOURCE[0]}")/tmux_run.sh"
take_demo_arguments "$@"
mkdir -p "$work/demo"

# With hot keys off (the default) a one-key answer is echoed and waits for Enter.
answer() {
    local key=$1 echo_pattern=$2
    type_text "$key"
    wait_for_match "$echo_pattern"
    keys Enter
}

# The program's own process in the current pane (a child of the runner's shell).
program_pid() {
    local pane_pid
    pane_pid=$(tmux_ display -p -t "$session" '#{pane_pid}')
    pgrep -x -P "$pane_pid" orbiteer
}

# The screen differs from the given one.
screen_differs() { [[ $(screen) != "$1" ]]; }

# In the Modify Database menu: extracts the capture in the game directory (the default name),
# passes the listing's pauses and waits for the menu again.
extract_capture() {
    answer e 'Your selection\? [eE]'
    wait_for "Enter the name of the capture file [CAPTURE.TXT]."
    keys Enter
    local text pages=0
    while :; do
        wait_for_match "Paused\.  Press 'Enter' to (continue|return to the menu)\."
        text=$(screen)
        keys Enter
        [[ $text != *"Press 'Enter' to return to the menu."* ]] || break
        ((++pages <= 20)) || fail "the extraction's listing does not end"
        wait_until "the next page of the extraction's listing" screen_differs "$text"
    done
    wait_for "Modify Database Menu:"
    wait_for "Your selection? "
}

# A fresh copy of the demo database as G.DAT in the game directory, with the capture beside
# it; the program is started on it and left in the Modify Database menu with the capture
# extracted again, so the database in memory differs from the file.
start_modified() {
    rm -rf "$work/game" && mkdir -p "$work/game"
    cp "$work/demo/ORBITEER.DAT" "$work/game/G.DAT"
    cp "$capture" "$work/game/CAPTURE.TXT"
    start_run "$1" G
    wait_for "Loading database: G.DAT"
    wait_for "Paused.  Press 'Enter' to continue."
    keys Enter
    wait_for "Top Level Menu:"
    answer m 'Your selection\? [mM]'
    wait_for "Modify Database Menu:"
    extract_capture
}

# ---- The demo database -----------------------------------------------------------------------
"$make_demo" "$capture" "$work/demo" >"$work/demo/made.txt" 2>&1 ||
    { cat "$work/demo/made.txt" >&2; fail "the demo database could not be built"; }

# ---- A file that is not a database: the error stays on the screen after the end -------------
echo "These are notes, not a database." >"$work/game/BAD.DAT"
cp "$work/game/BAD.DAT" "$work/bad.copy"
start_run bad BAD
last_words="** ERROR ** The file is not a ORBITEER data file."
expect_exit 3
cmp -s "$work/game/BAD.DAT" "$work/bad.copy" || fail "BAD.DAT was changed"
[[ -z $(find "$work/game" -iname 'BAD.BAK' -o -iname 'BAD.SAV') ]] ||
    fail "a backup or save of the file that is not a database was written"

# ---- The command line: its answers go to the right stream and need no terminal ---------------
session="" run_dir=""
run_option() {
    (cd "$work/game" && HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
        "$binary" "$@" </dev/null >"$work/out" 2>"$work/err") && option_rc=0 || option_rc=$?
}
run_option --help
((option_rc == 0)) || fail "--help: exit code $option_rc, expected 0"
[[ $(head -n 1 "$work/out") == "usage: orbiteer"* ]] || fail "--help: the text starts: $(head -n 1 "$work/out")"
[[ ! -s $work/err ]] || fail "--help wrote to standard error: $(cat "$work/err")"
run_option --version
((option_rc == 0)) || fail "--version: exit code $option_rc, expected 0"
[[ $(cat "$work/out") == "ORBITEER 1.10" ]] || fail "--version printed: $(cat "$work/out")"
[[ ! -s $work/err ]] || fail "--version wrote to standard error: $(cat "$work/err")"
run_option -x
((option_rc == 2)) || fail "-x: exit code $option_rc, expected 2"
grep -qxF "orbiteer: unknown option '-x'" "$work/err" || fail "-x: standard error: $(cat "$work/err")"
grep -q "^usage: orbiteer" "$work/err" || fail "-x: no usage line on standard error: $(cat "$work/err")"
[[ ! -s $work/out ]] || fail "-x wrote to standard output: $(cat "$work/out")"
[[ -z $(find "$work/game" -iname 'ORBITEER.*') ]] || fail "an option run created a database"

# ---- Resizing the window while the top-level menu waits for a key ----------------------------
# The whole menu at the given size: title on the first row, the prompt on row 18 with the
# cursor after it, the rows below it empty and no too-small notice.
top_menu_at() {
    local width=$1 height=$2 text size cursor
    size=$(tmux_ display -p -t "$session" '#{pane_width}x#{pane_height}')
    [[ $size == "${width}x$height" ]] || return 1
    text=$(screen)
    [[ $(sed -n 1p <<<"$text") == *"Orbiteer v1.10"* ]] || return 1
    [[ $text == *"Top Level Menu:"* && $text == *"E(x)it the program"* ]] || return 1
    [[ $(sed -n 18p <<<"$text") == "Your selection? "* ]] || return 1
    [[ -z $(sed -n "19,${height}p" <<<"$text" | tr -d ' \n') ]] || return 1
    [[ $text != *"needs at least"* ]] || return 1
    cursor=$(tmux_ display -p -t "$session" '#{cursor_x},#{cursor_y}')
    [[ $cursor == "16,17" ]]
}
too_small_at() {
    local width=$1 height=$2 size
    size=$(tmux_ display -p -t "$session" '#{pane_width}x#{pane_height}')
    [[ $size == "${width}x$height" ]] || return 1
    [[ $(screen | sed -n "${height}p") == "Window ${width}x$height: ORBITEER needs at least 80x23."* ]]
}
resize() { tmux_ resize-window -t "$session" -x "$1" -y "$2"; }

rm -rf "$work/game" && mkdir -p "$work/game"
start_run resize NEW
wait_for "Create new database? [Y/n]"
answer y 'Create new database\? \[Y/n\] [yY]'
wait_for "Paused.  Press 'Enter' to continue."
keys Enter
wait_for "Modify Database Menu:"
answer q 'Your selection\? [qQ]'
wait_until "the top-level menu at 80x25" top_menu_at 80 25
[[ $(tmux_ display -p -t "$session" '#{alternate_on}') == 1 ]] ||
    fail "the program does not run on the alternate screen"
resize 100 40
wait_until "the whole top-level menu at 100x40" top_menu_at 100 40
resize 80 25
wait_until "the whole top-level menu back at 80x25" top_menu_at 80 25
resize 60 15
wait_until "the too-small notice at 60x15" too_small_at 60 15
resize 80 25
wait_until "the whole top-level menu after the too-small window" top_menu_at 80 25
answer x 'Your selection\? [xX]'
last_words="Your selection? X"
expect_exit 0

# ---- Ctrl-C with unsaved changes, declined: the file stays as it was --------------------------
start_modified interrupt-no
keys C-c
wait_for "The database has been modified.  Save to disk? [Y/n]"
answer n 'Save to disk\? \[Y/n\] [nN]'
last_words="Save to disk? [Y/n] N"
expect_exit 130
cmp -s "$work/game/G.DAT" "$work/demo/ORBITEER.DAT" || fail "declining the save changed G.DAT"
[[ ! -e $work/game/G.BAK && ! -e $work/game/G.SAV ]] || fail "declining the save wrote a .BAK or .SAV"

# ---- Ctrl-C with unsaved changes, accepted: saved, the old file kept as the backup ------------
start_modified interrupt-yes
keys C-c
wait_for "The database has been modified.  Save to disk? [Y/n]"
answer y 'Save to disk\? \[Y/n\] [yY]'
last_words="Save complete."
expect_exit 130
cmp -s "$work/game/G.DAT" "$work/demo/ORBITEER.DAT" && fail "accepting the save left G.DAT unchanged"
[[ $(head -c 8 "$work/game/G.DAT") == ORBITEER ]] || fail "the saved G.DAT is not a database file"
cmp -s "$work/game/G.BAK" "$work/demo/ORBITEER.DAT" || fail "G.BAK is not the database as it was"
[[ ! -e $work/game/G.SAV ]] || fail "a save on request also wrote G.SAV"
cp "$work/game/G.DAT" "$work/saved.dat"

# ---- A hang-up with unsaved changes: NAME.SAV beside the untouched database -------------------
start_modified hangup
pid=$(program_pid) || fail "no orbiteer process in the pane"
kill -HUP "$pid"
last_words="G.SAV"
expect_exit 129
cmp -s "$work/game/G.DAT" "$work/demo/ORBITEER.DAT" || fail "the hang-up changed G.DAT"
[[ -e $work/game/G.SAV ]] || fail "the hang-up wrote no G.SAV"
[[ $(head -c 8 "$work/game/G.SAV") == ORBITEER ]] || fail "G.SAV is not a database file"
[[ ! -e $work/game/G.BAK ]] || fail "the hang-up made a backup of G.DAT"
# The same changes as the run that saved on request: the same bytes.
cmp -s "$work/game/G.SAV" "$work/saved.dat" ||
    fail "G.SAV differs from the database saved on request after the same changes"

# The saved database opens in the program like any other.
mv "$work/game/G.SAV" "$work/game/R.DAT"
start_run reopen R
wait_for "Loading database: R.DAT"
wait_for "Load complete."
wait_for "Paused.  Press 'Enter' to continue."
[[ $(screen) != *"ERROR"* ]] || fail "the database saved at the hang-up does not load"
keys Enter
wait_for "Top Level Menu:"
answer x 'Your selection\? [xX]'
# The extraction left the dead-end facts out of date, so the load determined them again and
# the database is offered for saving at the exit; declined here.
save_offer_or_end() { has_text "Save to disk? [Y/n]" || [[ -e $run_dir/rc ]]; }
wait_until "the exit or the offer to save" save_offer_or_end
if [[ ! -e $run_dir/rc ]]; then answer n 'Save to disk\? \[Y/n\] [nN]'; fi
expect_exit 0

# ---- A terminal type the system does not know ------------------------------------------------
run_term=bogus start_run bogus
last_words="orbiteer: the terminal type bogus is unknown here;"
expect_exit 3

echo "first_use: passed (${SECONDS}s)"
