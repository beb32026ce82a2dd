#!/usr/bin/env python3
"""Compares the README's Layout table with the folders of the tree.

Usage: check_readme_layout.py <top of the tree>

The table is a map: one row per folder, its first cell the folder in
backquotes, each row short (details live in a README.md beside the folder or
in its main header). Refused: a folder of src/ holding files without a row,
a row naming a folder that does not exist, a row naming two folders, a
folder named twice, and a row longer than the limit. CTest runs it as the
test "readme_layout".
"""
import os
import re
import sys

MAX_ROW = 300


def layout_rows(readme):
    rows = []
    inside = False
    with open(readme, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line.startswith("## "):
                inside = line.strip() == "## Layout"
                continue
            if inside and line.startswith("|"):
                rows.append((number, line))
    # The header and its rule are not folders.
    return [r for r in rows if not re.match(r"^\|\s*(Folder|-+)\s*\|", r[1])]


def source_folders(top):
    found = set()
    for folder, dirs, files in os.walk(os.path.join(top, "src")):
        dirs[:] = [d for d in dirs if not d.startswith(".") and d != "__pycache__"]
        if files:
            found.add(os.path.relpath(folder, top).replace(os.sep, "/"))
    return found


def main():
    top = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    readme = os.path.join(top, "README.md")
    problems = []
    listed = {}
    rows = layout_rows(readme)
    if not rows:
        problems.append("README.md: no Layout table")
    for number, line in rows:
        where = "README.md:%d" % number
        if len(line) > MAX_ROW:
            problems.append("%s: row of %d characters (at most %d)" % (where, len(line), MAX_ROW))
        cells = line.split("|")
        first = cells[1].strip() if len(cells) > 2 else ""
        names = re.findall(r"`([^`]+)`", first)
        if len(names) != 1 or first != "`%s`" % names[0]:
            problems.append("%s: the first cell names one folder in backquotes, not %r" % (where, first))
            continue
        folder = names[0].rstrip("/")
        if folder in listed:
            problems.append("%s: %s is listed already on line %d" % (where, folder, listed[folder]))
        listed[folder] = number
        if not os.path.isdir(os.path.join(top, folder)):
            problems.append("%s: %s is no folder of the tree" % (where, folder))
    for folder in sorted(source_folders(top) - set(listed)):
        problems.append("README.md: the Layout table has no row for %s" % folder)
    for p in problems:
        print(p)
    if problems:
        print("%d problems in the README's Layout table" % len(problems))
        return 1
    print("README layout: %d rows match the folders" % len(rows))
    return 0


if __name__ == "__main__":
    sys.exit(main())
