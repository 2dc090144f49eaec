#!/usr/bin/env bash
# --follow as a script meets it: the built program follows a capture in a scratch directory
# while this script appends to it as a terminal program would, then ends it with a signal.
# Checks that each screen reaches the database and the log while the follow runs, that a
# signal ends it with exit code 0 and the log whole, and that the next follow of the same file
# grown goes on where the last one stopped.
#   follow.sh /path/to/orbiteer
set -uo pipefail

if [[ $# -ne 1 || ! -x $1 ]]; then
    echo "usage: follow.sh /path/to/orbiteer" >&2
    exit 2
fi
binary=$(realpath "$1")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/orbiteer-follow-XXXXXX")
follower=""
cleanup() {
    [[ -n $follower ]] && kill "$follower" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME=$work/config
cd "$work" || exit 1
cp "$here/CAPTURE.TXT" CAPTURE.TXT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# wait_for FILE TEXT: until the file holds the text (10 seconds at most).
wait_for() {
    local i
    for ((i = 0; i < 200; i++)); do
        grep -qF -- "$2" "$1" 2>/dev/null && return 0
        sleep 0.05
    done
    fail "no '$2' in $1"
    tail -n 5 "$1" >&2
    return 1
}

# start_follow: the follow in the background, its streams in out and err.
start_follow() {
    "$binary" --follow CAPTURE.TXT --create GAME </dev/null >out 2>err &
    follower=$!
}

# stop_follow SIGNAL: ends it and checks its exit code.
stop_follow() {
    kill -s "$1" "$follower"
    wait "$follower"
    local code=$?
    follower=""
    ((code == 0)) || fail "exit code $code after SIG$1, expected 0"
}

# The capture is read, then a screen appended to it is read and saved while the follow runs.
start_follow
wait_for GAME.FLW "ORBITEER follow 1"
printf 'Computer command [TL=00:10:00]:[1] (?=Help)? :\n: \n  20   21\n  21   20\n\n' >>CAPTURE.TXT
wait_for GAME.LOG "Sector processing complete.  2 sectors listed."
wait_for GAME.LOG "(  45)  Saved GAME.DAT."
"$binary" --report nearest sectors 20 GAME >report 2>/dev/null
grep -q "^ *21 " report || fail "sector 21 is not in the saved database"
stop_follow TERM
tail -n 1 out | grep -qF "Following stopped." || fail "the listing does not end with its stop"
tail -n 1 GAME.LOG | grep -qF "Following stopped." || fail "the log does not end with the stop"
grep -qF "New database: GAME.DAT" err || fail "no new database on standard error"
if grep -q $'[\r\033]' out err; then fail "a carriage return or ESC was written"; fi

# The next follow of the file grown goes on at the screen the last one was still reading,
# which it reads again whole, and not before it.
printf 'more\n' >>CAPTURE.TXT
start_follow
wait_for GAME.LOG "(  46)  Saved GAME.DAT."
stop_follow HUP
grep -qF "Going on after line 40, where the last follow of this capture stopped." out ||
    fail "the next follow did not go on where the last one stopped"
grep -qF "(   2)  Found computer interrogation mode." out && fail "the next follow read the capture again"

# A capture that cannot be read: exit code 3 at once.
"$binary" --follow NOPE.TXT GAME </dev/null >out 2>err
code=$?
((code == 3)) || fail "exit code $code for a missing capture, expected 3"
grep -qF "** ERROR ** Unable to open file." err || fail "no message for a missing capture"

if ((failures > 0)); then
    echo "$failures check(s) of --follow failed" >&2
    exit 1
fi
echo "--follow: all checks passed"
