#!/usr/bin/env bash
# Builds the browser build of an earlier commit into a folder of its own, for the browser
# bench to set beside this build: the commit's files are exported (git archive, the
# repository is left as it is) under build/web-at/src and built with the library sources
# this tree already fetched.
#   scripts/web-build-at.sh REV OUT [JOBS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rev=$(git -C "$root" rev-parse --verify "${1:?REV}^{commit}")
out=$(realpath -m "${2:?OUT}")
jobs=${3:-$(nproc)}
work=$root/build/web-at
"$root/scripts/web-sources.sh" "$root/build/web-deps"
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
if [ "$(cat "$work/rev" 2>/dev/null)" != "$rev" ]; then
  rm -rf "$work/src" && mkdir -p "$work/src"
  git -C "$root" archive "$rev" | tar -x -C "$work/src"
  echo "$rev" > "$work/rev"
fi
if [ ! -f "$work/cmake/build.ninja" ]; then
  emcmake cmake -S "$work/src" -B "$work/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZIGROLL_WEB_DEPS="$root/build/web-deps" -DZIGROLL_WEB_OUT="$out" >/dev/null
fi
echo "web: building $(git -C "$root" log -1 --format='%h %s' "$rev" | cut -c1-70) into $out"
cmake --build "$work/cmake" -j "$jobs" >/dev/null
