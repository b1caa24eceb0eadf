#!/usr/bin/env python3
"""Adds to cmake/unity-apart.txt the sources that a unity build must compile on their own.

A unity build joins neighbouring sources into one file, so two helpers of the same name in the
anonymous namespaces of two files of one folder clash. This finds such names (constants, functions,
aliases and classes declared at the top of an anonymous namespace) and lists every file of a folder
but the first that declares one. Entries already listed stay; ones whose file is gone are dropped.
A clash it cannot see (a declaration over several lines) shows as a compile error in the unity
build: add that file by hand.
Usage: scripts/unity-apart.py [--check]   (--check: exit 1 when the list lacks a file)
"""
import collections
import os
import re
import sys

# The folders of libraries; a test program is one file, its own unit anyway.
ROOTS = ("app", "sim", "platform", "libs", "tests/support")
LIST = os.path.join("cmake", "unity-apart.txt")
HEADER = ("# Sources compiled on their own in a unity build (ORVANTA_UNITY, on in CI): their file-local\n"
          "# helpers share names with a neighbour's. One path a line, from the checkout's root.\n"
          "# scripts/unity-apart.py adds the ones it finds.\n")
DECL = re.compile(r"^(?:inline\s+)?(?:static\s+)?(?:constexpr\s+|const\s+)*"
                  r"(?:using\s+(\w+)\s*=|[\w:<>,*&\s]+?\s+[*&]?(\w+)\s*(?:\[[^\]]*\])?\s*(?:=|\(|\{|;))")
TYPE = re.compile(r"^(?:class|struct|enum(?:\s+class)?)\s+(\w+)")


def local_names(path):
    names, inside = set(), False
    with open(path, errors="replace") as f:
        for line in f:
            if re.match(r"^namespace\s*\{", line):
                inside = True
            elif inside and re.match(r"^\}\s*//\s*namespace", line):
                inside = False
            elif inside and line[:1].strip() and not line.startswith(("//", "#")):
                m = DECL.match(line) or TYPE.match(line)
                if m:
                    names.update(n for n in m.groups() if n)
    return names


def clashing_files():
    found = set()
    for root in ROOTS:
        for folder, _, files in os.walk(root):
            seen = {}
            for name in sorted(f for f in files if f.endswith(".cpp")):
                path = os.path.join(folder, name)
                names = local_names(path)
                if any(n in seen for n in names):
                    found.add(path)
                for n in names:
                    seen.setdefault(n, path)
    return found


def main():
    os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    listed = set()
    if os.path.exists(LIST):
        with open(LIST) as f:
            listed = {l.strip() for l in f if l.strip() and not l.startswith("#")}
    missing = clashing_files() - listed
    if "--check" in sys.argv:
        for path in sorted(missing):
            print("not in %s: %s" % (LIST, path))
        return 1 if missing else 0
    entries = sorted(p for p in listed | missing if os.path.exists(p))
    with open(LIST, "w") as f:
        f.write(HEADER + "".join(p + "\n" for p in entries))
    print("%d files listed, %d added" % (len(entries), len(missing)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
