#!/usr/bin/python3
"""Builds the data font "Duvode Rizeda" from Debian's Malayalam font Rachana.

Run by hand; its output is committed (data/fonts/DuvodeRizeda.ttf, with the
licence beside it):

    /usr/bin/python3 tools/font/build_font.py [--source Rachana-Regular.ttf] [--out file.ttf]

Needs python3-fonttools and hb-shape (libharfbuzz-bin), both installed by
scripts/setup.sh, and the font package fonts-smc-rachana.

Every single-byte row of the byte table (core/MalayalamEncodingTable.inc, the
table the converter is compiled from) gets the glyph that Rachana draws for the
row's Unicode text; conjuncts are shaped with HarfBuzz to find their ligature
glyph, signs are shaped on a dotted circle and the circle dropped. Each byte is
mapped twice, as U+00xx and as U+F0xx (the form in which text is shown, so that
0xAD never meets the soft hyphen). The layout tables go: the font draws bytes,
it does not shape. The result keeps at most 15 tables, so the seven header
bytes that the font restore zeroes (1-based positions 1, 3, 4, 5, 7, 9, 11)
are zero already; the tool checks this and every glyph's advance.
"""
import argparse
import json
import os
import re
import subprocess
import sys

from fontTools import subset
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TABLE = os.path.join(ROOT, "core", "MalayalamEncodingTable.inc")
SOURCE = "/usr/share/fonts/truetype/malayalam/Rachana-Regular.ttf"
OUT = os.path.join(ROOT, "data", "fonts", "DuvodeRizeda.ttf")
FAMILY = "Duvode Rizeda"
DOTTED_CIRCLE = "\u25cc"
ZERO_HEADER_POSITIONS = (1, 3, 4, 5, 7, 9, 11)
MAX_TABLES = 15
SIGN_KINDS = {"sign", "pre", "split", "virama", "post", "ra"}


def read_table(path=TABLE):
    """The rows of the byte table: (bytes, kind, text)."""
    text = open(path, encoding="utf-8").read()
    body = text[text.index('R"TABLE(') + len('R"TABLE('):text.index(')TABLE"')]
    rows = []
    for line in body.splitlines():
        fields = line.split("#", 1)[0].split()
        if not fields:
            continue
        count = 0
        while count < len(fields) and re.fullmatch(r"[0-9A-F]{2}", fields[count]):
            count += 1
        data = bytes(int(f, 16) for f in fields[:count])
        kind = fields[count]
        chars = "".join(chr(int(f, 16)) for f in fields[count + 1:])
        rows.append((data, kind, chars))
    return rows


def shape(font_path, text):
    """HarfBuzz's glyphs for text: a list of (glyph name, x advance)."""
    out = subprocess.run(["hb-shape", "--output-format=json", font_path, text],
                         check=True, capture_output=True, text=True).stdout
    return [(g["g"], g["ax"]) for g in json.loads(out)]


def glyph_for(font_path, cmap, kind, text):
    if kind == "ascii":
        return cmap[ord(text)]
    shaped = shape(font_path, DOTTED_CIRCLE + text if kind in SIGN_KINDS else text)
    names = [name for name, _ in shaped if kind not in SIGN_KINDS or name != cmap[ord(DOTTED_CIRCLE)]]
    if len(names) != 1:
        raise SystemExit("%s (%s) shapes to %s, not to one glyph" % (text, kind, names))
    return names[0]


def byte_glyphs(font_path, rows):
    """Glyph name for every byte that the encoding uses on its own."""
    font = TTFont(font_path)
    cmap = font.getBestCmap()
    glyphs = {}
    for data, kind, text in rows:
        if len(data) != 1:
            continue  # written with bytes that have rows of their own
        glyphs[data[0]] = glyph_for(font_path, cmap, kind, text)
    return glyphs


def set_names(font, source_name):
    name = font["name"]
    copyright_text = source_name.getDebugName(0)
    version = source_name.getDebugName(5)
    name.names = []
    for name_id, value in {
        0: copyright_text,
        1: FAMILY,
        2: "Regular",
        3: "%s: Malayalam byte-encoded font made from Rachana %s" % (FAMILY, version),
        4: FAMILY,
        5: version,
        6: FAMILY.replace(" ", "") + "-Regular",
        10: "Rachana's glyphs mapped to the bytes of the 8-bit visual-order Malayalam encoding",
        13: "This Font Software is licensed under the SIL Open Font License, Version 1.1.",
        14: "https://openfontlicense.org",
    }.items():
        name.setName(value, name_id, 3, 1, 0x409)


def set_cmap(font, glyphs):
    mapping = {}
    for byte, glyph in glyphs.items():
        mapping[byte] = glyph
        mapping[0xF000 + byte] = glyph
    tables = []
    for platform, encoding in ((0, 3), (3, 1)):
        sub = CmapSubtable.newSubtable(4)
        sub.platformID, sub.platEncID, sub.language = platform, encoding, 0
        sub.cmap = dict(mapping)
        tables.append(sub)
    font["cmap"].tables = tables


def set_os2(font):
    os2 = font["OS/2"]
    os2.ulUnicodeRange1 |= (1 << 0) | (1 << 1) | (1 << 23)  # Basic Latin, Latin-1, Malayalam
    os2.ulUnicodeRange2 |= 1 << (60 - 32)                  # private use area
    os2.ulCodePageRange1 |= 1                               # Latin 1
    codes = font.getBestCmap().keys()
    os2.usFirstCharIndex, os2.usLastCharIndex = min(codes), min(max(codes), 0xFFFF)


def check(path, glyphs):
    data = open(path, "rb").read()
    font = TTFont(path)
    tables = [t for t in font.keys() if t != "GlyphOrder"]
    problems = []
    if len(tables) > MAX_TABLES:
        problems.append("%d tables, more than %d" % (len(tables), MAX_TABLES))
    for pos in ZERO_HEADER_POSITIONS:
        if data[pos - 1] != 0:
            problems.append("header byte %d is %02X, not 0" % (pos, data[pos - 1]))
    for table in ("GSUB", "GPOS", "GDEF", "morx", "kern"):
        if table in font:
            problems.append("layout table %s is still there" % table)
    cmap = font.getBestCmap()
    hmtx = font["hmtx"]
    for byte in glyphs:
        for code in (byte, 0xF000 + byte):
            glyph = cmap.get(code)
            if glyph is None or glyph == ".notdef":
                problems.append("U+%04X has no glyph" % code)
            elif hmtx[glyph][0] <= 0:
                problems.append("U+%04X (%s) has no advance" % (code, glyph))
    if font["name"].getDebugName(1) != FAMILY:
        problems.append("family name is %r" % font["name"].getDebugName(1))
    if problems:
        raise SystemExit("%s:\n  %s" % (path, "\n  ".join(problems)))
    print("%s: %d tables (%s), %d bytes mapped twice, header bytes %s zero"
          % (path, len(tables), " ".join(sorted(tables)), len(glyphs),
             ",".join(map(str, ZERO_HEADER_POSITIONS))))


def build(source, out):
    rows = read_table()
    glyphs = byte_glyphs(source, rows)
    options = subset.Options()
    options.layout_features = []
    options.drop_tables += ["GSUB", "GPOS", "GDEF", "BASE", "JSTF", "DSIG", "kern", "morx", "FFTM"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.glyph_names = True
    options.recalc_timestamp = False
    font = subset.load_font(source, options)
    source_name = TTFont(source)["name"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(glyphs=sorted(set(glyphs.values())))
    subsetter.subset(font)
    set_names(font, source_name)
    set_cmap(font, glyphs)
    set_os2(font)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    font.save(out)
    check(out, glyphs)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--source", default=SOURCE)
    parser.add_argument("--out", default=OUT)
    parser.add_argument("--check-only", action="store_true", help="only check an existing font")
    args = parser.parse_args()
    if args.check_only:
        check(args.out, byte_glyphs(args.source, read_table()))
    else:
        build(args.source, args.out)


if __name__ == "__main__":
    sys.exit(main())
