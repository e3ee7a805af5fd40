#!/usr/bin/env bash
# What a Debian maintainer checks in the packages of DIST-DIR, each architecture's: lintian finds
# nothing in the upload (the .changes: source, binary and build record), the desktop entry and
# the AppStream metainfo validate, the program is stripped, and every hicolor icon has its size.
# Usage: deb-checks.sh DIST-DIR
set -uo pipefail

dist=$(realpath "$1")
here=$(cd "$(dirname "$0")/../e2e" && pwd)
# shellcheck source=../e2e/checks.sh
source "$here/checks.sh"
tree=$(mktemp -d "${TMPDIR:-/tmp}/deb-checks.XXXXXX")
trap 'rm -rf "$tree"' EXIT

debs=("$dist"/*.deb)
check "the packages are there" test -e "${debs[0]}"
for deb in "${debs[@]}"; do
  [[ -e $deb ]] || continue
  echo "--- ${deb##*/}"
  rm -rf "$tree" && mkdir -p "$tree"
  dpkg-deb -x "$deb" "$tree" || exit 1
  name=$(dpkg-deb -f "$deb" Package)
  # Pedantic, with the informational tags: what a maintainer who signs it would read.
  lintian_output=$(lintian --allow-root -I -E --pedantic "${deb%.deb}.changes" 2>&1)
  echo "$lintian_output"
  check "lintian reports nothing in ${deb%.deb}.changes, pedantic tags included" test -z "$lintian_output"
  for desktop in "$tree"/usr/share/applications/*.desktop; do
    check "desktop-file-validate ${desktop##*/}" desktop-file-validate "$desktop"
    # Where no CJK font is installed 時計 shows as two boxes: a Latin name goes first.
    check "${desktop##*/}: a Latin name, and 時計 as its Japanese form" \
      bash -c "LC_ALL=C grep -Eqx 'Name=[ -~]+' '$desktop' && grep -qx 'Name\[ja\]=時計' '$desktop'"
  done
  check "the package recommends a font that shows 時計" \
    bash -c "dpkg-deb -f '$deb' Recommends | grep -q fonts-"
  for metainfo in "$tree"/usr/share/metainfo/*.xml; do
    check "appstreamcli validate ${metainfo##*/}" appstreamcli validate --pedantic --no-net "$metainfo"
  done
  check "the program is stripped" bash -c "file -b '$tree/usr/bin/$name' | grep -q ', stripped'"
  for size in 16 24 32 48 64 128 256; do
    icon=$tree/usr/share/icons/hicolor/${size}x$size/apps/$name.png
    check "icon of $size pixels" test "$(identify -format %wx%h "$icon" 2>/dev/null)" = "${size}x$size"
  done
  check "scalable icon" test -s "$tree/usr/share/icons/hicolor/scalable/apps/$name.svg"
  check "manual page renders" bash -c "man -l '$tree/usr/share/man/man1/$name.1.gz' 2>&1 >/dev/null | (! grep .)"
done
checks_summary
