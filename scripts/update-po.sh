#!/usr/bin/env bash
# Gathers every English text the game shows into po/zigroll.pot (scripts/po_texts.py) and
# merges it into each catalogue (msgmerge, from Debian's gettext): new texts arrive
# untranslated, gone ones become obsolete (#~). Translate the new entries, then build: the
# catalogues are part of the program, and the suite fails while a shown text lacks one.
set -euo pipefail
cd "$(dirname "$0")/.."
python3 scripts/po_texts.py pot po/zigroll.pot
for po in po/*.po; do
  msgmerge --quiet --update --backup=none --no-wrap --no-fuzzy-matching "$po" po/zigroll.pot
done
