#!/bin/sh
# Builds the extraction benchmark and runs it: two generated captures of at least 100 MB, one
# in the old layout and one a raw capture of today's layout (colour codes, listings of the
# known sectors, chat, scans in any order; capgen --modern), then `wc -l` and the extraction on
# each, side by side with their ratios, in one run. Arguments go to the benchmark: --mb N
# (capture size), --seed S, --runs R (best of R), --keep (keep the captures), --capture FILE
# (time a given capture instead).
#
# Builds with the release preset into build/release, or, when BUILD_DIR is set, an optimised
# build of its own there.
set -e
cd "$(dirname "$0")/.."
if [ -n "$BUILD_DIR" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBITEER_TESTS=OFF >/dev/null
    cmake --build "$BUILD_DIR" --target orbiteer_extract_bench
    exec "$BUILD_DIR/orbiteer_extract_bench" "$@"
fi
cmake --preset release >/dev/null
cmake --build --preset release --target orbiteer_extract_bench
exec build/release/orbiteer_extract_bench "$@"
