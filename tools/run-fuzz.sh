#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang in their own tree and runs each one for a while
# on a copy of its seeds. Usage: tools/run-fuzz.sh [BUILD_DIR] [SECONDS_EACH]
# Exits non-zero when a target finds a crash, a leak or undefined behaviour; the input that
# did it is kept in BUILD_DIR/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
seconds=${2:-60}

if ! command -v clang++ >/dev/null; then
    echo "run-fuzz: clang++ is not installed (tools/install-deps.sh installs it)" >&2
    exit 1
fi
# Warnings are held to by the gcc builds; this tree is for the faults the fuzzers find.
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUORVANE_FUZZ=ON -DQUORVANE_WERROR=OFF >/dev/null
cmake --build "$build" --target fuzz -j "$(nproc)"

findings="$build/fuzz/findings"
mkdir -p "$findings"
failed=0
for target in "$build"/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    name=${name#fuzz_}
    # The seeds stay as they are in the tree; what the run learns goes to a scratch corpus.
    corpus="$build/fuzz/corpus/$name"
    mkdir -p "$corpus"
    echo "== fuzz_$name: ${seconds}s"
    if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$findings/$name-" -print_final_stats=1 \
        "$corpus" "fuzz/corpus/$name" > "$build/fuzz/$name.log" 2>&1; then
        echo "run-fuzz: fuzz_$name found a fault; log: $build/fuzz/$name.log" >&2
        grep -E 'ERROR|runtime error|SUMMARY|Test unit written' "$build/fuzz/$name.log" | head -5 >&2
        failed=1
    else
        grep -E '^stat::number_of_executed_units' "$build/fuzz/$name.log" | sed "s/^/   /"
    fi
done
exit $failed
