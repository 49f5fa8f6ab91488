#!/usr/bin/env bash
# Runs every benchmark program that the build produced (bench/ sources, bench_* binaries).
set -euo pipefail
build=${1:-build}
found=0
for b in "$build"/bench/bench_*; do
    [ -x "$b" ] || continue
    found=1
    echo "== $(basename "$b")"
    "$b"
done
[ "$found" -eq 1 ] || echo "no benchmark programs in $build/bench"
