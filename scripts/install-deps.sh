#!/usr/bin/env bash
# Installs every Debian package that building, running, testing and benchmarking Kolmira
# needs. Quick and silent when everything is already there.
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  qt6-base-dev libgl-dev
  libcairo2-dev libpixman-1-dev libx11-dev libxext-dev
  libgtest-dev libgmock-dev libbenchmark-dev libbenchmark-tools python3-scipy
  xvfb xauth xdotool imagemagick x11-utils openbox
  fonts-dejavu-core python3 strace wmctrl
  libxcb1-dev
  fonts-crosextra-carlito
  qt6-wayland weston xwayland
  # the display check before start-up; the font query of the package test
  libwayland-dev fontconfig
  # the native surface of a window, which the canvas presents on under Wayland
  qt6-base-private-dev
  # installing and packaging, and the tests of both
  desktop-file-utils appstream lintian man-db dpkg-dev fakeroot file gzip
  # the layout check of the sources (.clang-format)
  clang-format
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Kolmira: installing missing packages: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=sudo
  else
    echo "Kolmira: these packages are missing and installing them needs root." >&2
    echo "Run as root:  apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
else
  SUDO=
fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
