#!/usr/bin/env python3
"""The English texts the game shows, gathered from its sources (game_texts.py reads them)
into a gettext template, and the catalogues checked against them.

  po_texts.py pot FILE       writes the template (msgmerge it into po/*.po, see update-po.sh)
  po_texts.py check PO...    exits 1, naming them, when a catalogue lacks a translation of a
                             shown text (texts without a letter, such as "+" or "0", need none)
  po_texts.py page-texts     prints the browser page's own texts in each language, as JSON:
                             {"de": {"Loading…": "Wird geladen…", ...}, ...} (untranslated
                             and fuzzy entries left out: the page shows those in English)
"""
import json
import pathlib
import re
import sys

import game_texts


def quote(s):
    body = s.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t")
    if "\n" in s[:-1]:
        parts = body.split("\n")
        lines = [p + "\\n" for p in parts[:-1]] + ([parts[-1]] if parts[-1] else [])
        return '""\n' + "\n".join(f'"{p}"' for p in lines)
    return '"' + body.replace("\n", "\\n") + '"'


def write_pot(out):
    entries = game_texts.gather()
    parts = ['msgid ""\nmsgstr ""\n"Project-Id-Version: zigroll\\n"\n'
             '"Content-Type: text/plain; charset=UTF-8\\n"\n"Content-Transfer-Encoding: 8bit\\n"\n'
             '"Plural-Forms: nplurals=INTEGER; plural=EXPRESSION;\\n"\n']
    for msgid, (plural, where) in entries.items():
        block = "".join(f"#: {w}\n" for w in where)
        if re.search(r"%(\d\$)?[ds]", msgid):
            block += "#, c-format\n"
        block += f"msgid {quote(msgid)}\n"
        if plural is not None:
            block += f"msgid_plural {quote(plural)}\nmsgstr[0] \"\"\nmsgstr[1] \"\"\n"
        else:
            block += 'msgstr ""\n'
        parts.append(block)
    pathlib.Path(out).write_text("\n".join(parts), encoding="utf-8")


def translated(entry):
    return not entry["fuzzy"] and bool(entry["strs"]) and all(entry["strs"])


def check(pos):
    shown = [m for m in game_texts.gather() if re.search(r"[A-Za-z]", m)]
    bad = 0
    for po in pos:
        have = {e["id"]: translated(e)
                for e in game_texts.po_entries(pathlib.Path(po).read_text(encoding="utf-8"))}
        missing = [m for m in shown if not have.get(m)]
        for m in missing:
            print(f"{po}: no translation of {m!r}")
        bad += len(missing)
    return 1 if bad else 0


def page_texts(root=game_texts.ROOT):
    wanted = game_texts.gather(root, page_only=True)
    out = {}
    for path, text in game_texts.catalogues(root):
        out[path.stem] = {e["id"]: e["strs"][0] for e in game_texts.po_entries(text)
                          if e["id"] in wanted and translated(e)}
    return out


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "pot":
        write_pot(sys.argv[2])
    elif len(sys.argv) >= 3 and sys.argv[1] == "check":
        sys.exit(check(sys.argv[2:]))
    elif len(sys.argv) == 2 and sys.argv[1] == "page-texts":
        json.dump(page_texts(), sys.stdout, ensure_ascii=False, sort_keys=True)
        sys.stdout.write("\n")
    else:
        print(__doc__)
        sys.exit(2)
