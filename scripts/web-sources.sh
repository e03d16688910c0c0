#!/usr/bin/env bash
# Fetches the Debian source packages of the libraries the browser build compiles itself
# (SDL2, Bullet, SQLite, Dear ImGui) into build/web-deps/src, once. A source list of our own
# under build/ is used: the machine's apt configuration is read for its mirror only and
# never changed.
#   scripts/web-sources.sh [DIR]    (default build/web-deps)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deps=${1:-$root/build/web-deps}
src=$deps/src
packages=(libsdl2 bullet sqlite3 imgui)

done_all=1
for p in "${packages[@]}" sqlite-amalg; do [ -f "$src/$p.stamp" ] || done_all=0; done
[ $done_all = 1 ] && exit 0

apt_dir=$deps/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$src"

if [ ! -f "$src/libsdl2.stamp" ] || [ ! -f "$src/bullet.stamp" ] || [ ! -f "$src/sqlite3.stamp" ] ||
   [ ! -f "$src/imgui.stamp" ]; then
# The mirror the machine already uses for its binary packages (deb.debian.org otherwise).
mirror=$(grep -rhoE '^(URIs:|deb) +https?://[^ ]+/debian/?( |$)' /etc/apt/sources.list \
           /etc/apt/sources.list.d/ 2>/dev/null | grep -oE 'https?://[^ ]+' | head -1 || true)
mirror=${mirror:-http://deb.debian.org/debian}
cat > "$apt_dir/sources.list" <<LIST
deb-src $mirror bookworm main
LIST

apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
          -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")
if [ "$(id -u)" -ne 0 ]; then apt_opts+=(-o "APT::Sandbox::User=$(id -un)"); fi
echo "web: fetching Debian sources: ${packages[*]}"
apt-get "${apt_opts[@]}" -qq update
cd "$src"
for p in "${packages[@]}"; do
  [ -f "$p.stamp" ] && continue
  apt-get "${apt_opts[@]}" -qq source --download-only "$p"
  dsc=$(ls -t "$p"_*.dsc | head -1)
  dpkg-source --no-check -x "$dsc" >/dev/null
  dir=$(ls -dt "$p"-*/ | head -1)
  ln -sfn "${dir%/}" "$p"
  touch "$p.stamp"
done
fi

# SQLite's source package ships no amalgamation: its own build makes one (needs tclsh).
if [ ! -f "$src/sqlite-amalg.stamp" ]; then
  echo "web: generating the SQLite amalgamation"
  rm -rf "$src/sqlite-amalg" && mkdir -p "$src/sqlite-amalg"
  (cd "$src/sqlite-amalg" && ../sqlite3/configure --disable-tcl >/dev/null &&
     make -j"$(nproc)" sqlite3.c >/dev/null)
  touch "$src/sqlite-amalg.stamp"
fi
