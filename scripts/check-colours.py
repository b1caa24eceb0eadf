#!/usr/bin/env python3
"""Fails when a colour of ours is written outside the theme.

Every colour written in app/, platform/, resources/ (svg/, the style sheets other than theme.qss,
render.sh, web/) and in the picture tools of tests/ (with the headers they include from tests/)
must be one of the theme's palette (the "Palette" block at the top of resources/qss/theme.qss) or
one of the colours the program's windows name (resources/qss/named-colours.txt). Colours are
compared by their red, green and blue: a palette colour with an alpha is still that colour.

Found: "#RRGGBB", "#RGB", "#AARRGGBB"; rgb()/rgba() with numbers; QColor(r, g, b[, a]) with
literal numbers; QColor(0xRRGGBB), QColor::fromRgb(0xRRGGBB), qRgb()/qRgba() with literal numbers;
Qt's named colours (Qt::red ...); in the picture tools also any six-digit hex literal (0xRRGGBB).

Usage: scripts/check-colours.py [--root DIR]   (default: the repository holding this script)
Prints one line per colour found outside the theme and exits 1 when there is any.
"""
import argparse
import os
import re
import sys

SOURCE_EXTENSIONS = {".cpp", ".cc", ".c", ".h", ".hpp", ".qss", ".css", ".js", ".html", ".svg", ".ui",
                     ".qml", ".json", ".in"}

QT_COLOURS = {
    "white": "FFFFFF", "black": "000000", "red": "FF0000", "darkRed": "800000", "green": "00FF00",
    "darkGreen": "008000", "blue": "0000FF", "darkBlue": "000080", "cyan": "00FFFF", "darkCyan": "008080",
    "magenta": "FF00FF", "darkMagenta": "800080", "yellow": "FFFF00", "darkYellow": "808000",
    "gray": "A0A0A4", "darkGray": "808080", "lightGray": "C0C0C0",
}

NUM = r"(0[xX][0-9A-Fa-f]+|\d+)"
HASH = re.compile(r"(?<![\w&#])#([0-9A-Fa-f]{8}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{3})(?![\w-])")
RGB_FUNC = re.compile(r"\b(?:rgba?|qRgba?)\(\s*" + NUM + r"\s*,\s*" + NUM + r"\s*,\s*" + NUM + r"\s*[,)]")
QCOLOR_PARTS = re.compile(r"\bQColor\(\s*" + NUM + r"\s*,\s*" + NUM + r"\s*,\s*" + NUM + r"\s*[,)]")
QCOLOR_HEX = re.compile(r"\b(?:QColor|QColor::fromRgb|QRgb)\(\s*0[xX]([0-9A-Fa-f]{6})\b")
QT_NAMED = re.compile(r"\bQt::(" + "|".join(QT_COLOURS) + r")\b")
HEX_LITERAL = re.compile(r"\b0[xX]([0-9A-Fa-f]{6})\b")


def number(text):
    return int(text, 16) if text.lower().startswith("0x") else int(text)


def rgb_of_hash(digits):
    digits = digits.upper()
    if len(digits) == 3:
        return "".join(c * 2 for c in digits)
    return digits[-6:]


def rgb_of_parts(r, g, b):
    parts = [number(r), number(g), number(b)]
    if any(p > 255 for p in parts):
        return None
    return "%02X%02X%02X" % tuple(parts)


def colours_in(line, hex_literals):
    """The colours written in one line, as (RRGGBB, as written)."""
    found = []
    for m in HASH.finditer(line):
        found.append((rgb_of_hash(m.group(1)), m.group(0)))
    for pattern in (RGB_FUNC, QCOLOR_PARTS):
        for m in pattern.finditer(line):
            rgb = rgb_of_parts(m.group(1), m.group(2), m.group(3))
            if rgb:
                found.append((rgb, m.group(0).rstrip(",)") + ")"))
    hex_seen = set()
    for m in QCOLOR_HEX.finditer(line):
        found.append((m.group(1).upper(), m.group(0) + ")"))
        hex_seen.add(m.start(1))
    for m in QT_NAMED.finditer(line):
        found.append((QT_COLOURS[m.group(1)], m.group(0)))
    if hex_literals:
        for m in HEX_LITERAL.finditer(line):
            if m.start(1) not in hex_seen:
                found.append((m.group(1).upper(), m.group(0)))
    return found


def palette(root):
    """The colours of the palette block at the top of theme.qss."""
    path = os.path.join(root, "resources/qss/theme.qss")
    colours = set()
    inside = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.strip() == "Palette":
                inside = True
                continue
            if inside and not line.strip():
                break
            if inside:
                colours.update(rgb for rgb, _ in colours_in(line, False))
    if not colours:
        sys.exit("check-colours: no palette block in %s" % path)
    return colours


def named(root):
    """The colours the program's windows name: one a line; lines starting with // are notes."""
    path = os.path.join(root, "resources/qss/named-colours.txt")
    colours = set()
    with open(path, encoding="utf-8") as f:
        for number_, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("//"):
                continue
            m = HASH.fullmatch(line)
            if not m:
                sys.exit("check-colours: %s:%d: not a colour: %s" % (path, number_, line))
            colours.add(rgb_of_hash(m.group(1)))
    return colours


def tree_files(root, folder, extensions=SOURCE_EXTENSIONS):
    base = os.path.join(root, folder)
    for here, dirs, files in os.walk(base):
        dirs.sort()
        for name in sorted(files):
            if os.path.splitext(name)[1] in extensions:
                yield os.path.join(here, name)


PICTURE_TOOL = re.compile(r"orvanta_add_picture_tool\s*\((.*?)\)", re.S)
EXECUTABLE = re.compile(r"add_executable\s*\(\s*([\w-]+)\s+(.*?)\)", re.S)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def picture_tool_files(root):
    """The sources of the picture tools under tests/ (orvanta_add_picture_tool, and the programs
    that scripts/screenshots.sh runs) and the headers of tests/ they include."""
    tests = os.path.join(root, "tests")
    support = os.path.join(tests, "support")
    with open(os.path.join(root, "scripts/screenshots.sh"), encoding="utf-8") as f:
        shot_names = set(re.findall(r"[\w-]+", f.read()))
    pending = []
    for cmake in tree_files(root, "tests", {".txt"}):
        if os.path.basename(cmake) != "CMakeLists.txt":
            continue
        with open(cmake, encoding="utf-8") as f:
            text = f.read()
        for call in PICTURE_TOOL.finditer(text):
            words = call.group(1).split()
            if "SOURCES" not in words:
                continue
            for word in words[words.index("SOURCES") + 1:]:
                if word in ("LIBS", "DEPENDS", "NAME"):
                    break
                pending.append(os.path.join(os.path.dirname(cmake), word))
        for call in EXECUTABLE.finditer(text):
            if call.group(1) in shot_names:
                pending += [os.path.join(os.path.dirname(cmake), w) for w in call.group(2).split()]
    seen = set()
    while pending:
        path = os.path.normpath(pending.pop())
        if path in seen or not os.path.isfile(path):
            continue
        seen.add(path)
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for include in INCLUDE.findall(text):
            for folder in (os.path.dirname(path), support):
                candidate = os.path.join(folder, include)
                if os.path.isfile(candidate):
                    pending.append(candidate)
                    # A helper header of tests/ brings its source along.
                    source = os.path.splitext(candidate)[0] + ".cpp"
                    if os.path.isfile(source):
                        pending.append(source)
    return sorted(seen)


def checked_files(root):
    files = []
    for folder in ("app", "platform", "resources/svg", "resources/web"):
        files += [(f, False) for f in tree_files(root, folder)]
    files += [(f, False) for f in tree_files(root, "resources/qss") if os.path.basename(f) != "theme.qss"]
    files.append((os.path.join(root, "resources/render.sh"), False))
    files += [(f, True) for f in picture_tool_files(root)]
    return files


def main():
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description="Colours outside the theme.")
    parser.add_argument("--root", default=here)
    root = os.path.abspath(parser.parse_args().root)
    allowed = palette(root) | named(root)
    bad = 0
    for path, hex_literals in checked_files(root):
        if not os.path.isfile(path):
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            for number_, line in enumerate(f, 1):
                for rgb, written in colours_in(line, hex_literals):
                    if rgb not in allowed:
                        print("%s:%d: %s is not a colour of the theme" % (os.path.relpath(path, root), number_, written))
                        bad += 1
    if bad:
        print("check-colours: %d colour(s) outside the theme; use a name of resources/qss/theme.qss "
              "(KRTheme::Color in code) or add a token to its palette" % bad)
        return 1
    print("check-colours: every colour is the theme's")
    return 0


if __name__ == "__main__":
    sys.exit(main())
