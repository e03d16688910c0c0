#!/usr/bin/env bash
# Starts the game in a window; the program itself falls back to the headless attract demo
# when no display can be opened.
set -u
exe=$1
shift
exec "$exe" "$@"
