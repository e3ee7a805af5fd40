#!/usr/bin/env bash
# Runs one fuzzer for SECONDS from its seed corpus and prints how many inputs it tried.
# usage: tests/fuzz/run.sh FUZZER SEEDS SECONDS   (FUZZER built with -DCLOCK_FUZZ=ON)
set -euo pipefail
fuzzer=$1
seeds=$2
seconds=$3
name=$(basename "$fuzzer")
build=$(dirname "$fuzzer")

# New inputs go to the build tree; the seeds in the source tree stay as they are.
work=$build/corpus/$name
mkdir -p "$work" "$build/crashes"
log=$build/$name.log
if ! "$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/crashes/$name-" "$work" "$seeds" >"$log" 2>&1; then
  tail -n 30 "$log" >&2
  echo "fuzz: $name failed; the input that broke it is in $build/crashes/" >&2
  exit 1
fi
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
echo "fuzz: $name: $runs inputs in ${seconds} s, no failure; corpus now $(find "$work" -type f | wc -l) inputs"
