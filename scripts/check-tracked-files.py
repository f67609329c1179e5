#!/usr/bin/env python3
"""Checks that git tracks sources only: no interpreter output (__pycache__,
.pyc), no object files, libraries or programs, and nothing of a build
folder (build/, build-*/ at the top, CMake's and Ninja's own files
anywhere). Prints each offending path and exits 1 when there is one; a
source tree that is no git checkout has nothing to check."""

import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

# Anywhere in a path: a folder or file that only a build or an interpreter
# makes.
MADE_NAMES = re.compile(
    r"(^|/)(__pycache__|CMakeFiles|CMakeCache\.txt|cmake_install\.cmake|CTestTestfile\.cmake"
    r"|build\.ninja|\.ninja_deps|\.ninja_log)(/|$)")
MADE_ENDINGS = (".pyc", ".pyo", ".o", ".obj", ".a", ".so", ".gcda", ".gcno")
# The build folders the README's commands make, at the top of the tree.
BUILD_FOLDERS = re.compile(r"^build(-[^/]*)?/")


def offending(path):
    name = path.rsplit("/", 1)[-1]
    return bool(MADE_NAMES.search(path) or BUILD_FOLDERS.match(path) or name.endswith(MADE_ENDINGS)
                or re.search(r"\.so\.\d", name))


def tracked_paths():
    try:
        listing = subprocess.run(["git", "-C", str(ROOT), "ls-files", "-z"], capture_output=True, check=True)
    except (OSError, subprocess.CalledProcessError):
        return None
    return [path for path in listing.stdout.decode("utf-8", "surrogateescape").split("\0") if path]


def main(argv):
    # With paths given, those are checked instead of git's list.
    paths = argv[1:] if len(argv) > 1 else tracked_paths()
    if paths is None:
        print("not a git checkout: nothing to check")
        return 0
    found = [path for path in paths if offending(path)]
    for path in found:
        print(f"{path}: made by a build or an interpreter, not a source (see .gitignore)")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
