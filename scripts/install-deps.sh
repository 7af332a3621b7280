#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need; only missing ones.
# `install-deps.sh web` installs the browser build's toolchain instead (make web-deps);
# `install-deps.sh bench` what `make bench-all` needs beyond the build: that toolchain and XTest.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  nlohmann-json3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core
  python3
  dpkg-dev help2man desktop-file-utils appstream lintian
  xvfb strace
)

# The browser build and its test: not part of the default install (CI time).
web_packages() {
  packages=(emscripten nodejs chromium chromium-driver python3)
}
if [ "${1:-}" = web ]; then web_packages; fi
# scripts/bench-window.sh types into the game's window through XTest; bench/web-bench.py drives
# the browser build.
if [ "${1:-}" = bench ]; then web_packages; packages+=(libxtst6); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "All build dependencies are installed."
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "Missing packages: ${missing[*]}; run this script as root or install sudo." >&2
    exit 1
  fi
  sudo=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
