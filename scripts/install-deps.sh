#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Lumivar
# need, when any of them is missing. Works as root and through sudo.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache
  libcoin-dev libsoqt520-dev qtbase5-dev libsimage-dev
  libgl1-mesa-dri libglu1-mesa-dev freeglut3-dev
  libhpdf-dev zlib1g-dev libeigen3-dev libart-2.0-dev liblbfgsb-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth qpdf poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
$sudo apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
