#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need,
# only when one of them is missing (so a ready machine starts at once).
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config ccache git
  libluajit-5.1-dev lua-cjson-dev lua-lpeg-dev lua-socket-dev
  libssl-dev libcurl4-openssl-dev nlohmann-json3-dev libzip-dev
  libstb-dev libpng-dev libfmt-dev fonts-dejavu-core fonts-wqy-microhei
  googletest libgtest-dev libgmock-dev libcpp-httplib-dev libbenchmark-dev
  libsdl2-dev xvfb libboost-graph-dev
)

missing=()
for package in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
