#!/usr/bin/env bash
# Runs every benchmark program of a build folder (the list CMake writes in bench/programs.txt),
# each with its usual console output, then prints one table of all their figures and ratios.
# Usage: scripts/bench.sh BUILD_DIR
set -euo pipefail

build=${1:-build}
rows=$(mktemp)
trap 'rm -f "$rows"' EXIT

status=0
while read -r program; do
    [ -n "$program" ] || continue
    echo "== $(basename "$program")"
    LMF_BENCH_TABLE=$rows "$program" || { echo "$(basename "$program") failed"; status=1; }
    echo
done < "$build/bench/programs.txt"

{ printf 'program\tfigure\tvalue\n'; cat "$rows"; } | column -t -s $'\t'
exit $status
