#!/usr/bin/env python3
"""Checks that feature code reads and lists files only through the
project's one reader and folder walker (support/text/ProjectReader.h:
OpenContentFile, ReadContentFile, ListContentFolder), which reach a file
from the project folder one component at a time, follow no link and open
only a regular file, never waiting on a pipe.

A project that someone else made may hold a named pipe, a device or a link
under a source's name; opening such a name by its path blocks the program
or reads a file outside the project. So in the feature folders an opening
or a walk by path (streams, fopen, open, the toolkit's file classes, the
standard library's folder iterators, a kind test that follows links, the
engine's queries and the checksum by path) is refused, except the few
named in ALLOWED below, each with the reason it is not a project's
content. An exception that no longer matches anything is refused too, so
the list stays as short as the code needs. Prints each offending line and
exits 1 when there is one."""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
FOLDERS = ("editors", "projects", "services", "shell", "lumivaret", "engine/compiler", "engine/runtime")
SOURCES = {".h", ".hpp", ".cpp", ".cc"}

# What opens or walks a file by its path.
PATTERNS = {
    "stream": re.compile(r"\bstd::(i|o)?fstream\b|\bstd::filebuf\b"),
    "fopen": re.compile(r"\bfopen\s*\("),
    "open": re.compile(r"(?<![\w.>])(::)?open\s*\(.*\bO_(RDONLY|WRONLY|RDWR)"),
    "wx file": re.compile(r"\bwx(File|FFile|TextFile|Dir|FileInputStream|FFileInputStream)\b"),
    "folder iterator": re.compile(r"\b(recursive_)?directory_iterator\b|\bopendir\s*\("),
    "kind by path": re.compile(r"\bis_regular_file\s*\(\s*(ToFileSystemPath|path\b|fs::path|std::filesystem::path)"),
    "engine query by path": re.compile(r"\b(TGetFunAndGlobalvarInfo|TGetTllInfo)\s+\w+\s*\(\s*\w"),
    "checksum by path": re.compile(r"\bCMD5Checksum::GetMD5\s*\("),
}

# file -> {kind: reason}. Nothing here reads a project's content.
ALLOWED = {
    # The engine is a library of its own (no support library): it reads
    # the folder it is given, which the IDE makes as a private copy of the
    # sources through the reader (ProjectBuilder stages them); its reader
    # opens only a regular file, without waiting on a pipe.
    "engine/compiler/SourceFile.cpp": {"open": "the engine's reader of the folder it is given"},
    "engine/compiler/FolderBuild.cpp": {"folder iterator": "the engine's listing of the folder it is given"},
    "engine/compiler/TllModuleWriter.cpp": {"open": "writes a new module file (O_EXCL), reads nothing"},
    "engine/runtime/CMyDebugManager.cpp": {"open": "the debugger's own record file, O_NOFOLLOW"},
    # The program's own files beside it or in the user's data folder.
    "editors/catalog/ApiCatalog.cpp": {"stream": "the program's function catalogue",
                                       "checksum by path": "the program's function catalogue"},
    "editors/pinyin/PinyinTable.cpp": {"stream": "the program's pinyin table"},
    "shell/core/ShownTextLog.cpp": {"stream": "the test log named by an environment variable (writes)"},
    "shell/core/StartPageBuilder.cpp": {"folder iterator": "the installed examples' category folders"},
    # The backups' own folder (not a project): names of backup folders and
    # their notes. The project-file check walk is rewritten elsewhere.
    "projects/backup/BackupFolders.cpp": {"folder iterator": "the list of the backup folder (not a project)",
                                          "stream": "a backup's note file"},
    # The automatic backups' folder: the names of the backup folders (the
    # project file in one is then read through folder descriptors).
    "projects/core/ProjectFile.cpp": {"folder iterator": "the names of the automatic backups"},
    # Writers and copies that take their own folder descriptors.
    "projects/newfile/NewSourceFile.cpp": {"open": "creates a new file (O_EXCL)"},
    "projects/tree/FileOperations.cpp": {"open": "a file the user chose to insert, O_NONBLOCK, regular only"},
    "projects/wizard/NewProjectWizard.cpp": {"folder iterator": "the program's project templates",
                                            "stream": "writes the new project's file"},
    "projects/debug/DebugLinkFiles.cpp": {"folder iterator": "the IDE's own object folder of dead IDEs"},
    "services/web/MultipartUpload.cpp": {"open": "the package the build made, O_NOFOLLOW|O_NONBLOCK"},
}


def problems_in(root: pathlib.Path, allowed_files: dict) -> list:
    """Each opening or walk by path in the feature folders under root that
    allowed_files does not name, and each exception that matches nothing."""
    problems = []
    used = set()
    for folder in FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in SOURCES or not path.is_file():
                continue
            relative = path.relative_to(root).as_posix()
            allowed = allowed_files.get(relative, {})
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                code = line.split("//", 1)[0]
                for kind, pattern in PATTERNS.items():
                    if not pattern.search(code):
                        continue
                    if kind in allowed:
                        used.add((relative, kind))
                        continue
                    problems.append(f"{relative}:{number}: {kind}: read or list a project's files through "
                                    "support/text/ProjectReader.h")
    for relative, kinds in allowed_files.items():
        for kind in kinds:
            if (relative, kind) not in used:
                problems.append(f"{relative}: the exception for {kind} matches nothing: remove it")
    return problems


def main() -> int:
    problems = problems_in(ROOT, ALLOWED)
    for problem in problems:
        print(problem)
    print(f"file access: {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
