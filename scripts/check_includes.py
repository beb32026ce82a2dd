#!/usr/bin/env python3
"""Checks every #include of src/, tools/ and the listed test folders against
the allowed dependencies in scripts/include_rules.txt (see its head), and
that no page folder's line names another page's folder.

Usage: check_includes.py <top of the tree> [rules file]
Prints one line per forbidden include or line and exits 1 when there is any.
"""
import os
import re
import sys

SOURCE_SUFFIXES = ('.h', '.hpp', '.c', '.cc', '.cpp', '.ui')
# Where quoted includes are looked up, after the including file's folder
# (the include folders the build gives every target).
INCLUDE_ROOTS = ('src', 'tests', 'tools')
CHECKED_ROOTS = ('src', 'tools')
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
# A Qt Designer form's custom widget header: an include of the generated form.
UI_HEADER = re.compile(r'<header(?:\s+location="(global|local)")?\s*>\s*([^<\s]+)\s*</header>')
QT_HEADER = re.compile(r'^(Qt[A-Za-z]*/|Q[A-Z][A-Za-z]*$|Qt[A-Z][A-Za-z]*$)')


def within(folder, base):
    """Whether folder is base or a folder below it."""
    return folder == base or folder.startswith(base + '/')


def entry_folder(entry):
    """The folder an allowed entry names: itself, its base before "/**", or
    the folder of a header."""
    if entry.endswith('/**'):
        return entry[:-3]
    return os.path.dirname(entry) if os.path.splitext(entry)[1] else entry


class Rules:
    def __init__(self, path):
        self.path = path
        self.allowed = {}   # folder -> list of entries
        self.line_of = {}   # folder -> line number of its line
        self.no_qt = []     # folder patterns
        self.pages = []     # page folders
        self.page_uses = set()  # (page, page it may use)
        groups = {}
        lines = []
        with open(path, encoding='utf-8') as f:
            for number, raw in enumerate(f, 1):
                line = raw.split('#', 1)[0].strip()
                if not line:
                    continue
                if line.startswith('@'):
                    name, _, values = line.partition('=')
                    groups[name.strip()] = values.split()
                else:
                    lines.append((number, line))

        def expand(entries, seen=()):
            out = []
            for entry in entries:
                if entry.startswith('@'):
                    if entry not in groups or entry in seen:
                        raise SystemExit('%s: unknown or circular group %s' % (path, entry))
                    out += expand(groups[entry], seen + (entry,))
                else:
                    out.append(entry)
            return out

        for number, line in lines:
            key, colon, values = line.partition(':')
            if not colon:
                raise SystemExit('%s:%d: expected "<folder>: <allowed> ..."' % (path, number))
            key = key.strip()
            if key == 'no-qt':
                self.no_qt += values.split()
            elif key == 'pages':
                self.pages += values.split()
            elif key == 'page-may-use':
                pair = values.split()
                if len(pair) != 2:
                    raise SystemExit('%s:%d: expected "page-may-use: <page> <page>"' % (path, number))
                self.page_uses.add(tuple(pair))
            elif key in self.allowed:
                raise SystemExit('%s:%d: %s has a line already' % (path, number, key))
            else:
                self.allowed[key] = expand(values.split())
                self.line_of[key] = number
        for user, used in self.page_uses:
            if user not in self.pages or used not in self.pages:
                raise SystemExit('%s: page-may-use names %s and %s, which are not both pages' % (path, user, used))

    def page_of(self, folder):
        """The page folder that holds folder, or None."""
        owners = [page for page in self.pages if within(folder, page)]
        return max(owners, key=len) if owners else None

    def pages_named(self, entry):
        """The page folders an allowed entry reaches into: the page that holds
        what it names, and with "/**" every page below its base."""
        base = entry_folder(entry)
        named = set()
        owner = self.page_of(base)
        if owner:
            named.add(owner)
        if entry.endswith('/**'):
            named.update(page for page in self.pages if within(page, base))
        return named

    def page_crossings(self):
        """One line per allowed entry of a page folder's line that names
        another page's folder (or a header in one), except the pairs of
        page-may-use."""
        problems = []
        for folder in sorted(self.allowed):
            owner = self.page_of(folder)
            if not owner:
                continue
            for entry in self.allowed[folder]:
                for page in sorted(self.pages_named(entry)):
                    if page != owner and (owner, page) not in self.page_uses:
                        problems.append('%s:%d: %s (of the page %s) names %s of the page %s; pages never use '
                                        'each other' % (self.path, self.line_of[folder], folder, owner, entry, page))
        return problems

    def permits(self, folder, target):
        """Whether sources of `folder` may include the header `target`."""
        target_folder = os.path.dirname(target)
        if target_folder == folder:
            return True
        for entry in self.allowed[folder]:
            if entry.endswith('/**'):
                base = entry[:-3]
                if target_folder == base or target_folder.startswith(base + '/'):
                    return True
            elif entry == target_folder or entry == target:
                return True
        return False

    def forbids_qt(self, folder):
        for pattern in self.no_qt:
            if pattern.endswith('/**'):
                base = pattern[:-3]
                if folder == base or folder.startswith(base + '/'):
                    return True
            elif folder == pattern:
                return True
        return False


def resolve(top, including_folder, name):
    """The header a quoted include names, as a path from the top; None for a
    header outside the tree (a library's)."""
    for base in (including_folder,) + INCLUDE_ROOTS:
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(os.path.join(top, candidate)):
            return candidate
    return None


def checked_folders(top, rules):
    for root in CHECKED_ROOTS:
        for folder, _, files in os.walk(os.path.join(top, root)):
            yield os.path.relpath(folder, top), files
    for folder in rules.allowed:
        if folder.startswith('tests/') and os.path.isdir(os.path.join(top, folder)):
            yield folder, os.listdir(os.path.join(top, folder))


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    top = os.path.abspath(sys.argv[1])
    rules_path = sys.argv[2] if len(sys.argv) > 2 else os.path.join(top, 'scripts', 'include_rules.txt')
    rules = Rules(rules_path)
    rules.path = os.path.relpath(rules_path, top)
    problems = rules.page_crossings()
    for folder, files in sorted(checked_folders(top, rules)):
        sources = sorted(f for f in files if f.endswith(SOURCE_SUFFIXES))
        if not sources:
            continue
        if folder not in rules.allowed:
            problems.append('%s: folder has no line in %s' % (folder, os.path.relpath(rules_path, top)))
            continue
        for name in sources:
            path = os.path.join(folder, name)
            with open(os.path.join(top, path), encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    if name.endswith('.ui'):
                        match = UI_HEADER.search(line)
                        if not match:
                            continue
                        quote, header = '<' if match.group(1) == 'global' else '"', match.group(2)
                    else:
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        quote, header = match.groups()
                    if quote == '<':
                        if rules.forbids_qt(folder) and QT_HEADER.match(header):
                            problems.append('%s:%d: includes Qt header <%s>; no Qt in %s' %
                                            (path, number, header, folder))
                        continue
                    target = resolve(top, folder, header)
                    if target is not None and not rules.permits(folder, target):
                        problems.append('%s:%d: includes %s (%s), which %s may not depend on' %
                                        (path, number, header, os.path.dirname(target), folder))
    for problem in problems:
        print(problem)
    if problems:
        print('%d forbidden include(s) or line(s); the allowed dependencies are in %s' %
              (len(problems), os.path.relpath(rules_path, top)))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
