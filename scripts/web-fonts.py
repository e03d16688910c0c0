#!/usr/bin/python3
"""Cuts the browser build's fonts down to the characters the game can show.

The characters come from the game's own texts: every string literal in the code under
game/, content/ and app/ (English is written in the code), every msgstr of the language
catalogues in po/*.po, and printable ASCII (numbers, and anything formatted at run time).
Each font keeps only those glyphs, without hinting (the UI's baker rasterises the outlines
itself), so the page downloads a few dozen kilobytes instead of two whole fonts.

    scripts/web-fonts.py --out DIR        writes DIR/DejaVuSans.ttf, DIR/DejaVuSans-Bold.ttf
                                          and DIR/characters.txt
    scripts/web-fonts.py --list           prints the characters, one line

Needs Debian's python3-fonttools (hence /usr/bin/python3 above).
"""
import argparse
import os
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
FONT_DIR = Path('/usr/share/fonts/truetype/dejavu')
FONTS = ('DejaVuSans.ttf', 'DejaVuSans-Bold.ttf')
CODE_DIRS = ('game', 'content', 'app')
CODE_SUFFIXES = ('.cpp', '.h')

_SIMPLE_ESCAPES = {'n': 10, 't': 9, 'r': 13, '0': 0, 'a': 7, 'b': 8, 'f': 12, 'v': 11,
                   '\\': 92, '"': 34, "'": 39, '?': 63}


def _literal_bytes(body):
    """The bytes of a narrow C++ string literal's body, its escapes decoded."""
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
    return bytes(out)


def code_literals(text):
    """Every string literal in C++ source text (comments and character literals skipped)."""
    found = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            i = text.find('\n', i)
            i = n if i < 0 else i
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            i = n if j < 0 else j + 2
        elif c == 'R' and text.startswith('R"', i) and not (i > 0 and (text[i - 1].isalnum() or text[i - 1] == '_')) \
                or text.startswith('u8R"', i):
            start = text.index('"', i) + 1
            paren = text.index('(', start)
            end_mark = ')' + text[start:paren] + '"'
            end = text.index(end_mark, paren)
            found.append(text[paren + 1:end])
            i = end + len(end_mark)
        elif c == '"':
            j = i + 1
            while j < n and text[j] != '"':
                j += 2 if text[j] == '\\' else 1
            found.append(_literal_bytes(text[i + 1:j]).decode('utf-8', errors='replace'))
            i = j + 1
        elif c == "'":
            # A character literal, or a digit separator inside a number (1'000'000).
            if i > 0 and text[i - 1].isalnum():
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == '\\' else 1
            i = j + 1
        else:
            i += 1
    return found


def po_messages(text):
    """Every msgstr (and msgstr[N]) of a gettext catalogue, its continued lines joined."""
    messages, current = [], None
    for line in text.splitlines():
        line = line.strip()
        m = re.match(r'msgstr(\[\d+\])?\s+"(.*)"$', line)
        if m:
            if current is not None:
                messages.append(current)
            current = _literal_bytes(m.group(2)).decode('utf-8', errors='replace')
        elif line.startswith('"') and line.endswith('"') and current is not None:
            current += _literal_bytes(line[1:-1]).decode('utf-8', errors='replace')
        else:
            if current is not None:
                messages.append(current)
            current = None
    if current is not None:
        messages.append(current)
    return messages


def game_texts(root=ROOT):
    """The texts the game can show, as written in its code and its catalogues."""
    texts = []
    for d in CODE_DIRS:
        for path in sorted((root / d).rglob('*')):
            if path.suffix in CODE_SUFFIXES and path.is_file():
                texts += code_literals(path.read_text(encoding='utf-8'))
    for path in sorted((root / 'po').glob('*.po')) if (root / 'po').is_dir() else []:
        texts += po_messages(path.read_text(encoding='utf-8'))
    return texts


def shown_characters(root=ROOT):
    """The characters the cut fonts keep: printable ASCII and every character of a text."""
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for t in game_texts(root):
        chars.update(ch for ch in t if ch.isprintable() and ch != '\ufffd')
    return ''.join(sorted(chars))


def cut_fonts(out_dir, root=ROOT):
    from fontTools import subset
    from fontTools.ttLib import TTFont
    out_dir = Path(out_dir)
    out_dir.mkdir(parents=True, exist_ok=True)
    chars = shown_characters(root)
    options = subset.Options()
    options.hinting = False
    options.desubroutinize = True
    options.layout_features = []  # the UI lays out glyph by glyph: no shaping tables
    options.notdef_outline = True
    options.name_IDs = ['*']  # the licence stays with the font
    options.drop_tables += ['FFTM']  # a font editor's timestamps
    for name in FONTS:
        font = TTFont(str(FONT_DIR / name))
        sub = subset.Subsetter(options)
        sub.populate(unicodes=[ord(c) for c in chars])
        sub.subset(font)
        tmp = out_dir / (name + '.tmp')
        font.save(str(tmp))
        os.replace(tmp, out_dir / name)
    (out_dir / 'characters.txt').write_text(chars + '\n', encoding='utf-8')
    return chars


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument('--out', help='folder for the cut fonts')
    p.add_argument('--list', action='store_true', help='print the characters kept')
    p.add_argument('--root', default=str(ROOT), help='the source tree')
    a = p.parse_args()
    root = Path(a.root)
    if a.list:
        print(shown_characters(root))
    if a.out:
        chars = cut_fonts(a.out, root)
        print(f'web: fonts cut to {len(chars)} characters')
    if not a.list and not a.out:
        p.error('--out DIR or --list')


if __name__ == '__main__':
    sys.exit(main())
