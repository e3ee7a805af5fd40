#!/usr/bin/env bash
# Builds the RPM packages, source and binary, of the Linux program with rpmbuild from a tarball
# of the tracked files (as they are in the work tree), and copies them into DIST-DIR. Dated by
# the last commit, built on a host of no name and in a folder that does not depend on the
# checkout, so that two runs from two clones of one commit give the same bytes: the source
# package keeps the build scripts with that folder's path in them, and the binary package names
# the source package's digest. On Debian, whose RPM database is empty, the build dependencies
# are not looked up: they are the Debian package's.
# Usage: tools/build-rpm.sh DIST-DIR
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
dist=$(realpath -m "$1")
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
export LC_ALL=C.UTF-8 TZ=UTC
umask 022

work=$root/build/rpm
rm -rf "$work"
# Configured for the recipe and the names alone.
cmake -S "$root" -B "$work/configured" -DCLOCK_BUILD_TESTS=OFF >/dev/null
# shellcheck source=/dev/null
source "$work/configured/package.env"
# Made afresh, so a folder someone else made cannot be built in; a build running already holds it.
top=/tmp/$CLOCK_INSTALL_NAME-rpmbuild-$(id -u)
if ! mkdir -m 0700 "$top"; then
  echo "build-rpm.sh: $top exists: another RPM build is using it, or one was killed; remove it if none runs" >&2
  exit 1
fi
trap 'rm -rf "$top"' EXIT
mkdir "$top/SOURCES"
git -C "$root" ls-files -z |
  tar -C "$root" --create --null --files-from=- --transform="s,^,$CLOCK_INSTALL_NAME-$CLOCK_VERSION/," \
    --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner |
  gzip -9n >"$top/SOURCES/$CLOCK_INSTALL_NAME-$CLOCK_VERSION.tar.gz"

# No links by build id: Debian's packages have none, and the two packages hold the same files.
rpmbuild -ba --nodeps --define "_topdir $top" --define "_buildhost reproducible" --define "_build_id_links none" \
  --define "use_source_date_epoch_as_buildtime 1" --define "clamp_mtime_to_source_date_epoch 1" \
  --define "debug_package %{nil}" "$CLOCK_RPM_RECIPE"
mkdir -p "$dist"
cp "$top"/RPMS/*/*.rpm "$top"/SRPMS/*.rpm "$dist/"
