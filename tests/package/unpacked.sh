#!/usr/bin/env bash
# Runs TEST with the program of the Debian package DEB, unpacked into a folder of its own, as
# its argument: what the package's own tests (debian/tests) do to the installed program, without
# installing it. Usage: unpacked.sh DEB TEST
set -euo pipefail

tree=$(mktemp -d "${TMPDIR:-/tmp}/unpacked.XXXXXX")
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$1" "$tree"
"$2" "$tree/usr/bin/$(dpkg-deb -f "$1" Package)"
