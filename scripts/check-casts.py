#!/usr/bin/env python3
"""Checks that no source casts a window, view, document or event object
with the toolkit's type-check macros. wxDynamicCast and wxStaticCast turn
the pointer into the target type before they check it, which is undefined
behaviour when the object is of another type (the sanitizer build ends the
program there); dynamic_cast checks first and gives null for another type.
Prints each offending line and exits 1 when there is one."""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
FOLDERS = ("bench", "editors", "engine", "fuzz", "linenum", "lumivaret", "packer", "platform", "projects",
           "runner", "services", "shell", "support", "tests")
SOURCES = {".h", ".hpp", ".cpp", ".cc"}
MACRO = re.compile(r"\b(wxDynamicCast|wxStaticCast)\s*\(")


def main() -> int:
    problems = []
    for folder in FOLDERS:
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix not in SOURCES or not path.is_file():
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                match = MACRO.search(line)
                if match:
                    problems.append(f"{path.relative_to(ROOT)}:{number}: {match.group(1)}: use dynamic_cast")
    for problem in problems:
        print(problem)
    print(f"checked casts: {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
