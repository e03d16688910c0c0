#!/usr/bin/python3
"""The browser's cut fonts hold every character the game shows.

Cuts the fonts as the browser build does (scripts/web-fonts.py), then checks that both
cuts have a glyph for every character of
  - every text in every scene, as the game writes them while the autopilot plays
    (`dump texts` of the headless driver, before and after a few levels, a challenge level
    and the farm),
  - every message of the language catalogues (po/*.po), when there are any;
and that the texts are read as C++ and the page's JavaScript write them, the calls that
show them found (tables of cases), and the cut reads exactly the template's texts.

    tests/web/font_cut_test.py --zigroll build/asan/app/zigroll
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
sys.path.insert(0, str(ROOT / 'scripts'))
import importlib.util  # noqa: E402

import game_texts  # noqa: E402

_spec = importlib.util.spec_from_file_location('web_fonts', ROOT / 'scripts' / 'web-fonts.py')
web_fonts = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(web_fonts)

failures = 0


def check(ok, what, detail=''):
    global failures
    if ok:
        print(f'ok   {what}')
    else:
        failures += 1
        print(f'FAIL {what}' + (f': {detail}' if detail else ''))


def unescape(text):
    """A driver-printed text back as it stands (\\n and \\\\ are escaped)."""
    out, i = [], 0
    while i < len(text):
        if text[i] == '\\' and i + 1 < len(text):
            out.append('\n' if text[i + 1] == 'n' else text[i + 1])
            i += 2
        else:
            out.append(text[i])
            i += 1
    return ''.join(out)


def shown_texts(zigroll, data_dir):
    """Every text of every scene the runs below reach: {text: where}."""
    runs = [
        ([], 'dump texts\ntap openChallengeMenuBtn\nframes 2\ndump texts\ntap closeChallengeMenuBtn\n'
             'bot play 3\nframes 120\ndump texts\n'),
        (['--scene', 'GamePlay'], 'dump texts\nbot challenge 1\nframes 60\ndump texts\n'),
        (['--scene', 'TycoonPlay'], 'frames 120\ndump texts\n'),
    ]
    texts = {}
    for args, script in runs:
        r = subprocess.run([zigroll, '--headless', '--data-dir', data_dir, '--seed', '1',
                            '--clock', '2026-01-01 09:00:00', *args, '--script', '-'],
                           input=script, capture_output=True, text=True, timeout=600)
        check(r.returncode == 0, f'the game runs {" ".join(args) or "its start scene"}',
              r.stderr[-2000:])
        for line in r.stdout.splitlines():
            if '\t' in line:
                where, text = line.split('\t', 1)
                texts.setdefault(unescape(text), where)
    return texts


# Shown as they stand in every language: each language's own name in the settings.
OWN_NAMES = {'English', 'Deutsch', 'Español', 'Português (Brasil)'}


def template_texts():
    """The English texts of po/zigroll.pot (messages and plurals)."""
    pot = set()
    for e in game_texts.po_entries((ROOT / 'po' / 'zigroll.pot').read_text(encoding='utf-8')):
        pot |= {t for t in (e['id'], e['plural']) if t}
    return pot


def untranslatable(shown, pot):
    """The texts the game showed (in English) that the catalogues cannot translate: neither a
    text of the template nor one of its patterns filled in ("Level %d" as "Level 3"). Texts
    without a letter (figures, "+") and the languages' own names need no translation. A text
    the code shows but the reader does not see (held in a constant, built by hand) ends up
    here."""
    patterns = []
    for m in pot:
        if '%' in m:
            rx = re.escape(m).replace('%%', '%')
            rx = re.sub(r'%(\d\\\$)?d', r'-?\\d+', rx)
            rx = re.sub(r'%(\d\\\$)?s', r'.*', rx)
            patterns.append(re.compile(rx, re.S))
    return sorted(t for t in shown
                  if re.search(r'[A-Za-z]', t) and t not in pot and t not in OWN_NAMES
                  and not any(p.fullmatch(t) for p in patterns))


def reading_cases():
    """The texts are read as the compiler (or the browser) reads them, and the calls that
    show them are found; the cut and the catalogues' template read the same texts."""
    cases = [
        ('"Play"', False, ['Play']),
        ('u8"Ni\\u00f1o" // "comment"', False, ['Niño']),
        ('"caf\\xC3\\xA9"', False, ['café']),
        ('/* "not a text" */ "a\\"b"', False, ['a"b']),
        ("char c = '\"'; \"after\"", False, ['after']),
        ("int n = 1'000; \"x\"", False, ['x']),
        ('R"(raw "quoted")"', False, ['raw "quoted"']),
        ('R"x(a)"b)x"', False, ['a)"b']),
        ('"\\u2605 star"', False, ['\u2605 star']),
        ("say('It\\'s ' + `${n} left` + \"x\")", True, ["It's ", 'x']),
    ]
    for source, js, want in cases:
        got = game_texts.literals(source, js)
        check(got == want, f'the texts of {source}', f'{got} != {want}')
    shown = [
        ('label(card, "Title", r, "SHOP", 72.0f, kInk)', False, [('SHOP', None)]),
        ('host::tr(w, "Level %d", {n})', False, [('Level %d', None)]),
        ('host::trn(w, "%d coin", "%d coins", n)', False, [('%d coin', '%d coins')]),
        ('host::markText("Hard mode " "opens")', False, [('Hard mode opens', None)]),
        ('textOn(t, u8"Gr\\u00f6\\u00dfe", 40.0f, {1, 2, 3})', False, [('Größe', None)]),
        ('label(card, "Title", {{0, 0}, {1, 0}}, name + "x", 72.0f)', False, []),
        ("showCard(zigrollText('PLAY HERE'), zigrollText(line))", True, [('PLAY HERE', None)]),
    ]
    for source, js, want in shown:
        got = [(m, p) for m, p, _ in game_texts.shown_texts(source, js)]
        check(got == want, f'the shown texts of {source}', f'{got} != {want}')
    po = 'msgid "Play"\nmsgstr "Spielen"\nmsgid "x"\nmsgstr ""\n"Zwei "\n"Zeilen"\nmsgstr[1] "\\u00fc"\n'
    got = game_texts.po_messages(po)
    check(got == ['Spielen', 'Zwei Zeilen', 'ü'], 'a catalogue\'s messages', str(got))

    # A shown text is one of the template's, or one of its patterns filled in.
    pot = {'Level %d', 'WIN', 'Ghost kept: pass level %1$d to open challenge level %2$d and race it',
           'Speed : %s', '100%% sure'}
    shown = ['Level 3', 'WIN', 'BUY', 'Level x', '12', '+', 'English', 'Speed : 1.5', '100% sure',
             'Ghost kept: pass level 1 to open challenge level 2 and race it', 'LEVEL 3']
    got = untranslatable(shown, pot)
    check(got == ['BUY', 'LEVEL 3', 'Level x'], 'the shown texts the template lacks', str(got))

    # The template holds exactly the English texts the code shows, and the cut reads them all.
    pot = template_texts()
    code = set()
    for m, (p, _) in game_texts.gather().items():
        code |= {m} | ({p} if p else set())
    check(pot == code, 'po/zigroll.pot holds every shown text of the code, and no other (scripts/update-po.sh)',
          f'missing {sorted(code - pot)[:5]}, gone {sorted(pot - code)[:5]}')
    check(code <= set(web_fonts.texts()), 'the cut reads every text of the template')


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--zigroll', required=True)
    a = p.parse_args()
    from fontTools.ttLib import TTFont

    reading_cases()
    with tempfile.TemporaryDirectory(prefix='zigroll-fonts-') as tmp:
        web_fonts.cut_fonts(tmp)
        cmaps = {name: set(TTFont(os.path.join(tmp, name)).getBestCmap()) for name in web_fonts.FONTS}
        full = set(TTFont(str(web_fonts.FONT_DIR / web_fonts.FONTS[0])).getBestCmap())
        check(all(len(c) < len(full) / 10 for c in cmaps.values()), 'the cut keeps a small part of the font',
              ', '.join(f'{n}: {len(c)} of {len(full)}' for n, c in cmaps.items()))

        data = os.path.join(tmp, 'data')
        os.mkdir(data)
        texts = shown_texts(a.zigroll, data)
        check(len(texts) > 50, 'the runs show the game\'s texts', f'{len(texts)} texts')
        lost = untranslatable(texts, template_texts())
        check(not lost, 'every text the runs show is in po/zigroll.pot (the reader sees it)',
              '; '.join(f'{texts[t]}: "{t}"' for t in lost[:10]))
        sources = [('shown', texts)]
        for po in sorted((ROOT / 'po').glob('*.po')) if (ROOT / 'po').is_dir() else []:
            sources.append((po.name, {m: po.name for m in game_texts.po_messages(po.read_text(encoding='utf-8'))}))
        for label, found in sources:
            for name, cmap in cmaps.items():
                lost = {}
                for text, where in found.items():
                    for ch in text.replace('<b>', '').replace('</b>', ''):
                        if ch != '\n' and ord(ch) not in cmap:
                            lost.setdefault(ch, f'{where}: "{text}"')
                check(not lost, f'{name} has every character of the {label} texts',
                      '; '.join(f'U+{ord(c):04X} in {w}' for c, w in sorted(lost.items())[:10]))
    print(f'{"all passed" if not failures else f"{failures} failed"}')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
