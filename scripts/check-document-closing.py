#!/usr/bin/env python3
"""Checks that the program closes editor documents one way only: through
CloseDocuments (shell/ui/DocumentClosing), which asks about every modified
document of any kind before the first one closes. A document closed or
marked unmodified anywhere else would lose the text its user typed. So no
program source outside that file may close a document through the toolkit
(CloseDocument, CloseDocuments or CloseAll of the document manager,
DeleteAllViews) or clear a document's modified mark, except the document
classes themselves right after they read or wrote their file and the save
question's own 否. Tests and benchmarks are not the program and are not
checked. Prints each offending line and exits 1 when there is one."""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
FOLDERS = ("editors", "linenum", "lumivaret", "packer", "platform", "projects", "services", "shell", "support")
SOURCES = {".h", ".hpp", ".cpp", ".cc"}
THE_ONE_WAY = "shell/ui/DocumentClosing.cpp"
CLOSES = re.compile(r"(\bCloseDocument\s*\(|(\.|->)\s*CloseDocuments\s*\(|\bCloseAll\s*\(|\bDeleteAllViews\s*\()")
CLEARS_MARK = re.compile(r"\bModify\s*\(\s*false\s*\)")
# The document classes clear the mark once their file was read or written;
# the question itself clears it on 否.
MAY_CLEAR_MARK = {
    "editors/scriptview/LumivaretDoc.cpp",
    "editors/web/WebDocs.cpp",
    "shell/ui/Documents.cpp",
    "editors/scriptview/EditorDocumentSync.cpp",
}


def main() -> int:
    problems = []
    for folder in FOLDERS:
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix not in SOURCES or not path.is_file():
                continue
            relative = path.relative_to(ROOT).as_posix()
            if relative == THE_ONE_WAY:
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                code = line.split("//", 1)[0]
                if CLOSES.search(code):
                    problems.append(f"{relative}:{number}: closes a document: use CloseDocuments (DocumentClosing.h)")
                if CLEARS_MARK.search(code) and relative not in MAY_CLEAR_MARK:
                    problems.append(f"{relative}:{number}: drops a document's changes: use CloseDocuments")
    for problem in problems:
        print(problem)
    print(f"checked document closing: {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
