#!/usr/bin/env bash
# The steps of `make test`, each under a heading, and one summary of them all at the end.
#   tools/step.sh --begin           forgets the steps of an earlier run
#   tools/step.sh NAME COMMAND...   runs COMMAND under the heading NAME; a failure ends with the
#                                   summary so far
#   tools/step.sh --summary         every step with its time and its tests (from ctest's totals)
set -uo pipefail

record=${STEP_RECORD:-build/steps.tsv}

summary() {
  echo
  echo "==== Summary ===="
  awk -F'\t' '{ printf "%-26s %-6s %5d s  %s\n", $1, $2, $3, $4 }' "$record"
  ! grep -q $'\tFAILED\t' "$record"
}

case "${1:-}" in
  --begin)
    mkdir -p "$(dirname "$record")"
    : >"$record"
    exit 0
    ;;
  --summary)
    summary
    exit
    ;;
esac

name=$1
shift
printf '\n==== %s ====\n' "$name"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
started=$SECONDS
"$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
# ctest ends each run with "100% tests passed, 0 tests failed out of 263".
tests=$(awk '/tests passed, [0-9]+ tests? failed out of [0-9]+/ { failed += $4; total += $NF }
  END { if (total) printf "%d tests, %d failed", total, failed }' "$log")
result=ok
[ "$status" -eq 0 ] || result=FAILED
printf '%s\t%s\t%d\t%s\n' "$name" "$result" $((SECONDS - started)) "$tests" >>"$record"
if [ "$status" -ne 0 ]; then
  summary
  exit "$status"
fi
