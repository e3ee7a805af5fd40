# shellcheck shell=bash
# Pass/fail bookkeeping for the end-to-end scripts. Source this file, then:
#   check WHAT COMMAND...   runs COMMAND and counts it as passed or failed under WHAT
#   pass WHAT / fail WHAT   counts a result found some other way
#   checks_summary          prints "N passed, N failed" and succeeds only if none failed

failures=0
passes=0

pass() { passes=$((passes + 1)); echo "ok: $*"; }
fail() { failures=$((failures + 1)); echo "FAIL: $*"; }
check() {
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}
checks_summary() {
  echo "$passes passed, $failures failed"
  ((failures == 0))
}
