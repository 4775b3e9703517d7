#!/usr/bin/env python3
"""Cases of scripts/format: a temporary repository holding a copy of the script and the
repository's .clang-format, with planted files; --check must name every unformatted file and
only those, and formatting must make the check pass."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CLANG_FORMAT = os.environ.get("CLANG_FORMAT", "clang-format")

FORMATTED = "namespace run {\n\nint Twice(int x) {\n    return 2 * x;\n}\n\n}  // namespace run\n"

# (path, text that clang-format rewrites)
UNFORMATTED = [
    ("src/run/Indent.cpp", "namespace run {\nint Twice(int x) {\n  return 2*x;\n}\n}\n"),
    ("src/world/Pointer.h", "#pragma once\nint *Find(int *p);\n"),
    ("tests/run/long_test.cpp",
     "int Sum(int a, int b, int c, int d, int e, int f, int g, int h, int i, int j, int k, int l, int m, int n) { return a; }\n"),
    ("bench/Tabs.h", "#pragma once\nstruct S {\n\tint x;\n};\n"),
]


class FormatCheck(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.repo = self.tmp.name
        os.makedirs(os.path.join(self.repo, "scripts"))
        shutil.copy(os.path.join(ROOT, "scripts", "format"), os.path.join(self.repo, "scripts"))
        shutil.copy(os.path.join(ROOT, ".clang-format"), self.repo)
        subprocess.run(["git", "init", "-q", self.repo], check=True)
        self.write("src/run/Good.cpp", FORMATTED)

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, rel, text):
        path = os.path.join(self.repo, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def format(self, *args):
        r = subprocess.run([os.path.join(self.repo, "scripts", "format"), *args], capture_output=True, text=True)
        return r.returncode, r.stdout + r.stderr

    def test_formatted_tree_passes(self):
        code, out = self.format("--check")
        self.assertEqual(code, 0, out)

    def test_each_planted_unformatted_file_fails_the_check_by_name(self):
        for rel, text in UNFORMATTED:
            with self.subTest(rel):
                self.write(rel, text)
                try:
                    code, out = self.format("--check")
                    self.assertEqual(code, 1, out)
                    self.assertIn(f"not formatted: {rel}", out)
                    self.assertNotIn("src/run/Good.cpp", out)
                finally:
                    os.remove(os.path.join(self.repo, rel))

    def test_formatting_makes_the_check_pass_and_leaves_formatted_files_alone(self):
        for rel, text in UNFORMATTED:
            self.write(rel, text)
        code, out = self.format()
        self.assertEqual(code, 0, out)
        code, out = self.format("--check")
        self.assertEqual(code, 0, out)
        with open(os.path.join(self.repo, "src/run/Good.cpp"), encoding="utf-8") as f:
            self.assertEqual(f.read(), FORMATTED)


if __name__ == "__main__":
    if shutil.which(CLANG_FORMAT) is None:
        print("format cases: skipped, clang-format is not installed (scripts/setup installs it)")
        sys.exit(77)
    unittest.main()
