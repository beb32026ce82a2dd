#!/usr/bin/env python3
"""The include check's refusal of pages that use each other, on scratch
copies: the whole tree with one wrong include added to a real source (or
form), and the real rules with a line changed, over a small tree.

Usage: check_includes_test.py <top of the tree>
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOP = None
CHECK = None


def run_check(top, rules=None):
    command = [sys.executable, CHECK, top] + ([rules] if rules else [])
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True,
                          timeout=120)
    return done.returncode, done.stdout


def real_rules():
    with open(os.path.join(TOP, 'scripts', 'include_rules.txt'), encoding='utf-8') as f:
        return f.read()


def with_line(rules, folder, allowed):
    """The rules with the line of folder replaced by one that allows these."""
    out = []
    found = False
    for line in rules.splitlines():
        if line.split('#', 1)[0].strip().startswith(folder + ':'):
            line = '%s: %s' % (folder, allowed)
            found = True
        out.append(line)
    assert found, folder
    return '\n'.join(out) + '\n'


class ScratchTree(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.top = self.dir.name

    def tearDown(self):
        self.dir.cleanup()

    def write(self, path, text):
        full = os.path.join(self.top, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, 'w', encoding='utf-8') as f:
            f.write(text)
        return full


class WholeTreeCopy(ScratchTree):
    def setUp(self):
        super().setUp()
        for part in ('src', 'tools', 'scripts'):
            shutil.copytree(os.path.join(TOP, part), os.path.join(self.top, part))

    def test_the_copy_passes_as_the_tree_does(self):
        code, out = run_check(self.top)
        self.assertEqual(code, 0, out)

    def test_an_include_of_another_pages_header_fails(self):
        # Remote playback's control including the live view's grid, as it did
        # before the layouts moved below the pages.
        source = os.path.join(self.top, 'src', 'playback', 'control', 'PlaybackLayoutPlan.cpp')
        with open(source, encoding='utf-8') as f:
            lines = f.read().splitlines()
        lines.append('#include "preview/grid/QVVideoScreen.h"')
        with open(source, 'w', encoding='utf-8') as f:
            f.write('\n'.join(lines) + '\n')
        code, out = run_check(self.top)
        self.assertEqual(code, 1, out)
        self.assertIn('src/playback/control/PlaybackLayoutPlan.cpp:%d: includes preview/grid/QVVideoScreen.h '
                      '(src/preview/grid), which src/playback/control may not depend on' % len(lines), out)
        self.assertIn('1 forbidden', out)

    def test_a_forms_custom_widget_of_another_page_fails(self):
        # A form of remote playback's picture tiles naming a widget of the
        # face pages: its generated header would include it.
        self.write('src/face/FacePanel.h', '#pragma once\n')
        form = self.write('src/playback/picture/Wrong.ui',
                          '<ui version="4.0">\n <customwidgets>\n  <customwidget>\n'
                          '   <class>FacePanel</class>\n   <header>face/FacePanel.h</header>\n'
                          '  </customwidget>\n </customwidgets>\n</ui>\n')
        code, out = run_check(self.top)
        self.assertEqual(code, 1, out)
        self.assertIn('src/playback/picture/Wrong.ui:5: includes face/FacePanel.h (src/face), which '
                      'src/playback/picture may not depend on', out)
        os.remove(form)
        self.write('src/playback/picture/Right.ui', '<ui>\n <header location="global">QWidget</header>\n'
                   ' <header>widgets/picture/QVFacePicWidget.h</header>\n</ui>\n')
        code, out = run_check(self.top)
        self.assertEqual(code, 0, out)

    def test_the_extras_never_include_the_live_view(self):
        self.write('src/previewextras/views/Wrong.cpp', '#include "preview/page/QVPreview.h"\n')
        code, out = run_check(self.top)
        self.assertEqual(code, 1, out)
        self.assertIn('src/previewextras/views/Wrong.cpp:1: includes preview/page/QVPreview.h', out)


class RulesCopy(ScratchTree):
    """The real rules with one line changed, over a tree of one source."""

    def check_line(self, folder, allowed):
        rules = self.write('rules.txt', with_line(real_rules(), folder, allowed))
        self.write(folder + '/a.cpp', '// One source of the folder.\n')
        return run_check(self.top, rules)

    def test_a_page_line_naming_another_page_fails(self):
        cases = [
            # (folder, allowed, the entry refused, the page it reaches into)
            ('src/playback/control', '@pages src/preview/grid', 'src/preview/grid', 'src/preview'),
            ('src/playback/page', '@pages src/preview/grid/QVVideoScreenLayoutMenu.h',
             'src/preview/grid/QVVideoScreenLayoutMenu.h', 'src/preview'),
            ('src/playback/fisheye', '@pages src/previewextras/**', 'src/previewextras/**', 'src/previewextras'),
            ('src/previewextras/views', '@pages src/preview/cell', 'src/preview/cell', 'src/preview'),
            ('src/device/groups', '@pages src/user', 'src/user', 'src/user'),
            ('src/alarm', '@pages src/**', 'src/**', 'src/playback'),
            ('src/settingspages', '@pages src/device/page', 'src/device/page', 'src/device'),
        ]
        for folder, allowed, entry, page in cases:
            with self.subTest(folder=folder, allowed=allowed):
                code, out = self.check_line(folder, allowed)
                self.assertEqual(code, 1, out)
                self.assertIn('%s (of the page ' % folder, out)
                self.assertIn('names %s of the page %s; pages never use each other' % (entry, page), out)

    def test_a_group_that_reaches_into_a_page_fails_too(self):
        rules = real_rules().replace('@pages = src/core ', '@pages = src/face src/core ', 1)
        self.assertNotEqual(rules, real_rules())
        path = self.write('rules.txt', rules)
        self.write('src/alarm/a.cpp', '// One source.\n')
        code, out = run_check(self.top, path)
        self.assertEqual(code, 1, out)
        self.assertIn('src/alarm (of the page src/alarm) names src/face of the page src/face', out)

    def test_the_live_view_may_use_its_extras_and_nothing_else_may(self):
        code, out = self.check_line('src/preview/tour', '@pages src/previewextras/views src/previewextras')
        self.assertEqual(code, 0, out)
        code, out = self.check_line('src/preview/tour', '@pages src/playback/timer')
        self.assertEqual(code, 1, out)

    def test_the_real_rules_declare_the_pages(self):
        rules = real_rules()
        for page in ('src/preview', 'src/previewextras', 'src/playback', 'src/device', 'src/user',
                     'src/settingspages', 'src/alarm', 'src/localrecord', 'src/localplayback'):
            with self.subTest(page=page):
                code, out = self.check_line(page, '@pages src/emap')
                self.assertEqual(code, 1, out)
        self.assertIn('page-may-use: src/preview src/previewextras', rules)


if __name__ == '__main__':
    TOP = os.path.abspath(sys.argv.pop(1))
    CHECK = os.path.join(TOP, 'scripts', 'check_includes.py')
    unittest.main(verbosity=2)
