#!/usr/bin/env python3
"""Fails when a text colour of ours does not read on the background it is drawn on.

The contrast is the WCAG ratio of relative luminances, (L1 + 0.05) / (L2 + 0.05). Text needs
4.5:1, large text (24 px, or 18.66 px and bold) 3:1. Disabled states may look faint and are
exempt, except a filled button's (white text on a fill when enabled): its disabled text keeps 3:1 on
its disabled fill, so that a dialog's main action still reads while it waits.

Pairs come from three places:
- every rule of a style sheet (resources/qss/*.qss, theme.qss's rules included) that gives a text
  colour and a solid background, the background taken from the same selector without its state
  (":hover") when only the state's rule sets the colour;
- the sheets written in code (app/, platform/): a string holding "{...color...background...}";
- resources/qss/contrast-pairs.txt, the pairs whose background comes from a parent or is painted.
  One pair a line: "TEXT on BACKGROUND [large] [fixed \"Window\"] -- where it is drawn". TEXT and
  BACKGROUND are theme names (@text) or colours (#999999, rgba(...)); a background with an alpha
  is read over the one after "over": "@scrim over @surface". A pair marked fixed is fixed wholly by
  the window that names it: it is listed, never failed, and a sheet's rule drawing the same two
  colours is kept with it (only in the files the line names, when it names any: "app/x.cpp").

Usage: scripts/check-contrast.py [--root DIR] [--list]
Prints one line per pair below the line and exits 1 when there is any; --list prints every pair.
"""
import argparse
import os
import re
import sys

TEXT_RATIO = 4.5
LARGE_RATIO = 3.0
DISABLED_FILLED_RATIO = 3.0
LARGE_PX = 24.0
LARGE_BOLD_PX = 18.66

TOKEN = re.compile(r"@([\w-]+)")
HEX = re.compile(r"#([0-9A-Fa-f]{8}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{3})\b")
RGB = re.compile(r"rgba?\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*(?:,\s*([\d.]+)\s*)?\)")
NAMED = {"white": (255, 255, 255, 1.0), "black": (0, 0, 0, 1.0)}
RULE = re.compile(r"([^{}]+)\{([^{}]*)\}")
STATE = re.compile(r"((?<!:):[a-z-]+)+$")
FILE = re.compile(r"\b(?:app|platform|resources)/[\w/.-]+\.\w+")
STRING = re.compile(r'"((?:[^"\\]|\\.)*)"')


def tokens(root):
    """The palette and type tokens at the top of theme.qss, by name."""
    path = os.path.join(root, "resources/qss/theme.qss")
    found = {}
    with open(path, encoding="utf-8") as f:
        text = f.read()
    head = text.split("*/", 1)[0]
    for m in re.finditer(r"^@([\w-]+):\s*(.*?);\s*$", head, re.M):
        found[m.group(1)] = m.group(2)
    if not found:
        sys.exit("check-contrast: no tokens in %s" % path)
    return found


def colour(value, names):
    """(r, g, b, alpha) of a colour as written, a token resolved; None when it is no solid colour."""
    value = value.strip()
    for _ in range(4):
        m = TOKEN.fullmatch(value)
        if not m:
            break
        value = names.get(m.group(1), "").strip()
    m = HEX.fullmatch(value)
    if m:
        digits = m.group(1)
        if len(digits) == 3:
            digits = "".join(c * 2 for c in digits)
        alpha = int(digits[:2], 16) / 255.0 if len(digits) == 8 else 1.0
        digits = digits[-6:]
        return (int(digits[0:2], 16), int(digits[2:4], 16), int(digits[4:6], 16), alpha)
    m = RGB.fullmatch(value)
    if m:
        alpha = 1.0
        if m.group(4) is not None:
            alpha = float(m.group(4))
            if alpha > 1:
                alpha /= 255.0
        return (int(m.group(1)), int(m.group(2)), int(m.group(3)), alpha)
    return NAMED.get(value.lower())


def over(top, base):
    a = top[3]
    return tuple(round(top[i] * a + base[i] * (1 - a)) for i in range(3)) + (1.0,)


def luminance(c):
    def channel(v):
        v /= 255.0
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    return 0.2126 * channel(c[0]) + 0.7152 * channel(c[1]) + 0.0722 * channel(c[2])


def ratio(text, background):
    """The contrast of text on an opaque background (a text alpha is blended in first)."""
    if text[3] < 1.0:
        text = over(text, background)
    a, b = luminance(text), luminance(background)
    return (max(a, b) + 0.05) / (min(a, b) + 0.05)


def pixels(value, names):
    value = value.strip()
    m = TOKEN.fullmatch(value)
    if m:
        value = names.get(m.group(1), "")
    m = re.fullmatch(r"([\d.]+)\s*px", value.strip())
    if m:
        return float(m.group(1))
    m = re.fullmatch(r"([\d.]+)\s*pt", value.strip())
    return float(m.group(1)) * 96 / 72 if m else None


def declarations(body):
    found = {}
    for part in body.split(";"):
        if ":" in part:
            key, value = part.split(":", 1)
            found[key.strip().lower()] = value.strip()
    return found


def background_of(decl):
    """The colour a rule fills with: background-color, or a background whose first word is a colour."""
    if "background-color" in decl:
        return decl["background-color"]
    value = decl.get("background")
    if value is None:
        return None
    return value.split()[0] if value.split() else None


def is_large(decl, names):
    size = pixels(decl.get("font-size", ""), names) if "font-size" in decl else None
    if size is None:
        return False
    weight = decl.get("font-weight", "").lower()
    bold = weight == "bold" or (weight.isdigit() and int(weight) >= 600)
    return size >= LARGE_PX or (bold and size >= LARGE_BOLD_PX)


def sheet_rules(text):
    """(selector, declarations, offset) of every rule of a sheet, comments taken out."""
    text = re.sub(r"/\*.*?\*/", lambda m: re.sub(r"[^\n]", " ", m.group(0)), text, flags=re.S)
    for m in RULE.finditer(text):
        for selector in m.group(1).split(","):
            yield " ".join(selector.split()), declarations(m.group(2)), m.start(2)


class Pair:
    def __init__(self, where, what, text, background, large, fixed=None, disabled=False):
        self.where, self.what = where, what
        self.text, self.background, self.large, self.part = text, background, large, fixed
        self.disabled = disabled

    def needed(self):
        if self.disabled:
            return DISABLED_FILLED_RATIO
        return LARGE_RATIO if self.large else TEXT_RATIO

    def value(self):
        return ratio(self.text, self.background)


def rule_pairs(path, text, names, shown):
    """The pairs of one sheet's rules: both colours solid, states merged onto their base."""
    rules = list(sheet_rules(text))
    base = {}
    for selector, decl, _ in rules:
        if not STATE.search(selector):
            base.setdefault(selector, {}).update(decl)
    for selector, decl, offset in rules:
        disabled = "disabled" in selector
        if disabled and not filled_button(base.get(STATE.sub("", selector), {}), names):
            continue
        state = STATE.search(selector)
        merged = dict(base.get(STATE.sub("", selector), {})) if state else {}
        merged.update(decl)
        if "color" not in decl and background_of(decl) is None:
            continue
        fg = merged.get("color")
        bg = background_of(merged)
        if fg is None or bg is None:
            continue
        fg_c, bg_c = colour(fg, names), colour(bg, names)
        if fg_c is None or bg_c is None or bg_c[3] < 1.0:
            continue
        line = text.count("\n", 0, offset) + 1
        yield Pair("%s:%d" % (shown, line), selector, fg_c, bg_c, is_large(merged, names), disabled=disabled)


def filled_button(decl, names):
    """Whether an enabled rule draws white text on a solid fill: a button whose fill carries it."""
    fg = colour(decl.get("color", ""), names)
    bg = colour(background_of(decl) or "", names)
    return fg is not None and fg[:3] == (255, 255, 255) and bg is not None and bg[3] == 1.0 and bg[:3] != fg[:3]


def code_sheets(path, names, shown):
    """The pairs of sheets written as strings in code, one line at a time."""
    with open(path, encoding="utf-8", errors="replace") as f:
        for number_, line in enumerate(f, 1):
            if "color" not in line or "background" not in line:
                continue
            joined = "".join(m.group(1) for m in STRING.finditer(line))
            for pair in rule_pairs(path, joined, names, shown):
                pair.where = "%s:%d" % (shown, number_)
                yield pair


DECLARED = re.compile(r"^(?P<text>\S+(?:\([^)]*\))?)\s+on\s+(?P<bg>\S+(?:\([^)]*\))?)"
                      r"(?:\s+over\s+(?P<base>\S+(?:\([^)]*\))?))?"
                      r"(?P<large>\s+large)?(?:\s+fixed\s+\"(?P<part>[^\"]+)\")?\s*--\s*(?P<what>.+)$")


def declared_pairs(root, names):
    path = os.path.join(root, "resources/qss/contrast-pairs.txt")
    if not os.path.isfile(path):
        return
    shown = os.path.relpath(path, root)
    with open(path, encoding="utf-8") as f:
        for number_, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("//"):
                continue
            m = DECLARED.match(line)
            if not m:
                sys.exit("check-contrast: %s:%d: not a pair: %s" % (shown, number_, line))
            fg, bg = colour(m.group("text"), names), colour(m.group("bg"), names)
            if fg is None or bg is None:
                sys.exit("check-contrast: %s:%d: unknown colour: %s" % (shown, number_, line))
            if bg[3] < 1.0:
                base = colour(m.group("base") or "", names)
                if base is None or base[3] < 1.0:
                    sys.exit("check-contrast: %s:%d: a see-through background needs \"over\" a solid one: %s"
                             % (shown, number_, line))
                bg = over(bg, base)
            yield Pair("%s:%d" % (shown, number_), m.group("what"), fg, bg, bool(m.group("large")),
                       m.group("part"))


def all_pairs(root, names):
    """Every pair; a rule's pair that a window fixes (a declared fixed pair) is kept with that window."""
    declared = list(declared_pairs(root, names))
    fixed = [p for p in declared if p.part]
    for pair in found_pairs(root, names):
        path = pair.where.split(":", 1)[0]
        for part in fixed:
            files = FILE.findall(part.what)
            if (part.text[:3], part.background[:3]) == (pair.text[:3], pair.background[:3]) and \
                    (not files or path in files):
                pair.part = part.part
                break
        yield pair
    yield from declared


def found_pairs(root, names):
    sheets = os.path.join(root, "resources/qss")
    for name in sorted(os.listdir(sheets)):
        if name.endswith(".qss"):
            path = os.path.join(sheets, name)
            with open(path, encoding="utf-8") as f:
                yield from rule_pairs(path, f.read(), names, os.path.relpath(path, root))
    for folder in ("app", "platform"):
        for here, dirs, files in os.walk(os.path.join(root, folder)):
            dirs.sort()
            for name in sorted(files):
                if os.path.splitext(name)[1] in (".cpp", ".h"):
                    path = os.path.join(here, name)
                    yield from code_sheets(path, names, os.path.relpath(path, root))


def hex_of(c):
    return "#%02X%02X%02X" % c[:3]


def main():
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description="Text that does not read on its background.")
    parser.add_argument("--root", default=here)
    parser.add_argument("--list", action="store_true", help="print every pair, not only the failing ones")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    names = tokens(root)
    bad = checked = kept = 0
    for pair in all_pairs(root, names):
        checked += 1
        value = pair.value()
        line = "%s: %s: %s on %s is %.2f:1 (needs %.1f:1%s)" % (
            pair.where, pair.what, hex_of(pair.text), hex_of(pair.background), value, pair.needed(),
            ", disabled" if pair.disabled else ", large text" if pair.large else "")
        if pair.part:
            kept += 1
            if args.list or value < pair.needed():
                print("%s; kept as the window \"%s\" names it" % (line, pair.part))
            continue
        if value < pair.needed():
            print(line + "; below the line")
            bad += 1
        elif args.list:
            print(line)
    if bad:
        print("check-contrast: %d of %d pair(s) below the line; darken the text (@text-muted on light "
              "surfaces) or choose the background under it" % (bad, checked))
        return 1
    print("check-contrast: %d pair(s) read on their background (%d kept as their windows name them)"
          % (checked, kept))
    return 0


if __name__ == "__main__":
    sys.exit(main())
