#!/usr/bin/env bash
# A long capture through the extraction: a generated capture of at least 2 GiB and 50 million
# lines, extracted by the extract command's own code (orbiteer_long_capture_bench: extract_capture()
# into a new database, the status listing into a log file and a console that writes nothing),
# measured with `/usr/bin/time -v` beside `wc -l` on the same file. A capture of about 100 MB
# goes through the same steps first, so the two memory figures stand side by side.
#
# Bounded memory: the capture is never held whole. The line source reads the file one block of
# 1 MB at a time and hands out pieces of at most 128 characters; the extraction keeps the current
# piece, the database (a fixed size, whatever the capture holds) and the log's file buffer. Its
# peak resident set size is therefore the same few MB for 100 MB and for 2 GB: the table shows
# both, and the run fails when the 2 GB figure exceeds the 100 MB one by more than 2 MB. One run
# (seed 1): 100.8 MB, 4168510 lines: peak RSS 4460 kB; 2163.7 MB, 89495998 lines: 4308 kB (3.3 MB
# of each is the program with its database before the extraction starts).
#
# Line numbers: the status listing numbers each message with the capture line it was found on,
# counted from 1, and ends with "(<n>)  END OF FILE", where n is the number of the line after the
# last complete one: `wc -l` + 1 (a last line without its line end is numbered `wc -l` + 1 too,
# and the listing ends on it). The run checks n, and compares the line numbers of every game
# status, Stardock, interrogation, and deployed fighter and mine scan the listing reports with
# `grep -n` on the capture, showing the last few of them (the end of the file is where a count
# that wraps or overflows would show).
#
#   bench/run_long_capture.sh [--dir DIR] [--keep] [--seed S] [--mb N] [--lines N]
#                             [--small-mb N] [--crlf] [--modern]
#
#   --dir DIR      where the scratch directory goes (default: $TMPDIR or /tmp)
#   --keep         keep the scratch directory with the captures and logs
#   --seed S       the universe of the generated captures (default 1)
#   --mb N         least size of the long capture in MB of 10^6 bytes (default 2148: over 2 GiB)
#   --lines N      least number of lines of the long capture (default 50000000)
#   --small-mb N   size of the first capture (default 100; 0 leaves it out)
#   --crlf         captures with "\r\n" line ends, as DOS terminal programs wrote them
#   --modern       raw captures of today's layout (capgen --modern: colour codes, chat that
#                  quotes screen titles, listings of the known sectors); the line numbers are
#                  then checked for the screens no chat line quotes (the Stardock and the end of
#                  interrogation mode) beside the END OF FILE line. --mb 4400 takes the long
#                  capture past 2^32 bytes.#
# Elapsed times and peak RSS are /usr/bin/time's (elapsed in hundredths of a second); each
# command runs once with the capture already in the page cache (it was just written, and `wc -l`
# reads it once before the timed runs). Builds with the release preset into build/release, or,
# when BUILD_DIR is set, an optimised build of its own there. Not a test: a benchmark that stops
# with exit code 1 when a check fails.
set -euo pipefail
cd "$(dirname "$0")/.."

base="${TMPDIR:-/tmp}"
keep=0
seed=1
mb=2148
min_lines=50000000
small_mb=100
crlf=""
usage() {
    echo "usage: bench/run_long_capture.sh [--dir DIR] [--keep] [--seed S] [--mb N] [--lines N] [--small-mb N] [--crlf | --modern]" >&2
    exit 2
}
while [ $# -gt 0 ]; do
    case "$1" in
        --dir) [ $# -ge 2 ] || usage; base="$2"; shift 2 ;;
        --keep) keep=1; shift ;;
        --seed) [ $# -ge 2 ] || usage; seed="$2"; shift 2 ;;
        --mb) [ $# -ge 2 ] || usage; mb="$2"; shift 2 ;;
        --lines) [ $# -ge 2 ] || usage; min_lines="$2"; shift 2 ;;
        --small-mb) [ $# -ge 2 ] || usage; small_mb="$2"; shift 2 ;;
        --crlf) crlf="--crlf"; shift ;;
        --modern) crlf="--modern"; shift ;;
        *) usage ;;
    esac
done
for n in "$seed" "$mb" "$min_lines" "$small_mb"; do
    case "$n" in '' | *[!0-9]*) usage ;; esac
done

# The programs: capgen and the one-extraction bench.
if [ -n "${BUILD_DIR:-}" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBITEER_TESTS=OFF >/dev/null
    bin="$BUILD_DIR"
    cmake --build "$bin" --target capgen orbiteer_long_capture_bench >/dev/null
else
    cmake --preset release >/dev/null
    bin=build/release
    cmake --build --preset release --target capgen orbiteer_long_capture_bench >/dev/null
fi
bin="$(cd "$bin" && pwd)"

# GNU time for the elapsed time and the peak resident set size.
if [ ! -x /usr/bin/time ]; then
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
        echo "Installing GNU time (package time)..."
        apt-get install -y time >/dev/null || { apt-get update >/dev/null && apt-get install -y time >/dev/null; }
    fi
    [ -x /usr/bin/time ] || { echo "run_long_capture: /usr/bin/time is missing: install the package time" >&2; exit 1; }
fi

mkdir -p "$base"
work="$(mktemp -d "$base/orbiteer-long-XXXXXX")"
cleanup() {
    if [ "$keep" = 1 ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

# The size of one set of listings and scans, from twenty (the noise between them varies).
"$bin/capgen" --seed "$seed" --out "$work/SAMPLE.TXT" --repeat 20 $crlf >/dev/null
sample_bytes=$(stat -c %s "$work/SAMPLE.TXT")
sample_lines=$(wc -l <"$work/SAMPLE.TXT")
rm -f "$work/SAMPLE.TXT"
# Sets for at least `want_bytes` bytes and `want_lines` lines, 1% over.
sets_for() {
    awk -v b="$1" -v l="$2" -v sb="$sample_bytes" -v sl="$sample_lines" 'BEGIN {
        s = b / (sb / 20); t = l / (sl / 20); if (t > s) s = t
        printf "%d\n", s * 1.01 + 1 }'
}
big_sets=$(sets_for $((mb * 1000000)) "$min_lines")
small_sets=0
[ "$small_mb" -gt 0 ] && small_sets=$(sets_for $((small_mb * 1000000)) 0)

# Room for both captures, their logs (under 2% of a capture) and a margin of 256 MB.
need_kb=$(awk -v s=$((big_sets + small_sets)) -v sb="$sample_bytes" \
    'BEGIN { printf "%d\n", s * sb / 20 * 1.03 / 1024 + 262144 }')
free_kb=$(df -Pk "$work" | awk 'NR == 2 { print $4 }')
if [ "$free_kb" -lt "$need_kb" ]; then
    echo "run_long_capture: not enough free disk in $base: $((free_kb / 1024)) MB free," \
        "$((need_kb / 1024)) MB needed for the captures and their logs." >&2
    echo "Free some space, or give another place with --dir DIR." >&2
    exit 1
fi

failed=0
fail() {
    echo "  FAILED: $*"
    failed=1
}

# GNU time's elapsed "h:mm:ss" or "m:ss.cc" in seconds.
elapsed_of() {
    sed -n 's/^\s*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$1" |
        awk -F: '{ s = 0; for (i = 1; i <= NF; ++i) s = s * 60 + $i; printf "%.2f\n", s }'
}
rss_of() { sed -n 's/^\s*Maximum resident set size (kbytes): //p' "$1"; }

# What the listing reports beside the capture line that starts it: the listing's text, then
# the text on the capture line (fixed strings).
KINDS=(
    "  Found game configuration and status.|Game Configuration and Status"
    "    Stardock is in sector | The StarDock "
    "  Found computer interrogation mode.|Computer command (?=Help) ? :"
    "    End of computer interrogation mode.|: ENDINTERROG"
    "  Found deployed fighter scan.|Deployed  Fighter  Scan"
    "  Found deployed mine scan.|Deployed  Mine  Scan"
)
# Chat in today's layout quotes the screen titles: only the lines no chat line holds.
if [ "$crlf" = --modern ]; then
    KINDS=(
        "    Stardock is in sector | The StarDock "
        "    End of computer interrogation mode.|: ENDINTERROG"
    )
fi

# Checks the line numbers of the listing in log against the capture with lines lines.
check_lines() {
    local capture="$1" log="$2" lines="$3" label="$4"
    local eof
    eof=$(sed -n 's/^( *\([0-9]*\))  END OF FILE$/\1/p' "$log" | tail -n 1)
    if [ -z "$eof" ]; then
        fail "$label: the listing has no END OF FILE line"
    elif [ "$eof" != $((lines + 1)) ]; then
        fail "$label: END OF FILE at line $eof, wc -l + 1 is $((lines + 1))"
    else
        echo "  END OF FILE at ($eof) = wc -l + 1"
    fi
    if grep -q -e "Extraction stopped by ESC" -e "An error occurred while reading" "$log"; then
        fail "$label: the extraction stopped before the end: $(grep -m1 -e 'stopped by ESC' -e 'error occurred while reading' "$log")"
    fi
    # One pass over the capture for every marker, then each kind from the hits.
    local patterns=() kind
    for kind in "${KINDS[@]}"; do patterns+=(-e "${kind#*|}"); done
    LC_ALL=C grep -n -F "${patterns[@]}" "$capture" >"$work/hits" || true
    for kind in "${KINDS[@]}"; do
        local said="${kind%%|*}" marker="${kind#*|}"
        local name="${said#"${said%%[! ]*}"}"
        LC_ALL=C grep -F -- "$said" "$log" | sed 's/^( *\([0-9]*\)).*/\1/' >"$work/from_log" || true
        LC_ALL=C grep -F -- "$marker" "$work/hits" | cut -d: -f1 >"$work/from_grep" || true
        local count last_log last_grep
        count=$(wc -l <"$work/from_log")
        last_log=$(tail -n 3 "$work/from_log" | paste -sd' ')
        last_grep=$(tail -n 3 "$work/from_grep" | paste -sd' ')
        if cmp -s "$work/from_log" "$work/from_grep"; then
            printf '  %-38s %7d  last at %s, grep -n the same\n' "$name" "$count" "$last_log"
        else
            fail "$label: \"$name\" $count times, last at $last_log; grep -n \"$marker\"" \
                "$(wc -l <"$work/from_grep") times, last at $last_grep" \
                "(first difference: $(diff "$work/from_log" "$work/from_grep" | sed -n 2p))"
        fi
    done
}

ROWS=()
# Generates a capture of the given sets, times wc -l and the extraction on it, checks the listing.
run_one() {
    local label="$1" sets="$2" capture="$work/$3"
    echo "== $label: $sets sets of listings and scans (capgen --seed $seed --repeat $sets${crlf:+ $crlf})"
    "$bin/capgen" --seed "$seed" --out "$capture" --repeat "$sets" $crlf >/dev/null
    local bytes lines
    bytes=$(stat -c %s "$capture")
    wc -l <"$capture" >/dev/null  # the capture into the page cache, if it fell out
    /usr/bin/time -v -o "$work/wc.time" wc -l <"$capture" >"$work/wc.out"
    lines=$(cat "$work/wc.out")
    local log="$work/${3%.TXT}.LOG"
    /usr/bin/time -v -o "$work/extract.time" \
        "$bin/orbiteer_long_capture_bench" --capture "$capture" --log "$log" >"$work/extract.out"
    local start_kb
    start_kb=$(sed -n 's/^rss before extraction \([0-9]*\) kB$/\1/p' "$work/extract.out")
    ROWS+=("$(printf '%s %s %s %s %s %s %s %s' "$label" "$bytes" "$lines" \
        "$(elapsed_of "$work/extract.time")" "$(elapsed_of "$work/wc.time")" \
        "$(rss_of "$work/extract.time")" "$start_kb" "$(rss_of "$work/wc.time")")")
    echo "  $(wc -l <"$log") lines of status listing in the log"
    check_lines "$capture" "$log" "$lines" "$label"
    [ "$keep" = 1 ] || rm -f "$capture"
}

if [ "$small_sets" -gt 0 ]; then run_one "${small_mb}MB" "$small_sets" SMALL.TXT; fi
run_one "long" "$big_sets" LONG.TXT

big_row="${ROWS[${#ROWS[@]}-1]}"
read -r _ big_bytes big_lines _ <<<"$big_row"
[ "$big_bytes" -ge $((mb * 1000000)) ] || fail "the long capture has $big_bytes bytes, less than $mb MB"
[ "$big_lines" -ge "$min_lines" ] || fail "the long capture has $big_lines lines, less than $min_lines"

echo
printf '%-8s %10s %11s %10s %8s %8s %8s %7s %10s %10s %10s\n' capture "size MB" lines \
    "extract s" "MB/s" "wc -l s" "MB/s" ratio "max RSS" "at start" "wc RSS"
for row in "${ROWS[@]}"; do
    read -r label bytes lines ext wc rss start wcrss <<<"$row"
    awk -v label="$label" -v b="$bytes" -v l="$lines" -v e="$ext" -v w="$wc" -v r="$rss" \
        -v s="$start" -v wr="$wcrss" 'BEGIN {
        mbs = b / 1e6
        rate = e > 0 ? sprintf("%8.0f", mbs / e) : "       -"
        wrate = w > 0 ? sprintf("%8.0f", mbs / w) : "       -"
        ratio = w > 0 ? sprintf("%7.1f", e / w) : "      -"
        printf "%-8s %10.1f %11d %10.2f %s %8.2f %s %s %7d kB %7d kB %7d kB\n",
            label, mbs, l, e, rate, w, wrate, ratio, r, s, wr }'
done
echo "(max RSS: peak of the extraction's process; at start: with its database allocated, before the extraction)"

if [ "${#ROWS[@]}" -gt 1 ]; then
    read -r _ _ _ _ _ small_rss _ <<<"${ROWS[0]}"
    read -r _ _ _ _ _ big_rss _ <<<"$big_row"
    growth=$((big_rss - small_rss))
    if [ "$growth" -gt 2048 ]; then
        fail "the peak RSS grew by $growth kB from the ${small_mb} MB capture to the long one"
    else
        echo "bounded memory: the peak RSS of the long capture is within 2 MB of the ${small_mb} MB one ($growth kB)"
    fi
fi
if [ "$failed" != 0 ]; then
    echo "run_long_capture: a check failed (see FAILED above)" >&2
    exit 1
fi
echo "all line numbers checked"
