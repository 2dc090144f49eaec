#!/usr/bin/env bash
# Writes the seed corpora of fuzz/corpus/ anew: pieces of capture files (the demo capture, two
# generated ones and lines of the extraction tests), each holding one kind of game screen; the
# databases and configurations that build/fuzz/fuzz/fuzz_seeds writes with the program's own
# code. Needs the release build (capgen) and the fuzz build (fuzz_seeds): `make build-release
# build-fuzz` first. The seeds are small on purpose: the fuzzer grows its own corpus from them.
set -euo pipefail
cd "$(dirname "$0")/.."

CAPGEN=build/release/capgen
SEEDS=build/fuzz/fuzz/fuzz_seeds
for tool in "$CAPGEN" "$SEEDS"; do
    [ -x "$tool" ] || { echo "make_seeds.sh: $tool is missing: run make build-release build-fuzz" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$CAPGEN" --seed 3 --out "$work/generated3.txt" >/dev/null
"$CAPGEN" --seed 11 --out "$work/generated11.txt" --crlf >/dev/null
"$CAPGEN" --seed 7 --out "$work/todays7.txt" --modern >/dev/null
demo=demo/CAPTURE.TXT

capture=fuzz/corpus/fuzz_capture
database=fuzz/corpus/fuzz_database
config=fuzz/corpus/fuzz_config
rm -rf "$capture" "$database" "$config"
mkdir -p "$capture" "$database" "$config"

# The lines of FILE from the Nth line matching START (counted from 1) through the first line
# after it matching END. With CUT, an interrogation listing is cut down to the records of the
# first and the last few sectors, so that it still reaches sector 1000.
section() {
    local file=$1 start=$2 n=$3 end=$4 cut=${5:-}
    awk -v start="$start" -v n="$n" -v end="$end" -v cut="$cut" '
        !on && $0 ~ start { if (++seen == n) { on = 1; print; next } }
        on {
            line = $0; sub(/\r$/, "", line)
            if (cut && line !~ / > / && match(line, /^ *[0-9]+/)) {
                sector = substr(line, RSTART, RLENGTH) + 0
                if (sector > 12 && sector < 995) next
            }
            print
            if (line ~ end) exit
        }
    ' "$file"
}

piece() { cat > "$capture/$1"; }

# The demo capture: its screens one by one, and its first lines as they come.
section $demo 'Sectors you have marked to Avoid>' 1 'No Sectors' | piece demo-avoids-none.txt
section $demo 'Game Configuration and Status' 1 '^Command \[TL' | piece demo-status.txt
section $demo 'Sectors you have marked to Avoid>' 2 '^Command \[TL' | piece demo-avoids.txt
section $demo 'Deployed  Fighter  Scan' 1 ' Total$' | piece demo-fighters.txt
section $demo 'Deployed  Mine  Scan' 1 ' Total$' | piece demo-mines.txt
section $demo 'Computer command' 1 'ENDINTERROG' cut | piece demo-sector-listing.txt
section $demo 'Computer command' 2 'ENDINTERROG' cut | piece demo-port-listing.txt
head -n 40 $demo | piece demo-start.txt

# A generated capture: "<List Avoided Sectors>", an unregistered game, both listings in one
# interrogation with course plots and ": Invalid interrogation mode" between them.
g=$work/generated3.txt
section "$g" '<List Avoided Sectors>' 1 'No Sectors' | piece generated-list-avoided-none.txt
section "$g" 'Deployed  Mine  Scan' 1 ' Total$' | piece generated-mines.txt
section "$g" 'Game Configuration and Status' 1 '^Command \[TL' | piece generated-status.txt
section "$g" 'Computer command' 1 'ENDINTERROG' cut | piece generated-listings.txt
section "$g" 'Sectors you have marked to Avoid>' 1 '^Command \[TL' | piece generated-avoids.txt
section "$g" 'Deployed  Fighter  Scan' 1 ' Total$' | piece generated-fighters.txt
# One with DOS line ends.
head -n 60 "$work/generated11.txt" | piece generated-crlf-start.txt
section "$work/generated11.txt" 'Computer command' 1 'ENDINTERROG' cut | head -c 4000 | piece generated-crlf-listing-cut.txt

# A raw capture of today's layout: colour codes, today's computer prompt, listings of the
# known sectors, chat inside listings and scans, scans in any order with abbreviated counts.
t=$work/todays7.txt
head -n 60 "$t" | piece todays-start.txt
section "$t" 'Deployed  Fighter  Scan' 1 ' Total' | piece todays-fighters.txt
section "$t" 'Deployed  Mine  Scan' 1 ' Total' | piece todays-mines.txt
section "$t" 'Game Configuration and Status' 1 '^Command \[TL' | piece todays-status.txt
section "$t" 'Computer command ' 1 'ENDINTERROG' | head -c 6000 | piece todays-listing-start.txt
section "$t" 'Sectors you have marked|<List Avoided' 2 '^Command \[TL' | head -c 3000 | piece todays-avoids.txt
printf 'Computer command [TL=00:00:00]:[1] (?=Help)? ^\r\n: \r\n\033[1;36m   2\033[0;32m    7    9\r\033[0m\n%s\r\n   7    2\r\n\r\n: \r\n   2 - 2520 100%%   1230  50%% -  800  20%%\r\n  45 - 2520 100%%    850 \r\n\r\n: ENDINTERROG\r\n' \
    'R Kestrel Deployed  Fighter  Scan' | piece test-todays-listings.txt
printf '\033[2J\033[H                 Deployed  Fighter  Scan\r\n\r\n    900         12T    Personal         Toll\r\nIncoming transmission from Marlo on channel 7:\r\n  Deployed  Mine  Scan\r\n      9         250    Corp             Defensive\r\n    400          2M    Personal         Offensive\r\n                 2M Total \r\nCommand? \r\033[K\rF Orr hi\r\n\032x\r\n\032\r\n' \
    | piece test-todays-scan.txt

# Lines of the extraction tests.
printf '%s\n' 'Command [TL=00:00:00]:[12] (?=Help)? V' \
    '                  Game Configuration and Status' '' \
    'Galactic Traders Ver# 1.03 by the Makers' \
    ' This is a registered copy of the game.' \
    ' This game has been running for 30 days.' \
    ' The StarDock is located in sector 345.' \
    'Stats for 10:00:00 PM Fri Nov 25, 2017' \
    '10 planets exist in the universe, 50% have citadels.' \
    'Command [TL=00:00:00]:[345] (?=Help)? ' | piece test-status.txt
printf '%s\n' 'Command [TL=00:00:00]:[100] (?=Help)? G' \
    '                       Deployed  Fighter  Scan' '' \
    ' Sector    Fighters    Personal/Corp   Mode' \
    ' ==========================================' \
    '     5        1,234  Personal         Defensive' \
    '    10           50  Corp             Offensive' \
    '    20          100  Personal         Charge' \
    '    30            7  Personal         Quasar' \
    '                 1,391 Total' | piece test-fighters.txt
printf '%s\n' 'Computer command (?=Help) ? : ^' '1 2' '2 3' '3 0 8' '4 12 0 14' \
    ': Invalid interrogation mode' '1 12 1001 14' '1 65537 3' '1 2' '' ': ENDINTERROG' \
    | piece test-sector-records.txt
printf '%s\n' 'Computer command (?=Help) ? : ^' \
    '   1 -   100  10% -   101  11% -   102  12%' '   2' '   3 x' \
    '   1    8176  44%    8959  42 -  4453  42%' ': ENDINTERROG' | piece test-port-records.txt
printf '%s\n' 'Command [TL=00:00:00]:[1] (?=Help)? : V' 'Sectors you have marked to Avoid>' '' \
    ' 7 50 200 1000' '<List Avoided Sectors>' '' '' '' '3 2' | piece test-avoids.txt

# Inputs the target once failed on: a port record that ends with the file where its second
# product's filler should stand.
printf ':\n1%% 852%%%%  252%%' | piece found-port-record-at-file-end.txt

"$SEEDS" "$demo" "$g" "$database" "$config"
du -sh fuzz/corpus
