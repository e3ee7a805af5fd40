#!/usr/bin/env bash
# Runs each fuzzer for SECONDS from its seed corpus and prints how many inputs it tried.
# usage: tests/fuzz/run.sh BUILD_DIR SECONDS   (BUILD_DIR configured with -DCLOCK_FUZZ=ON)
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=$2
seeds=$(cd "$(dirname "$0")" && pwd)/corpus

for target in ini_read ini_write str_to_int; do
  # New inputs go to the build tree; the seeds in the source tree stay as they are.
  work=$build/corpus/$target
  mkdir -p "$work" "$build/crashes"
  log=$build/fuzz_$target.log
  if ! "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$build/crashes/$target-" "$work" "$seeds/$target" >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    echo "fuzz: $target failed; the input that broke it is in $build/crashes/" >&2
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "fuzz: $target: $runs inputs in ${seconds} s, no failure; corpus now $(find "$work" -type f | wc -l) inputs"
done
