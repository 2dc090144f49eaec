#!/usr/bin/env bash
# Runs the fuzz targets side by side, each for SECONDS seconds on a copy of its seed corpus in
# BUILD/runs/TARGET/ (the corpus in the repository is never grown by a run), and prints for
# each target the executions and what it found. Exits 1 when any target found a crash, a
# leak, a hang, an out-of-memory or a sanitizer report; its input is kept in
# BUILD/runs/TARGET/artifacts/ and the report is printed.
#
#   fuzz/run_fuzzers.sh [--regressions] BUILD SECONDS [TARGET...]
#
# --regressions first replays every input kept in fuzz/regressions/TARGET/ and says which
# still fail. BUILD is the fuzz build directory (build/fuzz); the targets default to all of them.
set -uo pipefail
cd "$(dirname "$0")/.."

replay=false
if [ "${1:-}" = --regressions ]; then
    replay=true
    shift
fi
if [ $# -lt 2 ]; then
    echo "usage: fuzz/run_fuzzers.sh [--regressions] BUILD SECONDS [TARGET...]" >&2
    exit 2
fi
build=$1
seconds=$2
shift 2
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_capture fuzz_database fuzz_config fuzz_merge fuzz_warp_line
    fuzz_custom fuzz_twx fuzz_warp_list)

# The longest input of each target: captures of a few screens, a database file with the room
# for some notes, a configuration block or a custom reports set with the keys typed at its menu
# after it, a TWX export file and a little more, a warpspec list of a whole universe.
max_len() {
    case $1 in
    fuzz_capture) echo 16384 ;;
    fuzz_database | fuzz_merge) echo 48000 ;;
    fuzz_config) echo 320 ;;
    fuzz_custom) echo 668 ;;
    fuzz_warp_line) echo 128 ;;
    fuzz_twx) echo 96512 ;;
    fuzz_warp_list) echo 32768 ;;
    *) echo 4096 ;;
    esac
}
extra_options() {
    case $1 in
    fuzz_capture) echo "-dict=fuzz/capture.dict" ;;
    esac
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
for symbolizer in /usr/lib/llvm-16/bin/llvm-symbolizer /usr/bin/llvm-symbolizer-16; do
    if [ -x "$symbolizer" ]; then
        export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-$symbolizer}
        break
    fi
done

# The report of a failed run: from the first sanitizer, libFuzzer or harness line on.
show_report() {
    awk '/^==[0-9]+==|^==== broken expectation|runtime error:|^ALARM|ERROR: libFuzzer/ { on = 1 }
         on { print "    " $0 }' "$1" | head -n 80
}

failed=0
for target in "${targets[@]}"; do
    binary=$build/fuzz/$target
    if [ ! -x "$binary" ]; then
        echo "$target: $binary is not built" >&2
        exit 2
    fi
done

if $replay; then
    for target in "${targets[@]}"; do
        dir=fuzz/regressions/$target
        [ -d "$dir" ] || continue
        for input in "$dir"/*; do
            [ -f "$input" ] || continue
            if "$build/fuzz/$target" -runs=1 "$input" >"$build/replay.log" 2>&1; then
                echo "$target: regression $input: passes now"
            else
                echo "$target: regression $input: STILL FAILS"
                show_report "$build/replay.log"
                failed=1
            fi
        done
    done
fi

pids=()
for target in "${targets[@]}"; do
    run=$build/runs/$target
    rm -rf "$run"
    mkdir -p "$run/corpus" "$run/artifacts"
    cp fuzz/corpus/"$target"/* "$run/corpus/"
    # shellcheck disable=SC2046
    "$build/fuzz/$target" -max_len="$(max_len "$target")" -max_total_time="$seconds" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$run/artifacts/" \
        $(extra_options "$target") "$run/corpus" >"$run/log" 2>&1 &
    pids+=($!)
done

for i in "${!targets[@]}"; do
    wait "${pids[$i]}"
    code=$?
    target=${targets[$i]}
    run=$build/runs/$target
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/log" | tail -n 1)
    # A run that stopped early prints no final statistics: its last status line counts.
    [ -n "$runs" ] || runs=$(grep -o '^#[0-9]*' "$run/log" | tail -n 1 | tr -d '#')
    found=$(ls "$run/artifacts")
    seeds=$(ls fuzz/corpus/"$target" | wc -l)
    grown=$(ls "$run/corpus" | wc -l)
    if [ "$code" -eq 0 ] && [ -z "$found" ]; then
        echo "$target: ${runs:-?} executions in $seconds s, corpus $seeds -> $grown inputs, nothing found"
    else
        failed=1
        echo "$target: ${runs:-?} executions, FOUND A FAILURE (exit $code); log $run/log"
        for input in $found; do echo "    input: $run/artifacts/$input"; done
        show_report "$run/log"
    fi
done
exit $failed
