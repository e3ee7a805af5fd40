#!/usr/bin/env bash
# Builds clock.exe a second time from a copy of the tree in another folder and checks that it is
# byte for byte the one in WINDOWS-BUILD-DIR; prints its size either way.
# Usage: check-reproducible-windows.sh WINDOWS-BUILD-DIR (built with the same SOURCE_DATE_EPOCH)
set -euo pipefail

first=$(realpath "$1")/clock.exe
root=$(cd "$(dirname "$0")/.." && pwd)
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}

elsewhere=$(mktemp -d /tmp/clock-rebuild.XXXXXX)
trap 'rm -rf "$elsewhere"' EXIT
# The tree as it stands, tracked files only, at a path of another length than the first.
mkdir "$elsewhere/another-copy"
git -C "$root" ls-files -z | (cd "$root" && xargs -0 cp --parents -t "$elsewhere/another-copy")
cmake -S "$elsewhere/another-copy" -B "$elsewhere/out" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$elsewhere/another-copy/cmake/mingw-w64-x86_64.cmake" >"$elsewhere/configure.log"
cmake --build "$elsewhere/out" --target clock -j "${JOBS:-2}" >"$elsewhere/build.log"
second=$elsewhere/out/clock.exe

echo "clock.exe (stripped): $(stat -c %s "$first") bytes"
if cmp "$first" "$second"; then
  echo "clock.exe is reproducible: a second build in another folder gives the same bytes"
else
  echo "clock.exe is not reproducible: $first and a build in $elsewhere/another-copy differ" >&2
  exit 1
fi
