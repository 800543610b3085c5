#!/usr/bin/env bash
# Builds in Release and runs every benchmark in bench/, printing its figures.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
for b in build/release/bench/vj_bench_*; do
    [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    "$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
done
