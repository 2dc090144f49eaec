#!/usr/bin/env bash
# The batch commands as a script meets them: the built program run as a process in a scratch
# directory, with standard input from /dev/null and no terminal, on a small universe extracted
# from CAPTURE.TXT beside this script (twelve sectors: a one-way warp 7 -> 9 that makes 9 a back
# door and leaves no way back from 12, two dead ends, six ports, fighters in sector 11). Every
# case compares standard output, standard error and the exit code with the texts approved in
# expected/ (the scratch directory is written WORK in them); some cases also check files.
#   run.sh /path/to/orbiteer            runs the cases
#   run.sh /path/to/orbiteer --update   writes the texts of expected/ anew, for review in git diff
set -uo pipefail

if [[ $# -lt 1 || $# -gt 2 || ! -x $1 || ($# -eq 2 && $2 != --update) ]]; then
    echo "usage: run.sh /path/to/orbiteer [--update]" >&2
    exit 2
fi
binary=$(realpath "$1")
update=${2:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
expected=$here/expected
work=$(mktemp -d "${TMPDIR:-/tmp}/orbiteer-batch-XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$here/CAPTURE.TXT" "$work/CAPTURE.TXT"
# A configuration directory of the test's own: the user's settings play no part.
export XDG_CONFIG_HOME=$work/config
cd "$work" || exit 1

failures=0
fail() {
    echo "FAIL $case_name: $*" >&2
    failures=$((failures + 1))
}

# run NAME CODE ARGS...: runs the program and compares its streams and exit code.
run() {
    case_name=$1
    local want_code=$2
    shift 2
    "$binary" "$@" </dev/null >"$work/out" 2>"$work/err"
    local code=$?
    sed -i "s|$work|WORK|g" "$work/err" "$work/out"
    if [[ -n $update ]]; then
        cp "$work/out" "$expected/$case_name.out"
        cp "$work/err" "$expected/$case_name.err"
    fi
    ((code == want_code)) || fail "exit code $code, expected $want_code"
    diff -u "$expected/$case_name.out" "$work/out" >&2 || fail "standard output differs"
    diff -u "$expected/$case_name.err" "$work/err" >&2 || fail "standard error differs"
    # Plain text: no carriage return and no escape sequence on either stream.
    if grep -q $'[\r\033]' "$work/out" "$work/err"; then fail "a carriage return or ESC was written"; fi
}

mkdir -p "$expected"

# ---- Extraction ------------------------------------------------------------------------------
run extract_without_database 3 --extract CAPTURE.TXT GAME
[[ ! -e GAME.DAT ]] || fail "a database was made without --create"

run extract_new_database 0 --extract CAPTURE.TXT --create GAME
[[ -f GAME.DAT && ! -e GAME.BAK ]] || fail "GAME.DAT without GAME.BAK expected"
grep -q "FUNCTION:  Extract data from a capture file" GAME.LOG || fail "no log header in GAME.LOG"
grep -q "END OF FILE" GAME.LOG || fail "the listing is not in GAME.LOG"

# The capture found whatever the case of its name; the first save of the run keeps a backup.
run extract_again 0 --extract capture.txt GAME
[[ -f GAME.BAK ]] || fail "no GAME.BAK after the second extraction"

run extract_missing_capture 3 --extract NOPE.TXT GAME

# ---- Reports ---------------------------------------------------------------------------------
cp GAME.DAT before.dat
run report_summary 0 --report summary GAME
run report_route 0 --report route 1 12 GAME
run report_route_without_way 0 --report route 12 1 GAME
run report_route_to_itself 0 --report route 5 5 GAME
run report_transwarp 0 --report transwarp 1 12 GAME
run report_nearest_ports 0 --report nearest ports 1 GAME
run report_nearest_none_found 0 --report nearest unknown-ports 1 GAME
run report_pairs_all_trades 0 --report pairs 1 --trades 1 GAME
run report_pairs 0 GAME --report pairs 1
run report_after_options_end 0 --report summary -- GAME
run report_deadends 0 --report deadends GAME
run report_tunnels 0 --report tunnels 3 GAME
run report_clusters 0 --report clusters 1 GAME
run report_sector 0 --report sector 7 GAME
run report_lanes 0 --report lanes GAME
run report_unexplored_clusters 0 --report unexplored-clusters 1 GAME
run report_unknown_sectors 0 --report unknown-sectors GAME
run report_class0 0 --report class0 5 GAME
run report_busted 0 --report busted GAME
# A custom report is one of NAME.CUS beside the database, by its slot.
run report_custom_without_file 3 --report custom 1 1 GAME
python3 "$here/../json/write_custom_reports.py" GAME.CUS
run report_custom_ports 0 --report custom 1 1 GAME
run report_custom_pairs 0 --report custom 2 1 GAME
run report_custom_unused_slot 2 --report custom 4 1 GAME
rm GAME.CUS
cmp -s GAME.DAT before.dat || fail "a report changed the database"
# A report that cannot be written is no success.
case_name=report_to_full_disk
"$binary" --report summary GAME </dev/null >/dev/full 2>"$work/err"
code=$?
((code == 3)) || fail "exit code $code, expected 3"
grep -q "could not be written to standard output" "$work/err" || fail "no message on standard error"
[[ ! -e GAME.RPT ]] || fail "a report file was written"

# ---- Mistakes --------------------------------------------------------------------------------
run sector_out_of_range 2 --report route 1 1001 GAME
# A database of another size: its file is of version 2.0, its sectors end at its own last one,
# and it never shrinks below a sector it knows.
run create_sized 0 --extract CAPTURE.TXT --create --sectors 300 SIZED
[[ $(head -c 16 SIZED.DAT | tail -c 4 | od -An -tx1 | tr -d ' ') == 00000040 ]] ||
    fail "SIZED.DAT is not of version 2.0"
run sized_sector_out_of_range 2 --report route 1 301 SIZED
printf ':\n200 250\n250 200\n:\n' >FAR.WS
run sized_far_warp 0 --import-warpspec FAR.WS SIZED
cp SIZED.DAT before.dat
run sized_shrink_refused 2 --extract CAPTURE.TXT --sectors 200 SIZED
cmp -s SIZED.DAT before.dat || fail "a refused size changed the database"
run sized_grown 0 --import-warpspec FAR.WS --sectors 5000 SIZED
(($(stat -c %s SIZED.DAT) == 102 + 5001 * 40 + 4)) || fail "SIZED.DAT does not hold 5000 sectors"
run sized_route 0 --report route 200 250 SIZED
run unknown_report 2 --report bogus GAME
run no_database_named 2 --report summary
run two_commands 2 --report summary --extract CAPTURE.TXT GAME
run create_with_report 2 --report summary --create GAME
run missing_database 3 --report summary MISSING
[[ ! -e MISSING.DAT ]] || fail "a report made a database"
run tunnels_too_deep 2 --report tunnels 9 GAME
printf 'not a database at all' >BROKEN.DAT
run refused_database 3 --report summary BROKEN

# A log that cannot be written is said on standard error, not in the listing.
cp GAME.DAT LOGGED.DAT
mkdir LOGGED.LOG
run extract_log_not_written 0 --extract CAPTURE.TXT LOGGED
rmdir LOGGED.LOG

# ---- Exchange ---------------------------------------------------------------------------------
run export_warp_list 0 --export-warpspec game.ws GAME
run export_twx 0 --export-twx game.twx GAME
run import_twx_new 0 --import-twx GAME.TWX --create COPY
run export_copy 0 --export-warpspec copy.ws COPY
cmp -s GAME.WS COPY.WS || fail "the warps did not come through the TWX export and import whole"
run import_warp_list 0 --import-warpspec GAME.WS COPY
cp COPY.DAT before.dat
run import_refused 3 --import-twx CAPTURE.TXT COPY
cmp -s COPY.DAT before.dat || fail "a refused import changed the database"
# A list of another game: its warps contradict the database's in every sector both know.
ring() {
    echo ":"
    for ((i = 1; i <= 30; i++)); do echo "$i $(((i + $1 - 1) % 30 + 1))"; done
    echo ":"
}
ring 1 >RING.WS
ring 2 >OTHER.WS
run import_ring 0 --import-warpspec RING.WS --create RING
cp RING.DAT before.dat
run import_contradicting 3 --import-warpspec OTHER.WS RING
cmp -s RING.DAT before.dat || fail "a contradicting import changed the database"
run import_contradicting_forced 0 --import-warpspec OTHER.WS --force RING
run force_without_import 2 --export-twx X.TWX --force RING

# The SQLite copy: a file of SQLite's own format in place of an old one, nothing left beside it;
# a file that cannot be written, or the database's own, is refused and leaves the old one.
printf 'an old copy' >GAME.SQLITE
run export_sqlite 0 --export-sqlite game.sqlite GAME
[[ $(head -c 15 GAME.SQLITE) == "SQLite format 3" ]] || fail "GAME.SQLITE is no SQLite file"
[[ -z $(find . -maxdepth 1 -name '.GAME.SQLITE.*') ]] || fail "a temporary was left beside GAME.SQLITE"
cp GAME.SQLITE before.sqlite
cp GAME.DAT before.dat
run export_sqlite_nowhere 3 --export-sqlite NO/SUCH/GAME.SQLITE GAME
run export_sqlite_own_database 3 --export-sqlite game.dat GAME
cmp -s GAME.DAT before.dat || fail "the export over the database changed it"
# A disk that fills up while the copy is written (a limit of 16 KB on the size of a file).
case_name=export_sqlite_disk_full
(trap '' XFSZ && ulimit -f 16 && exec "$binary" --export-sqlite game.sqlite GAME) </dev/null \
    >"$work/out" 2>"$work/err"
code=$?
((code == 3)) || fail "exit code $code, expected 3"
grep -qx "\*\* ERROR \*\* Unable to write GAME.SQLITE." "$work/err" || fail "no message: $(cat "$work/err")"
cmp -s GAME.SQLITE before.sqlite || fail "a failed export changed the old copy"
[[ -z $(find . -maxdepth 1 -name '.GAME.SQLITE.*') ]] || fail "a temporary was left beside GAME.SQLITE"

# ---- Two programs on one database, and the stop signals ------------------------------------
# A long extraction holds the lock of GAME.DAT while it runs: the capture above, then lines of
# nothing for a few seconds of reading. Background jobs keep their signals (job control).
{ cat CAPTURE.TXT; yes "nothing of the game here" | head -n 4000000; } >LONG.TXT
set -m
# start_long: starts the long extraction into GAME and waits until it holds the lock (its
# process number in GAME.LCK).
start_long() {
    "$binary" --extract LONG.TXT GAME </dev/null >"$work/long.out" 2>"$work/long.err" &
    long=$!
    for _ in $(seq 500); do
        [[ $(cat GAME.LCK 2>/dev/null) == "$long" ]] && return 0
        sleep 0.01
    done
    fail "the extraction did not take the lock"
}

case_name=second_program_refused
cp GAME.DAT before.dat
start_long
"$binary" --import-twx GAME.TWX GAME </dev/null >"$work/out" 2>"$work/err"
code=$?
((code == 3)) || fail "exit code $code, expected 3"
grep -qF "** ERROR ** The database GAME.DAT is in use by another program (process $long)." \
    "$work/err" || fail "the refusal does not name the file and the holder: $(cat "$work/err")"
grep -q "Save complete" "$work/err" && fail "the refused program saved"
# A report only reads the saved file and needs no lock.
"$binary" --report summary GAME </dev/null >"$work/out" 2>"$work/err" || fail "a report was refused"

# A stop signal ends the extraction at its next line: what was read is saved, the log is whole.
for stop in TERM:143 INT:130 HUP:129; do
    case_name=extract_stopped_by_SIG${stop%:*}
    [[ $case_name == *TERM ]] || start_long
    kill -s "${stop%:*}" "$long"
    wait "$long"
    code=$?
    ((code == ${stop#*:})) || fail "exit code $code, expected ${stop#*:}"
    grep -q "Extraction stopped by ESC." "$work/long.out" || fail "the listing was not stopped"
    grep -q "END OF FILE" "$work/long.out" && fail "the whole capture was read"
    grep -q "Save complete." "$work/long.err" || fail "what was read was not saved"
    grep -qx "orbiteer: stopped by SIG${stop%:*}" "$work/long.err" || fail "no word of the stop"
    [[ $(tail -c 1 GAME.LOG) == "" && $(tail -n 1 GAME.LOG) == *"Extraction stopped by ESC." ]] ||
        fail "the log does not end whole with the stop"
    "$binary" --report summary GAME </dev/null >"$work/out" 2>/dev/null
    grep -q "Explored:  12 " "$work/out" || fail "the saved database lacks the sectors read"
done

# A lock of a killed program does not block, and the database is the old one, whole.
case_name=killed_holder
start_long
kill -s KILL "$long"
wait "$long" 2>/dev/null
run import_after_killed_holder 0 --import-twx GAME.TWX GAME

set +m
rm -f LONG.TXT

((failures == 0)) || { echo "$failures batch case(s) failed" >&2; exit 1; }
echo "all batch cases passed"
