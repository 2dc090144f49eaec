#!/usr/bin/env bash
# The reports as text and as JSON (--json), side by side: the program run on a generated
# universe of 5,000 sectors (capgen --sectors 5000, extracted once) for a few reports, each
# the best of several runs of the whole process, its output to /dev/null. The ratio is the
# JSON's time over the text's: 1.00 or less means the JSON is no slower.
#   bench/run_json_bench.sh [--runs R] [--sectors N] [--seed S]
# Builds with the release preset into build/release.
set -euo pipefail
runs=7
sectors=5000
seed=11
while (($# > 0)); do
    case $1 in
    --runs) runs=$2; shift 2 ;;
    --sectors) sectors=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    *) echo "usage: run_json_bench.sh [--runs R] [--sectors N] [--seed S]" >&2; exit 2 ;;
    esac
done
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target orbiteer capgen >/dev/null
binary=$PWD/build/release/orbiteer
capgen=$PWD/build/release/capgen
work=$(mktemp -d "${TMPDIR:-/tmp}/orbiteer-json-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config
cd "$work"
"$capgen" --seed "$seed" --out CAPTURE.TXT --sectors "$sectors" >/dev/null
"$binary" --extract CAPTURE.TXT --create --sectors "$sectors" GAME >/dev/null 2>&1
python3 "$OLDPWD/tests/app/json/write_custom_reports.py" GAME.CUS

# best_ms ARGS...: the fastest of the runs, in milliseconds.
best_ms() {
    local best=
    for ((i = 0; i < runs; ++i)); do
        local start end
        start=$(date +%s%N)
        "$binary" "$@" GAME </dev/null >/dev/null 2>&1
        end=$(date +%s%N)
        local ms=$(((end - start) / 1000))
        [[ -z $best || $ms -lt $best ]] && best=$ms
    done
    printf '%d.%03d' $((best / 1000)) $((best % 1000))
}

printf 'Universe of %s sectors, best of %s runs of the program\n\n' "$sectors" "$runs"
printf '%-36s %10s %10s %8s %12s\n' "report" "text ms" "json ms" "ratio" "json bytes"
for report in "summary" "route 1 $((sectors - 1))" "transwarp 1 $((sectors - 1))" \
    "nearest sectors 1" "nearest ports 1" "pairs 1 --trades 1" "deadends" "lanes" \
    "unexplored-clusters 1" "unknown-sectors" "class0 1" "custom 1 1" "custom 2 1"; do
    # shellcheck disable=SC2086
    text=$(best_ms --report $report)
    # shellcheck disable=SC2086
    json=$(best_ms --report $report --json)
    # shellcheck disable=SC2086
    bytes=$("$binary" --report $report --json GAME 2>/dev/null | wc -c)
    ratio=$(awk -v t="$text" -v j="$json" 'BEGIN { printf "%.2f", j / t }')
    printf '%-36s %10s %10s %8s %12s\n' "$report" "$text" "$json" "$ratio" "$bytes"
done
