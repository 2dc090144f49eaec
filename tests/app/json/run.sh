#!/usr/bin/env bash
# Every batch report as text and as JSON (--json), on two universes: the small one of
# tests/app/batch/CAPTURE.TXT (one-way warps, back doors, fighters, a way that is not known) and
# one of 1,000 sectors made by capgen (pairs, dead-end tunnels, lanes, unexplored clusters),
# each with the custom reports of write_custom_reports.py, and a third with a dead-end cluster
# and a busted port. For every report the JSON document
# must validate against docs/orbiteer-report.schema.json and hold the facts of the text
# (compare.py); a mistake must give the same exit code and standard error in both forms, and
# nothing on standard output with --json.
#   run.sh /path/to/orbiteer /path/to/capgen
set -uo pipefail

if [[ $# -ne 2 || ! -x $1 || ! -x $2 ]]; then
    echo "usage: run.sh /path/to/orbiteer /path/to/capgen" >&2
    exit 2
fi
binary=$(realpath "$1")
capgen=$(realpath "$2")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/../../.." && pwd)
schema=$source_dir/docs/orbiteer-report.schema.json
work=$(mktemp -d "${TMPDIR:-/tmp}/orbiteer-json-XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config
cd "$work" || exit 1

failures=0
fail() {
    echo "FAIL $*" >&2
    failures=$((failures + 1))
}

cp "$source_dir/tests/app/batch/CAPTURE.TXT" SMALL.TXT
"$capgen" --seed 7 --out LARGE.TXT --sectors 1000 >/dev/null
for db in SMALL LARGE; do
    "$binary" --extract $db.TXT --create $db >/dev/null 2>&1 || fail "$db: the extraction failed"
    python3 "$here/write_custom_reports.py" $db.CUS
done
# The small universe with what neither capture gives: a cluster of two dead ends behind sector
# 40, and a port busted on 03/14/1993 (the date set in sector 2's record, at offset 32).
cp SMALL.DAT EXTRA.DAT
printf ':\n5 40\n40 5 41 42\n41 40\n42 40\n:\n' >CLUSTER.WS
"$binary" --import-warpspec CLUSTER.WS EXTRA >/dev/null 2>&1 || fail "EXTRA: the import failed"
python3 -c '
import struct, sys
with open("EXTRA.DAT", "r+b") as f:
    f.seek(102 + 2 * 40 + 32)
    f.write(struct.pack("<HBB", 1993, 14, 3))
'
cp SMALL.DAT small-before.dat
cp LARGE.DAT large-before.dat

# report DATABASE NAME VALUES...: the report as text and as JSON, compared.
report() {
    local db=$1 name=$2
    shift 2
    local what="$db --report $name $*"
    "$binary" --report "$name" "$@" "$db" </dev/null >text.out 2>text.err
    local text_code=$?
    "$binary" --report "$name" "$@" --json "$db" </dev/null >json.out 2>json.err
    local json_code=$?
    ((text_code == 0)) || fail "$what: exit code $text_code"
    ((json_code == 0)) || fail "$what --json: exit code $json_code"
    # A remark before the report (nowhere to go, nothing found) is on standard error.
    cat text.err text.out >text.all
    python3 "$here/compare.py" "$schema" "$name" text.all json.out >compare.out 2>&1 ||
        fail "$what --json: the JSON does not hold the text's facts:
$(cat compare.out)"
}

for db in SMALL LARGE; do
    report $db summary
    report $db route 1 12
    report $db route 12 1
    report $db route 5 5
    report $db transwarp 1 12
    report $db nearest ports 1
    report $db nearest unexplored 3
    report $db nearest sectors 1
    report $db pairs 1 --trades 1
    report $db pairs 1
    report $db deadends
    report $db clusters 1
    report $db sector 7
    report $db sector 11
    report $db lanes
    report $db unexplored-clusters 1
    report $db unknown-sectors
    report $db class0 5
    report $db busted
    report $db custom 1 1
    report $db custom 2 1
    report $db custom 3 1
done
report EXTRA clusters 1
report EXTRA busted
report EXTRA sector 2
report EXTRA sector 40
report SMALL tunnels 1
report LARGE tunnels 3
report LARGE transwarp 1 500
report LARGE route 1 999
report LARGE sector 302
cmp -s SMALL.DAT small-before.dat || fail "a report changed SMALL.DAT"
cmp -s LARGE.DAT large-before.dat || fail "a report changed LARGE.DAT"

# mistake CODE ARGS...: the same exit code and message with --json, and no document.
mistake() {
    local want=$1
    shift
    "$binary" "$@" </dev/null >text.out 2>text.err
    local text_code=$?
    "$binary" "$@" --json </dev/null >json.out 2>json.err
    local json_code=$?
    ((text_code == want && json_code == want)) ||
        fail "$*: exit codes $text_code and $json_code with --json, expected $want"
    cmp -s text.err json.err || fail "$* --json: another message on standard error"
    [[ ! -s json.out ]] || fail "$* --json: something on standard output"
}
mistake 2 --report route 1 1001 SMALL
mistake 2 --report tunnels 9 SMALL
mistake 2 --report custom 4 1 SMALL
mistake 3 --report summary MISSING
rm LARGE.CUS
mistake 3 --report custom 1 1 LARGE
mistake 2 --report bogus SMALL
# A document that cannot be written is no success.
"$binary" --report summary --json SMALL </dev/null >/dev/full 2>json.err
(($? == 3)) || fail "--json to a full disk did not end with exit code 3"
grep -q "could not be written to standard output" json.err || fail "--json to a full disk: no message"
# --json goes with the reports only.
"$binary" --export-twx X.TWX --json SMALL </dev/null >/dev/null 2>json.err
(($? == 2)) || fail "--json with --export-twx was not refused"
[[ ! -e X.TWX ]] || fail "--json with --export-twx wrote the file"

if ((failures > 0)); then
    echo "$failures JSON case(s) failed" >&2
    exit 1
fi
echo "every report agrees with its JSON"
