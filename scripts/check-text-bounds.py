#!/usr/bin/env python3
"""Fails when a text field of a generated record is neither cut as it is read nor listed.

Every QString, QStringList or [QString] field of a record or an answer in
platform/common/api/*.json holds text from a box or the cloud. Its table cuts it ("names" or
"texts"), or platform/common/api/unbounded-texts.txt lists it with its reason (the rule is written
at the top of that list). A row of the list that names no such field, a field that is cut anyway,
or an unknown reason is reported too. Request fields (managers) are ours and not checked.

Usage: scripts/check-text-bounds.py [--root DIR]   (default: the repository holding this script)
Prints one line per finding and exits 1 when there is any.
"""
import argparse
import glob
import json
import os
import re
import sys

TEXT_TYPES = ("QString", "QStringList", "[QString]")
REASONS = ("id", "address", "secret", "picture", "ours")
LIST = "platform/common/api/unbounded-texts.txt"
ROW = re.compile(r"^(\w+)\.(\w+)\s+(\S+)(\s+.*)?$")


def text_fields(root):
    """{"Record.Field": (table, cut)} for every text field of a record or an answer."""
    fields = {}
    for path in sorted(glob.glob(os.path.join(root, "platform/common/api/*.json"))):
        with open(path, encoding="utf-8") as f:
            table = json.load(f)
        name = os.path.relpath(path, root)
        for section in ("records", "responses"):
            for record, entry in table.get(section, {}).items():
                cut = set(entry.get("names", [])) | set(entry.get("texts", []))
                for field, typ in entry.get("fields", {}).items():
                    if typ in TEXT_TYPES:
                        fields["%s.%s" % (record, field)] = (name, field in cut)
    return fields


def listed(root):
    """[(line number, Record.Field, reason, raw line)] of the list; rows that do not parse have no key."""
    rows = []
    path = os.path.join(root, LIST)
    if not os.path.exists(path):
        return rows
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.strip()
            if not text or text.startswith("#"):
                continue
            m = ROW.match(text)
            rows.append((number, "%s.%s" % (m.group(1), m.group(2)) if m else None, m.group(3) if m else None, text))
    return rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    root = parser.parse_args().root
    fields = text_fields(root)
    findings = []
    seen = set()
    for number, key, reason, text in listed(root):
        where = "%s:%d" % (LIST, number)
        if key is None:
            findings.append("%s: not a row (Record.Field reason [note]): %s" % (where, text))
            continue
        if key in seen:
            findings.append("%s: %s listed twice" % (where, key))
        seen.add(key)
        if reason not in REASONS:
            findings.append("%s: %s: unknown reason %s (known: %s)" % (where, key, reason, ", ".join(REASONS)))
        if key not in fields:
            findings.append("%s: %s is no text field of a record or an answer" % (where, key))
        elif fields[key][1]:
            findings.append("%s: %s is cut by its table and listed as well" % (where, key))
    for key, (table, cut) in sorted(fields.items()):
        if not cut and key not in seen:
            findings.append("%s: %s: text from outside neither cut (\"names\" or \"texts\") nor listed in %s"
                            % (table, key, LIST))
    for line in findings:
        print(line)
    if findings:
        print("%d findings: cut every text a window may show where it is read, or list why it is never shown"
              % len(findings))
        return 1
    print("every text field is cut as it is read or listed with its reason")
    return 0


if __name__ == "__main__":
    sys.exit(main())
