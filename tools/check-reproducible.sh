#!/usr/bin/env bash
# Builds every package a second time from a copy of the tree in another folder and checks that
# each is byte for byte the one in DIST-DIR: the Debian source package and each architecture's
# .deb, the RPM source and binary packages, the zip and the installer, and the clock.exe of
# WINDOWS-BUILD-DIR that the last two hold. Prints their sizes either way. The .buildinfo and
# .changes beside the .debs are left out: they name the folder of the build.
# Usage: check-reproducible.sh WINDOWS-BUILD-DIR DIST-DIR (built with the same SOURCE_DATE_EPOCH)
set -euo pipefail

first_windows=$(realpath "$1")
first_dist=$(realpath "$2")
root=$(cd "$(dirname "$0")/.." && pwd)
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}

elsewhere=$(mktemp -d /tmp/clock-rebuild.XXXXXX)
different=0
# Kept when a package differs, so that the two can be compared.
trap '[[ $different -eq 0 ]] && rm -rf "$elsewhere"' EXIT
# The tree as it stands, tracked files only, at a path of another length than the first.
copy=$elsewhere/another-copy
mkdir "$copy"
git -C "$root" ls-files -z | (cd "$root" && xargs -0 cp --parents -t "$copy")
# The package scripts take the tracked files: these, in an index of the copy's own.
git -C "$copy" init -q && git -C "$copy" add -A
for deb in "$first_dist"/*.deb; do
  architecture=$(dpkg-deb -f "$deb" Architecture)
  "$copy/tools/build-deb.sh" "$architecture" "$copy/dist" >"$elsewhere/deb-$architecture.log"
done
# rpmbuild traces every line of its scripts on the error stream: shown only should it fail.
"$copy/tools/build-rpm.sh" "$copy/dist" >"$elsewhere/rpm.log" 2>&1 || { cat "$elsewhere/rpm.log" >&2; exit 1; }
cmake -S "$copy" -B "$copy/build/windows" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$copy/cmake/mingw-w64-x86_64.cmake" >"$elsewhere/configure.log"
cmake --build "$copy/build/windows" --target clock -j "${JOBS:-2}" >"$elsewhere/build.log"
"$copy/tools/package-windows.sh" "$copy/build/windows" "$copy/dist" >"$elsewhere/windows.log"

# compare FIRST SECOND: same bytes, or a message naming both.
compare() {
  local name=${1##*/}
  if [[ ! -e $1 ]]; then
    echo "$name is missing from $(dirname "$1")" >&2
    different=1
  elif cmp -s "$1" "$2"; then
    echo "$name ($(stat -c %s "$1") bytes) is reproducible: a second build in another folder gives the same bytes"
  else
    echo "$name is not reproducible: $1 and $2 differ" >&2
    different=1
  fi
}
compare "$first_windows/clock.exe" "$copy/build/windows/clock.exe"
for second in "$copy"/dist/*; do
  [[ $second == *.buildinfo || $second == *.changes ]] && continue
  compare "$first_dist/${second##*/}" "$second"
done
exit "$different"
