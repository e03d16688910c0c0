"""The texts the game shows, read from its sources and its catalogues: one reader for every
tool that needs them (po_texts.py collects the catalogues' template from them, web-fonts.py
cuts the browser's fonts to their characters), so both always see the same texts.

The code's texts are the English ones. A text is shown through the catalogue by host::tr /
host::trn or as a host::Phrase, kept for it with host::markText, or given to one of the UI
kit's builders (label, button, textOn, ...), whose English argument is a string literal at a
known place; the page's
own texts (app/web) go through zigrollText. xgettext cannot find those places (it counts the
commas inside brace initialisers as argument breaks), so the calls are read here: string
literals (with every escape and prefix C++ has), comments, and the nesting of (), {} and []
are followed, and a call's argument that is a lone literal (or adjacent literals) is a text.
"""
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parent.parent
CODE_DIRS = ("game", "content", "app")
CODE_SUFFIXES = (".cpp", ".h")
# The page around the browser build: its scripts and its HTML.
PAGE_DIR = "app/web"
PAGE_SUFFIXES = (".js", ".html")
# Function name -> the arguments (from 1) that hold an English text; for trn and
# Phrase::plural the second is the plural.
CALLS = {
    "tr": [2], "trn": [2, 3], "markText": [1], "Phrase": [1], "plural": [1, 2],
    "label": [4], "button": [5], "textOn": [2], "cardText": [4], "menuTile": [6],
    "unlockMask": [4, 6], "endButtons": [3], "text": [1], "control": [2], "settingsRow": [4],
}
PAGE_CALLS = {"zigrollText": [1]}
# Files that hold no shown texts (a demo scene's labels are never shown to players).
SKIP = {"content/demo_scene.cpp"}

_SIMPLE_ESCAPES = {'n': 10, 't': 9, 'r': 13, 'a': 7, 'b': 8, 'f': 12, 'v': 11,
                   '\\': 92, '"': 34, "'": 39, '?': 63}


def decode_literal(body):
    """A narrow string literal's body (C++ or JavaScript) as text, its escapes decoded."""
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c != '\\':
            out += c.encode('utf-8')
            i += 1
            continue
        e = body[i + 1]
        if e == 'x':
            m = re.match(r'[0-9a-fA-F]+', body[i + 2:])
            out.append(int(m.group(0), 16) & 0xFF)
            i += 2 + len(m.group(0))
        elif e in 'uU':
            n = 4 if e == 'u' else 8
            out += chr(int(body[i + 2:i + 2 + n], 16)).encode('utf-8')
            i += 2 + n
        elif e in '01234567':
            m = re.match(r'[0-7]{1,3}', body[i + 1:])
            out.append(int(m.group(0), 8) & 0xFF)
            i += 1 + len(m.group(0))
        else:
            out.append(_SIMPLE_ESCAPES.get(e, ord(e)))
            i += 2
    return bytes(out).decode('utf-8', errors='replace')


_NAME = re.compile(r"[A-Za-z_$][A-Za-z_0-9$]*")
_PREFIX = re.compile(r'(u8|u|U|L)?(R)?"')


def tokens(text, js=False):
    """(kind, value, line) of the source text: "str" for a string literal (its text), "name"
    for a name, "punct" for the punctuation that matters. In JavaScript (`js`) quotes of
    either kind make a string, and a template literal is skipped."""
    i, line, n = 0, 1, len(text)
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            line += text.count("\n", i, j)
            i = j
        elif c == '"' or (js and c in "'`") or (not js and _PREFIX.match(text, i) and (
                i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_"))):
            m = None if js else _PREFIX.match(text, i)
            if m and m.group(2):  # a raw literal: R"delim( ... )delim"
                start = m.end()
                paren = text.index("(", start)
                end_mark = ")" + text[start:paren] + '"'
                end = text.index(end_mark, paren)
                yield ("str", text[paren + 1:end], line)
                line += text.count("\n", i, end)
                i = end + len(end_mark)
                continue
            q = text[m.end() - 1] if m else c
            start = (m.end() if m else i + 1)
            j = start
            while j < n and text[j] != q:
                j += 2 if text[j] == "\\" else 1
            if q != "`":
                yield ("str", decode_literal(text[start:j]), line)
            line += text.count("\n", i, j)
            i = j + 1
        elif c == "'" and i > 0 and text[i - 1].isalnum():
            i += 1  # a digit separator (1'000)
        elif c == "'":
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
        elif c.isalpha() or c == "_" or (js and c == "$"):
            m = _NAME.match(text, i)
            yield ("name", m.group(0), line)
            i = m.end()
        elif c in "(){}[],;":
            yield ("punct", c, line)
            i += 1
        else:
            i += 1


def literals(text, js=False):
    """Every string literal of the source text, as the compiler reads it."""
    return [v for kind, v, _ in tokens(text, js) if kind == "str"]


def shown_texts(text, js=False):
    """(msgid, plural or None, line) for each shown text the source's calls name."""
    calls = PAGE_CALLS if js else CALLS
    toks = list(tokens(text, js))
    found = []
    for k, (kind, value, line) in enumerate(toks):
        if kind != "name" or value not in calls or k + 1 >= len(toks) or toks[k + 1][1] != "(":
            continue
        if k > 0 and toks[k - 1][1] in ("void", "Text", "Button", "GameObject", "string", "function"):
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
        strings = []
        for a in calls[value]:
            arg = args[a - 1] if a - 1 < len(args) else []
            lits = [t for t in arg if t[0] == "str"]
            strings.append("".join(t[1] for t in lits) if arg and len(lits) == len(arg) else None)
        if value in ("trn", "plural"):
            if strings[0] is not None and strings[1] is not None:
                found.append((strings[0], strings[1], line))
        elif value == "unlockMask":
            found += [(s, None, line) for s in strings if s]
        elif strings[0]:
            found.append((strings[0], None, line))
    return found


def source_files(root=ROOT):
    """(path relative to root, path, is JavaScript or HTML) of every file that holds texts."""
    root = pathlib.Path(root)
    for folder in CODE_DIRS:
        for path in sorted((root / folder).rglob("*")):
            rel = path.relative_to(root).as_posix()
            if not path.is_file() or rel in SKIP:
                continue
            if path.suffix in CODE_SUFFIXES:
                yield rel, path, False
            elif rel.startswith(PAGE_DIR + "/") and path.suffix in PAGE_SUFFIXES:
                yield rel, path, True


def source_text(path):
    """A source file's text; of a page, only its scripts (its markup is no JavaScript)."""
    text = pathlib.Path(path).read_text(encoding="utf-8")
    if pathlib.Path(path).suffix == ".html":
        text = "\n".join(re.findall(r"<script[^>]*>(.*?)</script>", text, re.S))
    return text


def gather(root=ROOT, page_only=False):
    """Every shown text: msgid -> [plural, [files]], in the order the sources name them;
    with `page_only`, the browser page's own texts alone."""
    entries = {}
    for rel, path, js in source_files(root):
        if page_only and not js:
            continue
        for msgid, plural, _ in shown_texts(source_text(path), js):
            e = entries.setdefault(msgid, [plural, []])
            if rel not in e[1]:
                e[1].append(rel)
    return entries


def po_entries(text):
    """The entries of a gettext catalogue: dicts of "id", "plural", "strs" (every msgstr and
    msgstr[N], continued lines joined) and "fuzzy"; obsolete (#~) entries are left out."""
    result, cur, fuzzy = [], None, False

    def close():
        if cur and cur["id"] is not None:
            cur["fuzzy"] = fuzzy
            result.append(cur)

    for raw in text.splitlines() + [""]:
        line = raw.strip()
        if not line:
            close()
            cur, fuzzy = None, False
            continue
        if line.startswith("#,") and "fuzzy" in line:
            fuzzy = True
        if line.startswith("#"):
            continue
        if cur is None:
            cur = {"id": None, "plural": None, "strs": [], "last": None}
        m = re.match(r'^(msgid|msgid_plural|msgstr(?:\[\d+\])?|msgctxt)\s+"(.*)"$', line)
        body = m.group(2) if m else (line[1:-1] if line.startswith('"') and line.endswith('"') else "")
        s = decode_literal(body)
        if m:
            key = m.group(1)
            if key in ("msgid", "msgctxt") and cur["strs"]:
                close()  # the next entry, with no blank line before it
                cur, fuzzy = {"id": None, "plural": None, "strs": [], "last": None}, False
            if key == "msgid":
                cur["id"], cur["last"] = s, "id"
            elif key == "msgid_plural":
                cur["plural"], cur["last"] = s, "plural"
            elif key.startswith("msgstr"):
                cur["strs"].append(s)
                cur["last"] = "str"
            else:
                cur["last"] = None
        elif cur["last"] == "id":
            cur["id"] += s
        elif cur["last"] == "plural":
            cur["plural"] += s
        elif cur["last"] == "str":
            cur["strs"][-1] += s
    return result


def po_messages(text):
    """Every msgstr (and msgstr[N]) of a gettext catalogue, its continued lines joined."""
    return [s for e in po_entries(text) for s in e["strs"]]


def catalogues(root=ROOT):
    """The language catalogues: [(path, text)], in name order."""
    po = pathlib.Path(root) / "po"
    return [(p, p.read_text(encoding="utf-8")) for p in sorted(po.glob("*.po"))] if po.is_dir() else []
