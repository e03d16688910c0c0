#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs, only those that are missing.
# Uses sudo when not run as root.
set -euo pipefail

packages=(
  g++ cmake ninja-build make pkg-config
  libsdl2-dev libepoxy-dev libimgui-dev fonts-dejavu-core
  libbullet-dev libsqlite3-dev nlohmann-json3-dev libglm-dev libstb-dev
  googletest libgtest-dev libbenchmark-dev
  xvfb xauth clang-format python3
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

echo "installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
