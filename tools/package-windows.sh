#!/usr/bin/env bash
# The Windows packages from a release build: a portable zip and a per-user NSIS installer, both
# holding its clock.exe (linked stripped), the licence and a readme as CRLF text.
# Usage: package-windows.sh WINDOWS-BUILD-DIR DIST-DIR
# With SOURCE_DATE_EPOCH set, every file in them carries that time, so builds can be compared.
set -euo pipefail

build=$(realpath "$1")
mkdir -p "$2"
dist=$(realpath "$2")
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=/dev/null
source "$build/package-windows.env"
stamp=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}

base=$name-$version
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/$base-win64
mkdir "$stage"

cp "$build/clock.exe" "$stage/clock.exe"
crlf() { sed 's/\r$//; s/$/\r/' "$1"; }
crlf "$root/LICENSE" >"$stage/LICENSE.txt"
sed "s/@VERSION@/$version/" "$root/packaging/windows/readme.txt" | crlf /dev/stdin >"$stage/README.txt"
chmod 0755 "$stage" "$stage/clock.exe"
chmod 0644 "$stage/LICENSE.txt" "$stage/README.txt"
find "$stage" -exec touch -h -d "@$stamp" {} +

rm -f "$dist/$base-win64.zip" "$dist/$base-setup.exe"
# Members in a fixed order, with no extra fields (owner, access times); zip writes local time.
(cd "$work" && find "$base-win64" | LC_ALL=C sort | TZ=UTC zip -X -q "$dist/$base-win64.zip" -@)

makensis -V2 -INPUTCHARSET UTF8 -DNAME="$name" -DVERSION="$version" -DWINDOW_CLASS="$window_class" -DSTAGE="$stage" \
  -DICON="$root/res/clock.ico" -DOUTFILE="$dist/$base-setup.exe" "$root/packaging/windows/installer.nsi"

echo "Windows packages:"
(cd "$dist" && stat -c '  %n: %s bytes' "$base-win64.zip" "$base-setup.exe")
unzip -Z -l "$dist/$base-win64.zip" | awk 'NF == 10 && $NF !~ /\/$/ { print "  in the zip, " $NF ": " $4 " bytes" }'
