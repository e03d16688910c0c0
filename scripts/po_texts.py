#!/usr/bin/env python3
"""The English texts the game shows, gathered from its sources into a gettext template.

A text is shown through the catalogue by host::tr / host::trn, kept for it with
host::markText, or given to one of the UI kit's builders (label, button, textOn, ...), whose
English argument is a string literal at a known place. xgettext cannot find those places (it
counts the commas inside brace initialisers as argument breaks), so this reads the calls itself:
string literals, comments, and nesting of (), {} and [] are followed, and a call's argument that
is a lone literal (or adjacent literals) is a text.

  po_texts.py pot FILE       writes the template (msgmerge it into po/*.po, see update-po.sh)
  po_texts.py check PO...    exits 1, naming them, when a catalogue lacks a translation of a
                             shown text (texts without a letter, such as "+" or "0", need none)
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
# Function name -> the arguments (from 1) that hold an English text; for trn the second is the
# plural.
CALLS = {
    "tr": [2], "trn": [2, 3], "markText": [1],
    "label": [4], "button": [5], "textOn": [2], "cardText": [4], "menuTile": [6],
    "unlockMask": [4, 6], "endButtons": [3], "text": [1], "control": [2], "settingsRow": [4],
}
# Game texts that are translated as a whole elsewhere (a field's value shown through the
# catalogue) appear through markText; these files hold no shown texts.
SKIP = {"content/demo_scene.cpp"}

ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "'": "'", "r": "\r", "0": "\0"}


def tokens(text):
    """(kind, value, line) for literals, names and the punctuation that matters."""
    i, line, n = 0, 1, len(text)
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif text.startswith("//", i):
            i = text.find("\n", i)
            i = n if i < 0 else i
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            line += text.count("\n", i, j)
            i = j
        elif c == "R" and text.startswith('R"', i):
            d = text.index("(", i)
            delim = ")" + text[i + 2:d] + '"'
            j = text.index(delim, d)
            yield ("str", text[d + 1:j], line)
            line += text.count("\n", i, j)
            i = j + len(delim)
        elif c == '"':
            j, out = i + 1, []
            while text[j] != '"':
                if text[j] == "\\":
                    out.append(ESCAPES.get(text[j + 1], text[j + 1]))
                    j += 2
                else:
                    out.append(text[j])
                    j += 1
            yield ("str", "".join(out), line)
            i = j + 1
        elif c == "'" and i > 0 and text[i - 1].isalnum():
            i += 1  # a digit separator (1'000)
        elif c == "'":
            j = i + 1
            while text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
        elif c.isalpha() or c == "_":
            m = re.compile(r"[A-Za-z_][A-Za-z_0-9]*").match(text, i)
            yield ("name", m.group(0), line)
            i = m.end()
        elif c in "(){}[],;":
            yield ("punct", c, line)
            i += 1
        else:
            i += 1


def texts_of(path):
    toks = list(tokens(path.read_text(encoding="utf-8")))
    found = []
    for k, (kind, value, line) in enumerate(toks):
        if kind != "name" or value not in CALLS or k + 1 >= len(toks) or toks[k + 1][1] != "(":
            continue
        if k > 0 and toks[k - 1][1] in ("void", "Text", "Button", "GameObject", "string"):
            continue  # the function's own definition
        args, cur, depth = [], [], 0
        for kind2, v2, line2 in toks[k + 2:]:
            if kind2 == "punct" and v2 in "({[":
                depth += 1
            elif kind2 == "punct" and v2 in ")}]":
                if depth == 0:
                    args.append(cur)
                    break
                depth -= 1
            elif kind2 == "punct" and v2 == "," and depth == 0:
                args.append(cur)
                cur = []
                continue
            cur.append((kind2, v2, line2))
        wanted = CALLS[value]
        strings = []
        for a in wanted:
            arg = args[a - 1] if a - 1 < len(args) else []
            lits = [t for t in arg if t[0] == "str"]
            if arg and len(lits) == len(arg):
                strings.append("".join(t[1] for t in lits))
            else:
                strings.append(None)
        if value == "trn":
            if strings[0] is not None and strings[1] is not None:
                found.append((strings[0], strings[1], line))
        elif value == "unlockMask":
            found += [(s, None, line) for s in strings if s]
        elif strings[0]:
            found.append((strings[0], None, line))
    return found


def gather():
    entries = {}  # msgid -> [plural, [locations]]
    for folder in ("game", "content", "app"):
        for path in sorted((ROOT / folder).rglob("*")):
            rel = path.relative_to(ROOT).as_posix()
            if path.suffix not in (".cpp", ".h") or rel in SKIP:
                continue
            for msgid, plural, line in texts_of(path):
                e = entries.setdefault(msgid, [plural, []])
                if rel not in e[1]:
                    e[1].append(rel)
    return entries


def quote(s):
    body = s.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t")
    if "\n" in s[:-1]:
        parts = body.split("\n")
        lines = [p + "\\n" for p in parts[:-1]] + ([parts[-1]] if parts[-1] else [])
        return '""\n' + "\n".join(f'"{p}"' for p in lines)
    return '"' + body.replace("\n", "\\n") + '"'


def write_pot(out):
    entries = gather()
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


def po_translations(path):
    """msgid -> True when every msgstr of the entry is filled (not fuzzy, not obsolete)."""
    result, cur = {}, None
    fuzzy = False
    for raw in pathlib.Path(path).read_text(encoding="utf-8").splitlines() + [""]:
        line = raw.strip()
        if not line:
            if cur and cur["id"] is not None:
                result[cur["id"]] = not fuzzy and bool(cur["strs"]) and all(cur["strs"])
            cur, fuzzy = None, False
            continue
        if line.startswith("#,") and "fuzzy" in line:
            fuzzy = True
        if line.startswith("#"):
            continue
        if cur is None:
            cur = {"id": None, "strs": [], "last": None}
        m = re.match(r'^(msgid|msgid_plural|msgstr(?:\[\d\])?|msgctxt)\s+"(.*)"$', line)
        s = line[1:-1] if line.startswith('"') else (m.group(2) if m else "")
        s = re.sub(r"\\(.)", lambda x: ESCAPES.get(x.group(1), x.group(1)), s)
        if m:
            key = m.group(1)
            if key == "msgid":
                cur["id"], cur["last"] = s, "id"
            elif key.startswith("msgstr"):
                cur["strs"].append(s)
                cur["last"] = "str"
            else:
                cur["last"] = None
        elif cur["last"] == "id":
            cur["id"] += s
        elif cur["last"] == "str":
            cur["strs"][-1] += s
    return result


def check(pos):
    shown = [m for m in gather() if re.search(r"[A-Za-z]", m)]
    bad = 0
    for po in pos:
        have = po_translations(po)
        missing = [m for m in shown if not have.get(m)]
        for m in missing:
            print(f"{po}: no translation of {m!r}")
        bad += len(missing)
    return 1 if bad else 0


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "pot":
        write_pot(sys.argv[2])
    elif len(sys.argv) >= 3 and sys.argv[1] == "check":
        sys.exit(check(sys.argv[2:]))
    else:
        print(__doc__)
        sys.exit(2)
