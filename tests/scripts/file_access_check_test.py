#!/usr/bin/env python3
"""The check that feature code reads and lists files only through the
project's reader (scripts/check-file-access.py): each way of opening or
walking a file by path is refused in a feature folder, the reader's own
calls and descriptor-relative openings pass, an exception passes only the
kind it names in the file it names, and an exception that matches nothing
is refused."""

import importlib.util
import pathlib
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-file-access.py"
spec = importlib.util.spec_from_file_location("check_file_access", SCRIPT)
check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check)

REFUSED = [
    ("stream", 'std::ifstream in(path, std::ios::binary);'),
    ("fopen", 'FILE* f = std::fopen(path.c_str(), "rb");'),
    ("open", 'const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);'),
    ("wx file", 'wxFFile file(path, "rb");'),
    ("wx file", 'wxDir folder(path);'),
    ("folder iterator", 'for (const auto& e : std::filesystem::directory_iterator(folder)) {}'),
    ("folder iterator", 'fs::recursive_directory_iterator it(folder);'),
    ("kind by path", 'return std::filesystem::is_regular_file(ToFileSystemPath(path), error);'),
    ("engine query by path", 'const TGetTllInfo module(path.c_str());'),
    ("checksum by path", 'const std::u16string md5 = CMD5Checksum::GetMD5(path);'),
]

PASSED = [
    'support::ReadContentFile(root, file, bytes);',
    'support::ListContentFolder(root, folder, entries);',
    'const int fd = ::openat(folder.Descriptor(), name.c_str(), O_RDONLY | O_NOFOLLOW);',
    'return fs::is_regular_file(fs::symlink_status(path, error));',
    'const TGetTllInfo module = TGetTllInfo::OfBytes(bytes);',
    '// std::ifstream in a comment names no opening',
]


def plant(root: pathlib.Path, relative: str, line: str):
    path = root / relative
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(line + "\n", encoding="utf-8")


class FileAccessCheckTest(unittest.TestCase):
    def test_each_opening_by_path_in_each_feature_folder_is_refused(self):
        for folder in check.FOLDERS:
            for kind, line in REFUSED:
                with self.subTest(folder=folder, kind=kind), tempfile.TemporaryDirectory() as temporary:
                    root = pathlib.Path(temporary)
                    plant(root, f"{folder}/Reader.cpp", line)
                    problems = check.problems_in(root, {})
                    self.assertEqual(len(problems), 1, problems)
                    self.assertIn(f"{folder}/Reader.cpp:1: {kind}", problems[0])

    def test_the_readers_calls_and_descriptor_openings_pass(self):
        for line in PASSED:
            with self.subTest(line=line), tempfile.TemporaryDirectory() as temporary:
                root = pathlib.Path(temporary)
                plant(root, "editors/Reader.cpp", line)
                self.assertEqual(check.problems_in(root, {}), [])

    def test_an_exception_passes_only_its_kind_in_its_file(self):
        with tempfile.TemporaryDirectory() as temporary:
            root = pathlib.Path(temporary)
            plant(root, "shell/Own.cpp", 'std::ifstream in(path);')
            plant(root, "shell/Other.cpp", 'std::ifstream in(path);')
            allowed = {"shell/Own.cpp": {"stream": "the program's own file"}}
            problems = check.problems_in(root, allowed)
            self.assertEqual(len(problems), 1, problems)
            self.assertIn("shell/Other.cpp:1: stream", problems[0])
            plant(root, "shell/Own.cpp", 'const int fd = ::open(path.c_str(), O_RDONLY);')
            plant(root, "shell/Other.cpp", '')
            problems = check.problems_in(root, allowed)
            self.assertEqual(len(problems), 2, problems)
            self.assertTrue(any("shell/Own.cpp:1: open" in problem for problem in problems), problems)
            self.assertTrue(any("matches nothing" in problem for problem in problems), problems)

    def test_the_tree_as_it_is_passes(self):
        self.assertEqual(check.problems_in(check.ROOT, check.ALLOWED), [])


if __name__ == "__main__":
    unittest.main()
