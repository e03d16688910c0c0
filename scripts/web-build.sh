#!/usr/bin/env bash
# Builds the game for the browser into build/web/ (index.html, zigroll.js, zigroll.wasm,
# zigroll.data) with Debian's emscripten; the libraries are compiled from their Debian
# source packages, fetched once into build/web-deps by web-sources.sh.
#   scripts/web-build.sh [JOBS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${1:-$(nproc)}
cd "$root"
scripts/web-sources.sh "$root/build/web-deps"
# Debian's emscripten runs its JavaScript tools on the node on PATH; they need Debian's
# node modules (acorn, ...), which another node installation does not look for.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
if [ ! -f build/web-cmake/build.ninja ]; then
  emcmake cmake -S . -B build/web-cmake -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZIGROLL_WEB_DEPS="$root/build/web-deps" -DZIGROLL_WEB_OUT="$root/build/web" >/dev/null
fi
cmake --build build/web-cmake -j "$jobs"
