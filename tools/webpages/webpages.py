#!/usr/bin/env python3
"""The device web pages' generated parts and their resource list.

  webpages.py --pages DIR --texts FILE --forms FILE --out DIR --qrc FILE

One page generation is written once and served under both roots the entry
page chooses from ("www4/" and "www5/" below "/www/res"): every file below
--pages, the language files written from the text table (lg/ENU.xml, and
lg/PSEUDO.xml with every text between the markers of the program's pseudo
language) and the parameter forms' schema (js/param_forms.json). The .qrc
names each file twice, once per root; rcc stores the bytes once per alias.
"""
import os
import shutil
import sys
from xml.sax.saxutils import escape, quoteattr

ROOTS = ("www4", "www5")
PSEUDO_OPEN, PSEUDO_CLOSE = "\u27e6", "\u27e7"


def read_texts(path):
    rows = []
    seen = set()
    with open(path, encoding="utf-8") as fh:
        for number, line in enumerate(fh, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            parts = line.split("\t")
            if len(parts) < 2 or not parts[0] or not parts[1]:
                raise SystemExit(f"{path}:{number}: a row is an id, a tab and a non-empty text")
            if parts[0] in seen:
                raise SystemExit(f"{path}:{number}: id {parts[0]} twice")
            seen.add(parts[0])
            rows.append((parts[0], parts[1]))
    return rows


def write_if_changed(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path):
        with open(path, encoding="utf-8") as fh:
            if fh.read() == text:
                return
    with open(path, "w", encoding="utf-8") as fh:
        fh.write(text)


def language_file(rows, pseudo):
    out = ['<?xml version="1.0" encoding="UTF-8"?>', "<StringTable>"]
    for ident, text in rows:
        shown = PSEUDO_OPEN + text + PSEUDO_CLOSE if pseudo else text
        out.append(f"  <string id={quoteattr(ident)}>{escape(shown)}</string>")
    out.append("</StringTable>")
    return "\n".join(out) + "\n"


def main(argv):
    args = dict(zip(argv[1::2], argv[2::2]))
    for need in ("--pages", "--texts", "--forms", "--out", "--qrc"):
        if need not in args:
            print(__doc__, file=sys.stderr)
            return 2
    pages, out = os.path.abspath(args["--pages"]), os.path.abspath(args["--out"])
    rows = read_texts(args["--texts"])
    write_if_changed(os.path.join(out, "lg", "ENU.xml"), language_file(rows, False))
    write_if_changed(os.path.join(out, "lg", "PSEUDO.xml"), language_file(rows, True))
    forms = os.path.join(out, "js", "param_forms.json")
    os.makedirs(os.path.dirname(forms), exist_ok=True)
    shutil.copyfile(args["--forms"], forms)

    files = {}
    for base in (pages, out):
        for folder, _, names in os.walk(base):
            for name in names:
                full = os.path.join(folder, name)
                files[os.path.relpath(full, base)] = full
    lines = ['<!DOCTYPE RCC><RCC version="1.0">', '<qresource prefix="/www/res">']
    for rel in sorted(files):
        for root in ROOTS:
            lines.append(f'  <file alias="{root}/{rel}">{files[rel]}</file>')
    lines += ["</qresource>", "</RCC>"]
    write_if_changed(args["--qrc"], "\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
