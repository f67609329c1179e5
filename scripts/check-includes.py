#!/usr/bin/env python3
"""Checks that every library includes only headers of itself and of the
layers below it, so the arrows of the structure point down:

    support, platform  <  shell/api  <  shell/core  <  shell/ui
    features (editors, projects, services, packer, linenum) see shell/api
    lumivaret/ wires everything and may include anything

and inside the engine (its own includes are written from engine/):

    values  <  program  <  runtime, compiler (neither sees the other)

Quoted includes are written from the source root ("support/text/X.h");
a climbing include ("../x.h") is refused outside the tests. Prints each
offending line and exits 1 when there is one."""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
BASE = ("support/", "platform/")
FEATURE = BASE + ("shell/api/", "editors/")

# folder -> the include prefixes it may use besides its own folder
ALLOWED = {
    "support": ("support/",),
    "platform": BASE,
    "shell/api": ("shell/api/",),
    "shell/core": BASE + ("shell/api/", "shell/core/"),
    "shell/ui": BASE + ("shell/api/", "shell/core/", "shell/ui/"),
    "editors": FEATURE,
    "projects": FEATURE + ("projects/",),
    "services": FEATURE + ("projects/", "services/"),
    "packer": BASE + ("packer/",),
    "linenum": ("linenum/",),
    "engine/values": ("support/", "values/"),
    "engine/program": ("support/", "values/", "program/"),
    "engine/runtime": ("support/", "values/", "program/", "runtime/"),
    "engine/compiler": ("support/", "values/", "program/", "compiler/"),
}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCES = {".h", ".hpp", ".cpp", ".cc"}


def library_of(path: pathlib.Path) -> str | None:
    relative = path.relative_to(ROOT).as_posix()
    # The longest folder that names a library wins (shell/api before shell).
    for folder in sorted(ALLOWED, key=len, reverse=True):
        if relative.startswith(folder + "/"):
            return folder
    return None


def main() -> int:
    problems = []
    for path in sorted(ROOT.rglob("*")):
        if path.suffix not in SOURCES or not path.is_file():
            continue
        library = library_of(path)
        if library is None:
            continue
        allowed = ALLOWED[library] + (library + "/",)
        if library.startswith("engine/"):
            allowed = ALLOWED[library]
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            header = match.group(1)
            if header.startswith("../"):
                problems.append(f"{path.relative_to(ROOT)}:{number}: climbs out of its folder: {header}")
            elif "/" in header and not header.startswith(allowed):
                problems.append(f"{path.relative_to(ROOT)}:{number}: {library} may not include {header}")
    for problem in problems:
        print(problem)
    print(f"include layers: {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
