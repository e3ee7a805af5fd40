#!/usr/bin/env bash
# Runs a Windows console test program under Wine, in a prefix and home of its own, and exits
# with its exit code. Needs no display.
# Usage: on-wine.sh PROGRAM.EXE [ARGUMENTS...]
set -uo pipefail

if [[ ! -f ${1:-} ]]; then
  echo "on-wine.sh: no program ${1:-}; build it first (cmake --build --preset windows)" >&2
  exit 1
fi
program=$(realpath "$1")
shift
here=$(cd "$(dirname "$0")/../e2e" && pwd)
# shellcheck source=../e2e/session.sh
source "$here/session.sh"
# shellcheck source=../e2e/checks.sh
source "$here/checks.sh"
session_tmpdir
# shellcheck source=../e2e/wine-prefix.sh
source "$here/wine-prefix.sh"
wine_prefix_start

started=$(date +%s%N)
wine_env wine "$program" "$@"
status=$?
echo "$(basename "$program") under Wine: exit code $status after $((($(date +%s%N) - started) / 1000000)) ms"
exit "$status"
