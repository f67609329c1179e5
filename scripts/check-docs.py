#!/usr/bin/env python3
"""Checks that the README and the documents under docs/ speak of this
system alone: a behaviour is explained by what it is here ("dormant by
design"), never by another system it would copy ("as in the system it
ports"). Prints each offending place and exits 1 when there is one."""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

# Phrases that explain this system by another one; a sentence may wrap
# anywhere, so words are parted by any white space.
PHRASES = (
    r"system (it|this one|this project) ports",
    r"as in the original",
    r"the original (system|program|IDE)",
    r"the ported (system|program|IDE)",
)
ELSEWHERE = re.compile("|".join(p.replace(" ", r"\s+") for p in PHRASES), re.IGNORECASE)


def documents():
    yield ROOT / "README.md"
    yield from sorted((ROOT / "docs").rglob("*.md"))


def main():
    found = False
    for path in documents():
        text = path.read_text(encoding="utf-8")
        for match in ELSEWHERE.finditer(text):
            line = text.count("\n", 0, match.start()) + 1
            print(f"{path.relative_to(ROOT)}:{line}: {' '.join(match.group(0).split())}")
            found = True
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
