#!/usr/bin/python3
"""Cuts the browser build's fonts down to the characters the game can show.

The characters come from the game's own texts, as game_texts.py reads them for the
catalogues too: every English text the code shows, every msgstr of the language catalogues
in po/*.po, and printable ASCII (numbers, and anything formatted at run time).
Each font keeps only those glyphs, without hinting (the UI's baker rasterises the outlines
itself), so the page downloads a few dozen kilobytes instead of two whole fonts.

    scripts/web-fonts.py --out DIR        writes DIR/DejaVuSans.ttf, DIR/DejaVuSans-Bold.ttf
                                          and DIR/characters.txt
    scripts/web-fonts.py --list           prints the characters, one line

Needs Debian's python3-fonttools (hence /usr/bin/python3 above).
"""
import argparse
import os
import sys
from pathlib import Path

import game_texts

ROOT = game_texts.ROOT
FONT_DIR = Path('/usr/share/fonts/truetype/dejavu')
FONTS = ('DejaVuSans.ttf', 'DejaVuSans-Bold.ttf')


def texts(root=ROOT):
    """The texts the game can show: the English ones its code names (the catalogues'
    template reads the same), and every translation of the catalogues."""
    found = []
    for msgid, (plural, _) in game_texts.gather(root).items():
        found += [msgid] + ([plural] if plural else [])
    for _, text in game_texts.catalogues(root):
        found += game_texts.po_messages(text)
    return found


def shown_characters(root=ROOT):
    """The characters the cut fonts keep: printable ASCII and every character of a text."""
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for t in texts(root):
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
