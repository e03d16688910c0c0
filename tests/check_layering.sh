#!/usr/bin/env bash
# Fails when game or content code includes a runtime, app or platform header.
set -u
root=${1:-.}
bad=$(grep -rnE '#include\s*[<"](runtime/|app/|SDL|epoxy|GL/|btBullet|bullet/|sqlite3|imgui)' \
      "$root/game" "$root/content" "$root/host" 2>/dev/null)
if [ -n "$bad" ]; then
  echo "layering violation:"
  echo "$bad"
  exit 1
fi
echo "layering ok"
