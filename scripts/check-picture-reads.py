#!/usr/bin/env python3
"""Fails when a picture is read around PictureReader.

Pictures from outside (a box, the cloud, a file one of them named) are decoded only by
platform/common/widgets/PictureReader.cpp, which takes raster kinds only and bounds their size.
Everywhere else in app/, platform/, libs/ and sim/ (*.cpp, *.h) this check finds:
- QImageReader, QSvgRenderer, loadFromData and fromData (QImage::fromData, QPixmap::fromData);
- QImage/QPixmap/QIcon/QMovie made from a file name: a first argument that is neither one of our
  resources (":/..." written as it is, or through OwnResource()), nor a size or pixel data;
- load() of a picture (image.load(path), pixmap.load(path)).
The files in ALLOWED may do so, each for the reason given there.

It also finds PictureReader::Read and PictureReader::ReadFile outside the files in OFF_GUI_THREAD:
a picture from outside is decoded off the GUI thread (PictureDecoder, Base64Pictures), so that a
slow or large one never stops the program; each file listed says where its reads run.

Usage: scripts/check-picture-reads.py [--root DIR]   (default: the repository holding this script)
Prints one line per read found and exits 1 when there is any.
"""
import argparse
import os
import re
import sys

FOLDERS = ("app", "platform", "libs", "sim")
EXTENSIONS = (".cpp", ".h")

# Each file here, and why it may read pictures itself.
ALLOWED = {
    "platform/common/widgets/PictureReader.cpp": "the reader itself",
    "sim/BoxPersonal.cpp": "the simulated box reads the program's wallpaper upload, as PNG only",
    "sim/BoxWriteBoard.cpp": "the simulated box decodes a board picture it drew itself",
}

# Each file here, and why its PictureReader::Read calls may stay where they are.
OFF_GUI_THREAD = {
    "platform/common/widgets/PictureReader.cpp": "the reader itself",
    "platform/common/widgets/PictureDecoder.cpp": "the decoder's work, run on the pool",
    "platform/common/widgets/CommonTool.cpp": "base64Picture, the work of Base64Pictures on the pool",
    "platform/common/core/ImageLoaderManager.cpp": "the loader's tasks, run on the pool",
    "platform/common/widgets/PhotoDetailsWidgetController.cpp": "inside its PictureDecoder's work",
    "app/UI/Home/HomeWidgetController.cpp": "inside its PictureDecoder's work",
    "app/UI/OnlineClassroom/QuestionDetailWidgetController.cpp": "inside its PictureDecoder's work",
    "app/UI/Screenshot/ScreenshotWidgetController.cpp": "inside its PictureDecoders' work",
    "app/UI/Settings/TallimerIdInfoWidget.cpp": "a card photo, read only when its declared size is a card's",
    "app/UI/Settings/WallpaperSetupWidgetController.cpp": "the teacher's own file, once as the crop window opens",
}

DECODE = re.compile(r"\bPictureReader\s*::\s*(Read|ReadFile)\s*\(")
WORDS = re.compile(r"\b(QImageReader|QSvgRenderer|loadFromData|fromData)\b")
MADE = re.compile(r"\b(QImage|QPixmap|QIcon|QMovie)\b(\s+[A-Za-z_]\w*)?\s*\(")
LOAD = re.compile(r"\.load\s*\(")
STRING = re.compile(r'"(?:[^"\\]|\\.)*"')
# A declaration's parameter: "const QString& x", "int side", "QByteArray bytes".
PARAMETER = re.compile(r"^\s*(const\s+)?[A-Za-z_][\w:<>]*\s*[&*]?\s+[&*]?[A-Za-z_]\w*(\s*=.*)?$")
SIZE_LIKE = re.compile(r"[Ss]ize\b|QSize|\bside\b|[Ww]idth|[Hh]eight|^\s*\d+\s*$")


def without_comments(text):
    """The text with comments blanked (line structure kept), strings left as they are."""
    out = []
    i, n = 0, len(text)
    while i < n:
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif text[i] == '"':
            m = STRING.match(text, i)
            j = m.end() if m else i + 1
            out.append(text[i:j])
            i = j
        elif text[i] == "'":
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def arguments(text, open_at):
    """The top-level arguments of the call whose "(" is at open_at, or None when unbalanced."""
    depth, args, start = 0, [], open_at + 1
    i = open_at
    while i < len(text):
        c = text[i]
        if c == '"':
            m = STRING.match(text, i)
            i = m.end() if m else i + 1
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                last = text[start:i].strip()
                if last or args:
                    args.append(last)
                return args
        elif c == "," and depth == 1:
            args.append(text[start:i].strip())
            start = i + 1
        i += 1
    return None


def is_resource(arg):
    strings = STRING.findall(arg)
    if arg.startswith("OwnResource("):
        return True
    return bool(strings) and all(s.startswith('":/') for s in strings)


def made_from_file(kind, args):
    """True when a QImage/QPixmap/QIcon/QMovie made with these arguments reads a file."""
    if not args:
        return False
    first = args[0]
    if is_resource(first):
        return False
    if kind == "QMovie":
        return first not in ("this", "parent", "nullptr")  # anything else is a file or a device
    if first.startswith(("QPixmap::fromImage(", "QImage(", "QPixmap(")):
        return False  # a copy of a picture already made
    if all(PARAMETER.match(a) for a in args):
        return False  # a function's declaration, not a picture
    if len(args) >= 2 and not STRING.fullmatch(args[1].strip()):
        return False  # a size and a format, or pixel data
    if len(args) == 1 and SIZE_LIKE.search(first):
        return False
    return True


def line_of(text, at):
    return text.count("\n", 0, at) + 1


def findings(relative, text):
    code = without_comments(text)
    found = []
    if relative not in OFF_GUI_THREAD:
        for m in DECODE.finditer(code):
            found.append((line_of(code, m.start()), "PictureReader::%s on the GUI thread" % m.group(1)))
    if relative in ALLOWED:
        return found
    for m in WORDS.finditer(code):
        found.append((line_of(code, m.start()), m.group(1)))
    for m in MADE.finditer(code):
        args = arguments(code, m.end() - 1)
        if args is not None and made_from_file(m.group(1), args):
            found.append((line_of(code, m.start()), "%s(%s)" % (m.group(1), args[0])))
    for m in LOAD.finditer(code):
        args = arguments(code, m.end() - 1)
        if args and not any("memory_order" in a for a in args):
            found.append((line_of(code, m.start()), "load(%s)" % args[0]))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    root = parser.parse_args().root
    count = 0
    for folder in FOLDERS:
        for directory, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith(EXTENSIONS):
                    continue
                path = os.path.join(directory, name)
                relative = os.path.relpath(path, root).replace(os.sep, "/")
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for line, what in findings(relative, text):
                    print("%s:%d: picture read around PictureReader: %s" % (relative, line, what))
                    count += 1
    if count:
        print("%d picture reads around PictureReader or on the GUI thread (outside pictures go through "
              "PictureReader, decoded by a PictureDecoder; our own through OwnResource())" % count)
        return 1
    print("no picture read around PictureReader")
    return 0


if __name__ == "__main__":
    sys.exit(main())
