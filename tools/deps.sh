#!/usr/bin/env bash
# Installs the Debian packages that `make run`, `make deb` or `make test` needs and that are
# missing.
set -euo pipefail

run_packages=(
  cmake g++ make pkg-config
  libx11-dev libx11-xcb-dev libxext-dev libxrender-dev libsm-dev libice-dev libcairo2-dev libfontconfig-dev
  libfreetype-dev
  fonts-dejavu-core
  librsvg2-bin libattr1-dev libacl1-dev
)
deb_packages=("${run_packages[@]}" dpkg-dev)
test_packages=(
  "${run_packages[@]}"
  googletest libgtest-dev
  g++-mingw-w64-x86-64-posix wine wine64 fonts-wine libgl1-mesa-dri
  xvfb xauth openbox xdotool wmctrl x11-utils x11-apps x11-xserver-utils faketime imagemagick
  clang lld libclang-rt-dev python3 python3-yaml
  dpkg-dev lintian desktop-file-utils appstream file man-db
  nsis zip unzip
  strace libnss-wrapper
  xfwm4 kwin-x11 kwin-wayland kwin-style-breeze mutter sway xwayland dbus dbus-x11 jq xfce4-session
)

case "${1:-}" in
  run) wanted=("${run_packages[@]}") ;;
  deb) wanted=("${deb_packages[@]}") ;;
  test) wanted=("${test_packages[@]}") ;;
  *) echo "usage: $0 run|deb|test" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
