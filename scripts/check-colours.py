#!/usr/bin/env python3
"""Fails when a colour of ours is written outside the theme.

Every colour written in app/, platform/, resources/ (svg/, the style sheets other than theme.qss,
render.sh, web/) and in the picture tools of tests/ (with the headers they include from tests/)
must be one of the theme's palette (the "Palette" block at the top of resources/qss/theme.qss) or
one of the colours the program's windows name (resources/qss/named-colours.txt). Colours are
compared by their red, green and blue: a palette colour with an alpha is still that colour.

Found: "#RRGGBB", "#RGB", "#AARRGGBB"; rgb()/rgba() with numbers; QColor(r, g, b[, a]) with
literal numbers, also as a declaration (QColor c(r, g, b)) or in braces (QColor{r, g, b});
QColor(0xRRGGBB), QColor(0xAARRGGBB), QColor::fromRgb(a)(0x...), qRgb()/qRgba() with literal numbers;
QColor::fromRgbF/fromHsv(F)/fromHsl(F) and setRgb/setHsv/setHsl with literal numbers; colour names
in text ("orange" given to QColor or setNamedColor, "color: orange" in a sheet); Qt's named colours
(Qt::red ...) and a Qt::GlobalColor made from a number; in the picture tools also any six-digit hex
literal (0xRRGGBB).

Painters draw no gradients of their own: a gradient stop (setColorAt, QGradientStop, "stop:" of a
sheet's gradient) is a colour a window names (named-colours.txt), never a palette colour
(KRTheme::Color or a palette-only literal) blended into a gradient of ours.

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
QT_CAST = re.compile(r"(?:static_cast\s*<\s*Qt::GlobalColor\s*>|\bQt::GlobalColor)\s*\(\s*\w+\s*\)")
# A declaration (QColor name(r, g, b)) or braces (QColor{r, g, b}, QColor name{r, g, b}).
QCOLOR_DECLARED = re.compile(r"\bQColor\s*(?:\w+\s*)?[({]\s*" + NUM + r"\s*,\s*" + NUM + r"\s*,\s*" + NUM + r"\s*[,)}]")
QCOLOR_ARGB = re.compile(r"\b(?:QColor|QColor::fromRgba?|QRgb)\s*(?:\w+\s*)?[({]\s*0[xX]([0-9A-Fa-f]{8})\b")
FLOAT = r"(-?\d+(?:\.\d*)?[fF]?)"
QCOLOR_MODEL = re.compile(r"\b(?:QColor::from|\.set|->set)(RgbF|Hsv|HsvF|Hsl|HslF)\(\s*" + FLOAT + r"\s*,\s*" + FLOAT +
                          r"\s*,\s*" + FLOAT + r"\s*[,)]")
QCOLOR_SET_RGB = re.compile(r"(?:\.|->)setRgb\(\s*" + NUM + r"\s*,\s*" + NUM + r"\s*,\s*" + NUM + r"\s*[,)]")
SVG_COLOURS = {
    "white": "FFFFFF", "black": "000000", "red": "FF0000", "green": "008000", "blue": "0000FF",
    "yellow": "FFFF00", "orange": "FFA500", "gray": "808080", "grey": "808080", "silver": "C0C0C0",
    "purple": "800080", "pink": "FFC0CB", "cyan": "00FFFF", "magenta": "FF00FF", "lime": "00FF00",
    "navy": "000080", "teal": "008080", "maroon": "800000", "olive": "808000", "aqua": "00FFFF",
    "fuchsia": "FF00FF", "brown": "A52A2A", "gold": "FFD700", "darkgray": "A9A9A9", "darkgrey": "A9A9A9",
    "lightgray": "D3D3D3", "lightgrey": "D3D3D3", "dimgray": "696969", "dimgrey": "696969",
    "darkred": "8B0000", "darkgreen": "006400", "darkblue": "00008B", "lightblue": "ADD8E6",
    "skyblue": "87CEEB", "steelblue": "4682B4", "royalblue": "4169E1", "dodgerblue": "1E90FF",
    "deepskyblue": "00BFFF", "orangered": "FF4500", "tomato": "FF6347", "crimson": "DC143C",
    "coral": "FF7F50", "salmon": "FA8072", "violet": "EE82EE", "indigo": "4B0082", "limegreen": "32CD32",
    "forestgreen": "228B22", "seagreen": "2E8B57", "whitesmoke": "F5F5F5", "gainsboro": "DCDCDC",
    "beige": "F5F5DC", "ivory": "FFFFF0", "khaki": "F0E68C", "tan": "D2B48C", "chocolate": "D2691E",
}
COLOUR_WORD = "|".join(sorted(SVG_COLOURS, key=len, reverse=True))
# "orange" given to QColor (directly or through QStringLiteral/QLatin1String) or to setNamedColor.
NAMED_TEXT = re.compile(r"\b(?:QColor|setNamedColor)\s*(?:\w+\s*)?\(\s*(?:\w+\(\s*)?\"(" + COLOUR_WORD + r")\"", re.I)
# "color: orange" and the like in a sheet (a .qss file or a sheet written in code).
SHEET_WORD = re.compile(r"\b(?:color|background|background-color|border(?:-[a-z]+)*|selection-color|"
                        r"selection-background-color|alternate-background-color|gridline-color)\s*:\s*"
                        r"(?:[^;{}\"]*?\s)?(" + COLOUR_WORD + r")\s*(?=[;}\"]|$)", re.I)
GRADIENT_STOP = re.compile(r"\b(?:setColorAt|QGradientStop)\s*\(|\bstop\s*:\s*[\d.]+")
THEME_CALL = re.compile(r"\bKRTheme::Color\(\s*\"([\w-]+)\"\s*\)")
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


def rgb_of_model(model, a, b, c):
    """RRGGBB of a colour given as RgbF, Hsv(F) or Hsl(F) numbers."""
    import colorsys
    a, b, c = (float(v.rstrip("fF")) for v in (a, b, c))
    if model == "RgbF":
        rgb = (a, b, c)
    elif model in ("Hsv", "Hsl"):
        hue = (a % 360) / 360.0 if a >= 0 else 0.0
        b, c = b / 255.0, c / 255.0
        rgb = colorsys.hsv_to_rgb(hue, b, c) if model == "Hsv" else colorsys.hls_to_rgb(hue, c, b)
    else:
        hue = max(a, 0.0)
        rgb = colorsys.hsv_to_rgb(hue, b, c) if model == "HsvF" else colorsys.hls_to_rgb(hue, c, b)
    if any(v < 0 or v > 1 for v in rgb):
        return None
    return "%02X%02X%02X" % tuple(int(round(v * 255)) for v in rgb)


def colours_in(line, hex_literals):
    """The colours written in one line, as (RRGGBB, as written)."""
    found = []
    spans = set()
    for pattern in (QCOLOR_DECLARED, QCOLOR_SET_RGB):
        for m in pattern.finditer(line):
            rgb = rgb_of_parts(m.group(1), m.group(2), m.group(3))
            if rgb and m.start(1) not in spans:
                spans.add(m.start(1))
                found.append((rgb, m.group(0).rstrip(",)}") + ")"))
    for m in QCOLOR_ARGB.finditer(line):
        found.append((m.group(1)[2:].upper(), m.group(0) + ")"))
        spans.add(m.start(1))
    for m in QCOLOR_MODEL.finditer(line):
        rgb = rgb_of_model(m.group(1), m.group(2), m.group(3), m.group(4))
        if rgb:
            found.append((rgb, m.group(0).rstrip(",)") + ")"))
    for m in NAMED_TEXT.finditer(line):
        found.append((SVG_COLOURS[m.group(1).lower()], m.group(0) + '"'))
    for m in SHEET_WORD.finditer(line):
        found.append((SVG_COLOURS[m.group(1).lower()], m.group(0)))
    for m in QT_CAST.finditer(line):
        found.append(("GLOBAL", m.group(0)))
    for m in HASH.finditer(line):
        found.append((rgb_of_hash(m.group(1)), m.group(0)))
    for pattern in (RGB_FUNC, QCOLOR_PARTS):
        for m in pattern.finditer(line):
            rgb = rgb_of_parts(m.group(1), m.group(2), m.group(3))
            if rgb and m.start(1) not in spans:
                found.append((rgb, m.group(0).rstrip(",)") + ")"))
    hex_seen = set()
    for m in QCOLOR_HEX.finditer(line):
        found.append((m.group(1).upper(), m.group(0) + ")"))
        hex_seen.add(m.start(1))
    for m in QT_NAMED.finditer(line):
        found.append((QT_COLOURS[m.group(1)], m.group(0)))
    if hex_literals:
        for m in HEX_LITERAL.finditer(line):
            if m.start(1) not in hex_seen and m.start(1) not in spans:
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
    windows = named(root)
    allowed = palette(root) | windows
    bad = 0
    for path, hex_literals in checked_files(root):
        if not os.path.isfile(path):
            continue
        shown = os.path.relpath(path, root)
        with open(path, encoding="utf-8", errors="replace") as f:
            for number_, line in enumerate(f, 1):
                stop = GRADIENT_STOP.search(line)
                for rgb, written in colours_in(line, hex_literals):
                    if rgb == "GLOBAL":
                        print("%s:%d: %s is a Qt colour made from a number" % (shown, number_, written))
                        bad += 1
                    elif rgb not in allowed:
                        print("%s:%d: %s is not a colour of the theme" % (shown, number_, written))
                        bad += 1
                    elif stop and rgb not in windows:
                        print("%s:%d: %s in a gradient of our own; paint the theme's colour flat" % (shown, number_, written))
                        bad += 1
                if stop:
                    for m in THEME_CALL.finditer(line):
                        print("%s:%d: %s in a gradient of our own; paint the theme's colour flat" % (shown, number_, m.group(0)))
                        bad += 1
    if bad:
        print("check-colours: %d colour(s) outside the theme; use a name of resources/qss/theme.qss "
              "(KRTheme::Color in code) or add a token to its palette" % bad)
        return 1
    print("check-colours: every colour is the theme's")
    return 0


if __name__ == "__main__":
    sys.exit(main())
