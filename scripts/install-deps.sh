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
  # msgfmt and msgmerge: the translation catalogues' checks and scripts/update-po.sh
  gettext
  # the browser build (make web) and its test: emscripten, sources fetched with apt-get
  # source and unpacked by dpkg-source, tclsh for SQLite's amalgamation, chromium
  emscripten dpkg-dev tcl chromium
  # the browser build cuts its fonts with fonttools (Debian's python)
  python3-fonttools
)
# Node and npm for the browser test's driver library: Debian's, unless some are on PATH.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# The browser test's npm packages (playwright-core, pointed at the system's chromium).
install_npm() {
  local dir
  dir="$(cd "$(dirname "$0")/.." && pwd)/tests/web"
  if [ ! -d "$dir/node_modules/playwright-core" ]; then
    echo "installing the browser test's npm packages"
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
  fi
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
install_npm
