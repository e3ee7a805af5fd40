#!/usr/bin/env bash
# What a Fedora or openSUSE packager checks in the RPM packages of DIST-DIR: rpmlint finds
# nothing in the binary and the source package (and so in its recipe), and the binary package
# installs the same files as the Debian package DEB, beside each system's own documentation.
# Usage: rpm-checks.sh DIST-DIR DEB
set -uo pipefail

dist=$(realpath "$1")
deb=$(realpath "$2")
here=$(cd "$(dirname "$0")/../e2e" && pwd)
# shellcheck source=../e2e/checks.sh
source "$here/checks.sh"

rpms=("$dist"/*.rpm)
binary=$(printf '%s\n' "${rpms[@]}" | grep -v '\.src\.rpm$' | head -1)
check "the binary and the source package are there" test -e "$binary" -a -e "$(compgen -G "$dist/*.src.rpm")"
rpmlint_output=$(rpmlint -c "$(dirname "$0")/../../packaging/rpm/rpmlint.toml" "${rpms[@]}" 2>&1)
echo "$rpmlint_output"
check "rpmlint reports nothing" grep -q ' 0 errors, 0 warnings' <(echo "$rpmlint_output")

# Each package's files and their modes, less the documentation, where each system has its own,
# and lintian's overrides, which only Debian reads.
files() { grep -v -e '^/usr/share/doc/' -e '^/usr/share/licenses/' -e '^/usr/share/lintian/' | sort; }
deb_files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {sub(/^\./, "", $6); print $1, $6}' | awk '{print $2, $1}' | files)
rpm_files=$(rpm -qp --qf '[%{FILENAMES} %{FILEMODES:perms}\n]' "$binary" 2>/dev/null | files)
echo "$rpm_files"
check "the RPM package installs the files of the Debian package, with their modes" \
  test "$rpm_files" = "$deb_files"
checks_summary
