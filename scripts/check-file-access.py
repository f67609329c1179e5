#!/usr/bin/env python3
"""Checks, on the compiled objects, that feature code opens, lists and
hands over files only through the project's one reader and folder walker
(support/text/ProjectReader.h, support/text/FolderHandle.h), which reach a
file from the project folder one component at a time, follow no link and
open only a regular file, never waiting on a pipe.

A project that someone else made may hold a named pipe, a device or a link
under a source's name; opening such a name by its path blocks the program
or reads a file outside the project, and handing the path to another
program lets that program do it. However the source spells it (a call on
the next line, flags in a variable, a wrapper, a macro), what the code can
reach is in its objects: the symbols each object refers to. So, after the
build:

- a feature object (editors/, projects/, services/, shell/, lumivaret/)
  may not refer to a call that opens, lists or launches by path (the
  families in BY_PATH), except those named for its source file in ALLOWED,
  each with the reason it is not a project's content;
- a function of support/ or platform/ that reaches such a call (itself or
  through other functions of those libraries) is a by-path reader: each is
  named in READERS with the feature sources that may call it, or with
  ANYONE when it is a route every caller may take (the reader itself);
  a feature object that refers to a reader without being in its list is
  refused, and so is a reader that READERS does not name.

An exception, a reader or a caller that matches nothing is refused too, so
the lists stay as short as the code needs. Calls relative to a folder's
descriptor (openat and the like) are the walker's own way and are not by
path inside support/ and platform/; feature code reaches them only through
FolderHandle. The engine (a library of its own) reads the folder it is
given; engine/ keeps the check of its sources by text (ENGINE_PATTERNS).

Usage: check-file-access.py OBJECT_LIST [PROGRAM_LINK], where OBJECT_LIST
(written by CMake) holds one "source folder<TAB>object" line per object of
each library of those folders and of each library of ours the program
links, and PROGRAM_LINK is the build file that holds the command linking
the program (build.ninja, or the program's link.txt): a library of ours on
that command whose objects the list leaves out is refused, so no code the
program runs goes unchecked. Prints each offending reference and exits 1
when there is one."""

import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
FEATURE_FOLDERS = ("editors", "projects", "services", "shell", "lumivaret")
# Libraries below the features: support, platform and the archive runner
# of packer/ that the program links.
READER_FOLDERS = ("support", "platform", "packer")

# The calls that open, list or launch by path, by family, as patterns over
# the demangled names an object refers to.
BY_PATH = {
    "open": r"(__)?(open|open64|openat|openat64|creat|creat64|fopen|fopen64|freopen|freopen64)(_2)?"
            r"|__open64_2|__openat64_2|g_open|g_fopen|g_freopen|g_creat|g_file_get_contents",
    "stream": r"std::basic_filebuf<.*>::open\(.*"
              r"|std::basic_(i|o)?fstream<.*>::(open|basic_(i|o)?fstream)\((char const\*|std::__cxx11::basic_string|std::filesystem).*",
    "toolkit file": r"wx(File|FFile|TempFile|TempFFile)::(wx\w*File|Open|Create|Exists|Access)\(.*"
                    r"|wxTextFile::wxTextFile\(wxString.*|wxTextBuffer::(Open|Create|Exists)\(.*"
                    r"|wx(F)?File(Input|Output)?Stream::wx(F)?File(Input|Output)?Stream\(wxString.*"
                    r"|wxCopyFile\(.*|wxFileSystem::.*|wxFileConfig::wxFileConfig\(.*",
    "image by path": r"wx(Image|Bitmap|Icon|Cursor|Animation)::(wx\w+|LoadFile|CanRead|GetImageCount)\(wxString const&.*"
                     r"|wxBitmapBundle::From(SVGFile|Files)\(.*|gdk_pixbuf_new_from_file\w*",
    "folder listing": r"opendir|scandir|scandir64|scandirat|scandirat64|nftw|nftw64|ftw|ftw64|glob|glob64|fts_open"
                      r"|std::filesystem::(__cxx11::)?(recursive_)?directory_iterator::(recursive_)?directory_iterator\(std::filesystem.*"
                      r"|std::filesystem::(remove_all|copy|copy_file|copy_symlink)\(.*"
                      r"|wxDir::.*|wxFindFirstFile\(.*|wxFindNextFile\(.*|g_dir_open|g_file_new_for_path"
                      r"|g_file_new_for_commandline_arg\w*",
    "launch": r"exec(l|le|lp|v|ve|vp|vpe|veat)|fexecve|posix_spawnp?|system|popen|fork|vfork|clone|clone3"
              r"|wxExecute\(.*|wxShell\(.*|wxLaunchDefaultApplication\(.*|wxLaunchDefaultBrowser\(.*"
              r"|wxProcess::Open\(.*|g_spawn_\w+|g_subprocess_\w+|gtk_show_uri\w*|g_app_info_launch\w*",
    "engine query by path": r"TGetFunAndGlobalvarInfo::TGetFunAndGlobalvarInfo\(char16_t const\*.*"
                            r"|TGetTllInfo::TGetTllInfo\(char16_t const\*.*",
}
BY_PATH_RE = {family: re.compile(f"(?:{pattern})") for family, pattern in BY_PATH.items()}

# Inside support/ and platform/ these open a name relative to a folder's
# descriptor: the walker's own steps, not a path.
DESCRIPTOR_RELATIVE = re.compile(r"(__)?openat(64)?(_2)?")

# A feature source -> {family: reason}. Nothing here is a project's content.
ALLOWED = {
    # The program's own files beside it or in the user's data folder.
    "editors/catalog/ApiCatalog.cpp": {"stream": "the program's function catalogue"},
    "editors/pinyin/PinyinTable.cpp": {"stream": "the program's pinyin table"},
    "shell/core/ShownTextLog.cpp": {"stream": "the test log named by an environment variable (writes)"},
    "shell/core/StartPageBuilder.cpp": {"folder listing": "the installed examples' category folders"},
    # The backups' own folder (not a project): names of backup folders and
    # their notes.
    "projects/backup/BackupFolders.cpp": {"folder listing": "the list of the backup folder (not a project)",
                                          "stream": "a backup's note file"},
    # The automatic backups' folder: the names of the backup folders (the
    # project file in one is then read through folder descriptors).
    "projects/core/ProjectFile.cpp": {"folder listing": "the names of the automatic backups"},
    # Writers and copies that take their own folder descriptors.
    "projects/core/ProjectFolderGuard.cpp": {"open": "a step below a folder's descriptor (openat), O_NOFOLLOW"},
    "projects/newfile/NewSourceFile.cpp": {"open": "creates a new file (O_EXCL)"},
    "projects/tree/FileOperations.cpp": {"open": "a file the user chose to insert, O_NONBLOCK, regular only"},
    "projects/wizard/NewProjectWizard.cpp": {"folder listing": "the program's project templates",
                                            "stream": "writes the new project's file"},
    "projects/debug/DebugLinkFiles.cpp": {"folder listing": "the IDE's own object folder of dead IDEs"},
    "services/web/MultipartUpload.cpp": {"open": "the package the build made, O_NOFOLLOW|O_NONBLOCK"},
    # Programs the IDE starts.
    "projects/debug/DebugSession.cpp": {"launch": "the engine's runner, by the program's own path"},
    "shell/ui/MainFrameCommands.cpp": {"launch": "web addresses and the program's own folders and help"},
    "shell/ui/LumivaretApp.cpp": {"launch": "web addresses the program names"},
    "shell/ui/OutputPane.cpp": {"launch": "web addresses shown in the output"},
    "shell/ui/BrowserLauncher.cpp": {"launch": "a project's build, source, resource or module folder in the file "
                                               "manager",
                                     "folder listing": "that folder's address for the file manager (nothing is read)"},
}

ANYONE = "anyone"
CALLBACKS = "(callbacks)"

# A support or platform source -> {function: (reason, callers)}: callers
# are the feature sources that may refer to it, or ANYONE.
SETTINGS = "the program's own settings file in the user's configuration folder"
READERS = {
    # The reader of a file that is no project's: the user named it.
    "support/text/ProjectReader.cpp": {
        "support::OpenUserFile": ("a script the user opened by itself, outside the open project",
                                  ["editors/script/ScriptFile.cpp"]),
        "support::ReadUserFile": ("a text file the user opened by itself, outside the open project",
                                  ["shell/ui/Documents.cpp"]),
    },
    # A folder named by the user's own path, links followed as the user
    # wrote them.
    "support/text/FolderHandle.cpp": {
        "support::FolderHandle::OpenFollowing": ("a folder the user chose (a backup or build folder)",
                                                 ["projects/backup/BackupFolders.cpp",
                                                  "projects/backup/BackupListPage.cpp",
                                                  "projects/backup/ProjectBackup.cpp",
                                                  "projects/backup/RestoreRecords.cpp",
                                                  "projects/build/DeleteFolderTree.cpp",
                                                  "projects/core/ProjectFolderGuard.cpp"]),
    },
    "support/text/FolderTree.cpp": {
        "CopyFolder": ("copies a backup between folders the user chose, regular files only",
                       ["projects/backup/ProjectBackup.cpp"]),
        "CloneFolder": ("links a backup's base between folders the user chose, regular files only",
                        ["projects/backup/ProjectBackup.cpp"]),
    },
    "support/text/PathHelpers.cpp": {
        "FindSubFolder": ("a backup folder's sub-folder by name (names only)", ["projects/backup/BackupListPage.cpp"]),
        "FindFileInFolder": ("a file by name in a folder (names only)", []),
    },
    "support/text/WholeFileWrite.cpp": {
        "support::ReplaceFileWhole": ("writes a whole file the user saves or a backup's note",
                                      ["editors/script/ScriptFile.cpp", "projects/backup/BackupFolders.cpp"]),
        "support::CreateTemporaryBeside": ("the temporary file beside a backup's note",
                                           ["projects/backup/BackupFolders.cpp"]),
        "support::InstallFileAt": ("copies the engine's own runner into the build's folder",
                                   ["projects/build/ProjectBuilder.cpp"]),
        "support::RemoveStaleTemporaries": ("the leftovers of killed writes beside a file written", []),
    },
    "support/crypto/MD5Checksum.cpp": {
        "CMD5Checksum::GetMD5": ("the checksum of the program's function catalogue", ["editors/catalog/ApiCatalog.cpp"]),
    },
    "support/png/PngImageFile.cpp": {
        "LoadPngImageFile": ("a picture of the program's own images", []),
        "LoadPngResource": ("the program's completion-list images", ["shell/core/CompletionImages.cpp"]),
    },
    "support/xml/XmlTextFile.cpp": {
        "XmlTextFile::Read": ("an XML file by the user's path (tests and tools)", []),
        "XmlTextFile::Write": ("an XML file by the user's path (tests and tools)", []),
    },
    "support/xml/XmlDocumentFile.cpp": {
        "CXmlDocument::LoadFile": ("an XML file by the user's path (tests and tools)", []),
        "CXmlDocument::ReadTextFile": ("an XML file by the user's path (tests and tools)", []),
        "CXmlDocument::WriteTextFile": ("an XML file by the user's path (tests and tools)", []),
    },
    "support/wx/DesktopBrowser.cpp": {
        "OpenWebAddress": ("an http or https address, never a file", ["editors/description/FunDecWnd.cpp",
                                                                       "services/ui/DesktopAlertWindow.cpp",
                                                                       "shell/ui/MainFrameCommands.cpp",
                                                                       "shell/ui/MainStatusBar.cpp",
                                                                       "shell/ui/StartHtmlDia.cpp"]),
    },
    # The program's own settings and the desktop's registration.
    "platform/profile/ProfileStore.cpp": {
        "platform::ProfileStore::Read": (SETTINGS, ["editors/library/LibraryPanes.cpp",
                                                    "projects/wizard/NewProjectWizard.cpp",
                                                    "shell/core/MainSettings.cpp"]),
        "platform::ProfileStore::Write": (SETTINGS, ["editors/library/LibraryPanes.cpp",
                                                     "projects/wizard/NewProjectWizard.cpp",
                                                     "shell/core/MainSettings.cpp"]),
        "platform::ProfileStore::ReplaceFileAtomically": (SETTINGS, ["shell/core/AppEnvironment.cpp",
                                                                     "shell/ui/OutputPane.cpp"]),
        "platform::ProfileStore::EnsureSection": (SETTINGS, []),
        "platform::ProfileStore::HasSection": (SETTINGS, []),
        "platform::ProfileStore::Keys": (SETTINGS, []),
        "platform::ProfileStore::RemoveKey": (SETTINGS, []),
        "platform::ProfileStore::WriteKeys": (SETTINGS, ["projects/backup/AutoBackupSettings.cpp"]),
    },
    "platform/config/ConfigStore.cpp": {
        "platform::ConfigStore::CreateKey": (SETTINGS, ["shell/core/SavedAccount.cpp"]),
        "platform::ConfigStore::DeleteValue": (SETTINGS, ["shell/core/SavedAccount.cpp"]),
        "platform::ConfigStore::KeyExists": (SETTINGS, ["shell/core/RecentProjects.cpp", "shell/core/SavedAccount.cpp"]),
        "platform::ConfigStore::ReadInt": (SETTINGS, ["shell/core/FrameLayout.cpp", "shell/ui/MainFrame.cpp"]),
        "platform::ConfigStore::ReadValue": (SETTINGS, ["projects/core/ChosenBuildPaths.cpp", "shell/core/FrameLayout.cpp",
                                                        "shell/core/RecentProjects.cpp", "shell/core/SavedAccount.cpp"]),
        "platform::ConfigStore::ReplaceValues": (SETTINGS, ["projects/core/ChosenBuildPaths.cpp",
                                                            "shell/core/RecentProjects.cpp"]),
        "platform::ConfigStore::ValueNames": (SETTINGS, []),
        "platform::ConfigStore::WriteInt": (SETTINGS, ["shell/core/FrameLayout.cpp", "shell/ui/MainFrameRibbon.cpp"]),
        "platform::ConfigStore::WriteValue": (SETTINGS, ["shell/core/FrameLayout.cpp", "shell/core/SavedAccount.cpp"]),
        "platform::ConfigStore::WriteValues": (SETTINGS, ["shell/core/RecentProjects.cpp"]),
    },
    # The package's encipherment: the archive made in the build's private
    # staging folder becomes the package in the build folder.
    "support/crypto/Des.cpp": {
        "DES::EncryptFile": ("enciphers the package's archive from the private staging folder into the build "
                             "folder", ["projects/build/ProjectBuilder.cpp"]),
        "DES::DecryptFile": ("deciphers a package the user names (tests and tools)", []),
    },
    "support/crypto/DesFileIo.cpp": {
        "support::DesSourceFile::open": ("the file DES::EncryptFile or DES::DecryptFile is given", []),
        "support::DesReplacingFile::create": ("the file DES::EncryptFile or DES::DecryptFile writes", []),
    },
    # 7-Zip, run with its arguments as a list (never through a shell).
    "packer/archive/RunArchiveCommand.cpp": {
        "Compress7z": ("packs the build's private staging copy, which holds regular files only",
                       ["lumivaret/LumivaretProgram.cpp"]),
        "RunArchiveCommand": ("the packaging tool's archive of a folder its user chose", []),
    },
    "packer/archive/SevenZipProcess.cpp": {
        "RunSevenZip": ("starts 7-Zip for RunArchiveCommand", []),
    },
    "platform/desktop/FileTypeRegistration.cpp": {
        "platform::FileTypeRegistration::Register": ("writes the desktop's file-type entries and runs its "
                                                     "database updaters", ["shell/ui/LumivaretApp.cpp"]),
    },
}

# The engine's sources, still checked by text: a source -> {kind: reason}.
ENGINE_FOLDERS = ("engine/compiler", "engine/runtime")
ENGINE_PATTERNS = {
    "stream": re.compile(r"\bstd::(i|o)?fstream\b|\bstd::filebuf\b"),
    "fopen": re.compile(r"\bfopen\s*\("),
    "open": re.compile(r"(?<![\w.>])(::)?open(at)?\s*\("),
    "folder iterator": re.compile(r"\b(recursive_)?directory_iterator\b|\b(opendir|scandir|nftw|ftw|glob)\s*\("),
    "launch": re.compile(r"\b(exec[lv]p?e?|posix_spawnp?|system|popen|fork)\s*\("),
}
ENGINE_ALLOWED = {
    # It reads the folder it is given, which the IDE makes as a private copy
    # of the sources through the reader (ProjectBuilder stages them); its
    # reader opens only a regular file, without waiting on a pipe.
    "engine/compiler/SourceFile.cpp": {"open": "the engine's reader of the folder it is given"},
    "engine/compiler/FolderBuild.cpp": {"folder iterator": "the engine's listing of the folder it is given"},
    "engine/compiler/TllModuleWriter.cpp": {"open": "writes a new module file (O_EXCL), reads nothing"},
    "engine/runtime/CMyDebugManager.cpp": {"open": "the debugger's own record file, O_NOFOLLOW"},
}
ENGINE_SOURCES = {".h", ".hpp", ".cpp", ".cc"}


def demangle(names):
    """{mangled: demangled} for names, through one c++filt."""
    names = sorted(set(names))
    if not names:
        return {}
    out = subprocess.run(["c++filt"], input="\n".join(names) + "\n", capture_output=True, text=True, check=True)
    return dict(zip(names, out.stdout.split("\n")))


def family_of(name, inside_readers=False):
    """The BY_PATH family a demangled name belongs to, or None."""
    if inside_readers and DESCRIPTOR_RELATIVE.fullmatch(name):
        return None
    for family, pattern in BY_PATH_RE.items():
        if pattern.fullmatch(name):
            return family
    return None


def function_name(demangled):
    """A function's name without its parameters and ABI tags."""
    name = demangled.replace("[abi:cxx11]", "")
    depth = 0
    for index, char in enumerate(name):
        if char == "<":
            depth += 1
        elif char == ">":
            depth -= 1
        elif char == "(" and depth == 0 and not name[:index].endswith("operator"):
            return name[:index]
    return name


# "object:address type name" (one object of several, nm -A).
NM_LINE = re.compile(r"^(.*?\.o):\s*(.*)$")


def undefined_symbols(objects):
    """{object: set of mangled names it refers to} by one nm: the symbols it
    leaves undefined and the inline functions of headers it carries a copy
    of (weak definitions). An inline constructor such as wxImage's by a
    file name calls its loader through the virtual table when it is not
    inlined (clang at -O0), so only the copy of the constructor names it."""
    found = {str(o): set() for o in objects}
    if not objects:
        return found
    out = subprocess.run(["nm", "-A", *map(str, objects)], capture_output=True, text=True, check=True)
    for line in out.stdout.splitlines():
        path, rest = NM_LINE.match(line).groups()
        fields = rest.split()
        if fields[-2] in ("U", "W", "w", "V", "v"):
            found[path].add(fields[-1])
    return found


def defined_symbols(objects):
    """{object: {mangled name: nm type letter}} of the code each defines."""
    found = {str(o): {} for o in objects}
    if not objects:
        return found
    out = subprocess.run(["nm", "-A", "--defined-only", *map(str, objects)], capture_output=True, text=True,
                         check=True)
    for line in out.stdout.splitlines():
        path, rest = NM_LINE.match(line).groups()
        fields = rest.split()
        if len(fields) == 3 and fields[1] in "TtWw":
            found[path][fields[2]] = fields[1]
    return found


FILE_FORMAT = re.compile(r"^(.*):\s+file format ")
HEADER = re.compile(r"^([0-9a-f]+) <(.+)>:$")
RELOCATION = re.compile(r"^\s+([0-9a-f]+): (R_\w+)\s+(.+?)([+-]0x[0-9a-f]+)?$")
BRANCH = re.compile(r"^\s+[0-9a-f]+:\s+(call|jmp)\w*\s+[0-9a-f]+ <(.+?)(\+0x[0-9a-f]+)?>$")


def references_by_function(objects):
    """{object: {function (mangled): set of names it refers to}} from the
    objects' code and relocations: a call to a function of the same object
    (resolved by the assembler) and a reference through a section's symbol
    are both named by the function they reach."""
    result = {str(o): {} for o in objects}
    if not objects:
        return result
    out = subprocess.run(["objdump", "-dr", "--no-show-raw-insn", *map(str, objects)], capture_output=True,
                         text=True, check=True)
    starts = {}  # (object, section) -> sorted [(address, function)]
    pending = []  # (object, function, section, target address)
    current_object = section = function = branch = None
    for line in out.stdout.splitlines():
        relocation = RELOCATION.match(line)
        # A branch the assembler resolved names its target; one with a
        # relocation on the next line is named by the relocation.
        if branch and not relocation:
            result[current_object][function].add(branch)
        branch = None
        match = FILE_FORMAT.match(line)
        if match:
            current_object, function = match.group(1), None
            continue
        if line.startswith("Disassembly of section "):
            section = line[len("Disassembly of section "):].rstrip(":")
            continue
        match = HEADER.match(line)
        if match:
            function = match.group(2)
            starts.setdefault((current_object, section), []).append((int(match.group(1), 16), function))
            result[current_object].setdefault(function, set())
            continue
        if function is None:
            continue
        if relocation:
            target, offset = relocation.group(3), relocation.group(4)
            if target.startswith(".text"):
                # Through the section's symbol: the function at that place
                # (a call's addend is the place less the 4 bytes it reads).
                address = int(offset, 16) if offset else 0
                if relocation.group(2) in ("R_X86_64_PC32", "R_X86_64_PLT32"):
                    address += 4
                pending.append((current_object, function, target, address))
            elif not target.startswith("."):
                result[current_object][function].add(target)
            continue
        match = BRANCH.match(line)
        if match and match.group(2) != function:
            branch = match.group(2)
    for (obj, sec), entries in starts.items():
        entries.sort()
    for obj, function, sec, address in pending:
        entries = starts.get((obj, sec), [])
        reached = None
        for start, name in entries:
            if start <= address:
                reached = name
        if reached and reached != function:
            result[obj][function].add(reached)
    return result


def reader_functions(readers, readers_table):
    """{(source, function name): set of families or readers it reaches} for
    each global function of the support and platform objects (readers:
    {source: object}) that reaches a call by path, and the set of mangled
    global names of those functions with the callers listed, by name."""
    objects = list(readers.values())
    source_of = {str(o): s for s, o in readers.items()}
    code = references_by_function(objects)
    defined = defined_symbols(objects)
    names = set()
    for functions in code.values():
        for function, targets in functions.items():
            names.add(function)
            names.update(targets)
    plain = demangle(names)

    def key(obj, name):
        # A function local to its object is known by its object too.
        return (obj, name) if defined[obj].get(name) == "t" else name

    edges = {}
    for obj, functions in code.items():
        for function, targets in functions.items():
            edges.setdefault(key(obj, function), set()).update(key(obj, target) for target in targets)
    open_to_anyone = set()
    for obj, functions in code.items():
        listed = readers_table.get(source_of[obj], {})
        for function in functions:
            entry = listed.get(function_name(plain.get(function, function)))
            if entry and entry[1] == ANYONE and defined[obj].get(function) in ("T", "W"):
                open_to_anyone.add(function)
    reaches = {}
    for node, targets in edges.items():
        for target in targets:
            if isinstance(target, str) and target not in edges:
                family = family_of(plain.get(target, target), inside_readers=True)
                if family:
                    reaches.setdefault(node, set()).add(f"{family}: {function_name(plain.get(target, target))}")
    changed = True
    while changed:
        changed = False
        for node, targets in edges.items():
            for target in targets:
                if target == node or target not in reaches or target in open_to_anyone:
                    continue
                # Through a global function: its name; through a local one:
                # what that one reaches.
                new = {function_name(plain.get(target, target))} if isinstance(target, str) else reaches[target]
                if not new <= reaches.get(node, set()):
                    reaches.setdefault(node, set()).update(new)
                    changed = True
    found = {}
    for obj, functions in code.items():
        for function in functions:
            if defined[obj].get(function) not in ("T", "W") or function not in reaches:
                continue
            found.setdefault((source_of[obj], function_name(plain.get(function, function))), set()).update(
                reaches[function])
    # A call by path in a function that no global function of its object
    # reaches is reached through data (a handler bound to an event, a
    # virtual function): its object names it as "(callbacks)".
    for obj, functions in code.items():
        reached = set()
        stack = [key(obj, f) for f in functions if defined[obj].get(f) in ("T", "W")]
        while stack:
            node = stack.pop()
            if node in reached:
                continue
            reached.add(node)
            stack.extend(edges.get(node, ()))
        for function in functions:
            node = key(obj, function)
            direct = {reason for reason in reaches.get(node, ()) if ": " in reason}
            if direct and node not in reached:
                found.setdefault((source_of[obj], CALLBACKS), set()).update(direct)
    by_path_names = {}
    for obj, functions in code.items():
        for function in functions:
            if (source_of[obj], function_name(plain.get(function, function))) in found:
                by_path_names[function] = (source_of[obj], function_name(plain.get(function, function)))
    return found, by_path_names


def problems_in(features, readers, allowed=None, readers_table=None):
    """Each reference by path in the feature objects (features: {source:
    object}) that allowed does not name, each reader of the support and
    platform objects (readers: {source: object}) that readers_table does
    not name or whose callers do not list a feature source that refers to
    it, and each entry of either table that matches nothing."""
    undefined = undefined_symbols(list(features.values()))
    return problems_in_references({source: undefined[str(obj)] for source, obj in features.items()}, readers,
                                  allowed, readers_table)


def problems_in_references(references, readers, allowed=None, readers_table=None):
    """As problems_in, with what each feature source refers to already read
    ({source: set of mangled names})."""
    allowed = ALLOWED if allowed is None else allowed
    readers_table = READERS if readers_table is None else readers_table
    problems = []
    found, by_path_names = reader_functions(readers, readers_table)
    used_readers = set()
    for (source, function), reached in sorted(found.items()):
        entry = readers_table.get(source, {}).get(function)
        if entry is None:
            problems.append(f"{source}: {function} opens, lists or launches by path (through "
                            f"{', '.join(sorted(reached))}): name who may call it in READERS")
        else:
            used_readers.add((source, function))
    for source, functions in readers_table.items():
        for function in functions:
            if (source, function) not in used_readers:
                problems.append(f"{source}: the reader {function} opens nothing by path: remove it from READERS")

    return problems + feature_problems(references, by_path_names, allowed, readers_table)


def feature_problems(references, by_path_names, allowed, readers_table):
    """Each reference by path of the feature sources (references: {source:
    the mangled names its object refers to}) that allowed does not name,
    each call of a reader by a source its entry does not list, and each
    exception or listed caller that matches nothing."""
    problems = []
    plain = demangle(name for names in references.values() for name in names)
    used = set()
    called = set()
    for source, names in sorted(references.items()):
        mine = allowed.get(source, {})
        for name in sorted(names):
            readable = plain.get(name, name)
            family = family_of(readable)
            if family:
                if family in mine:
                    used.add((source, family))
                else:
                    problems.append(f"{source}: {family}: refers to {readable}: open, list or hand over a "
                                    "project's files through support/text/ProjectReader.h")
            if name in by_path_names:
                reader_source, function = by_path_names[name]
                entry = readers_table.get(reader_source, {}).get(function)
                if entry is None or entry[1] == ANYONE:
                    continue
                if source in entry[1]:
                    called.add((reader_source, function, source))
                else:
                    problems.append(f"{source}: calls {function} ({reader_source}), which opens by path and "
                                    "does not list it among its callers")
    for source, families in allowed.items():
        for family in families:
            if (source, family) not in used:
                problems.append(f"{source}: the exception for {family} matches nothing: remove it")
    for reader_source, functions in readers_table.items():
        for function, (_, callers) in functions.items():
            if callers == ANYONE:
                continue
            for caller in callers:
                if (reader_source, function, caller) not in called:
                    problems.append(f"{reader_source}: {caller} no longer calls {function}: remove it from "
                                    "its callers")
    return problems


def engine_problems_in(root, allowed_files=None):
    """Each opening, walk or launch by path in the engine's sources under
    root that allowed_files does not name, and each exception that matches
    nothing."""
    allowed_files = ENGINE_ALLOWED if allowed_files is None else allowed_files
    problems = []
    used = set()
    for folder in ENGINE_FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in ENGINE_SOURCES or not path.is_file():
                continue
            relative = path.relative_to(root).as_posix()
            mine = allowed_files.get(relative, {})
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                code = line.split("//", 1)[0]
                for kind, pattern in ENGINE_PATTERNS.items():
                    if not pattern.search(code):
                        continue
                    if kind in mine:
                        used.add((relative, kind))
                        continue
                    problems.append(f"{relative}:{number}: {kind}: the engine reads only the folder it is given")
    for relative, kinds in allowed_files.items():
        for kind in kinds:
            if (relative, kind) not in used:
                problems.append(f"{relative}: the exception for {kind} matches nothing: remove it")
    return problems


def source_of_object(source_folder, obj):
    """The source file an object of CMake's build was compiled from,
    relative to the checkout: the object's path below "<target>.dir/"
    without ".o", below the folder of the target's CMakeLists.txt."""
    below = re.split(r"/CMakeFiles/[^/]+\.dir/", obj, maxsplit=1)[-1]
    return (pathlib.Path(source_folder) / below.removesuffix(".o")).resolve().relative_to(ROOT).as_posix()


def objects_from_list(list_file):
    """({feature source: object}, {reader source: object}, problems)."""
    features, readers, problems = {}, {}, []
    for line in pathlib.Path(list_file).read_text(encoding="utf-8").splitlines():
        if not line.strip():
            continue
        source_folder, obj = line.split("\t")
        source = source_of_object(source_folder, obj)
        if not pathlib.Path(obj).is_file():
            problems.append(f"{obj}: not built: build the project before this check")
            continue
        top = source.split("/", 1)[0]
        if top in FEATURE_FOLDERS:
            features[source] = obj
        elif top in READER_FOLDERS:
            readers[source] = obj
    return features, readers, problems


# The program's output as the build files name it, and a library of ours
# on a link command: a path inside the build folder, not the system's.
PROGRAM = "lumivaret/lumivaret"
OUR_LIBRARY = re.compile(r"^(?!/)(?:[^\s]*/)?lib([\w.+-]+?)\.(?:a|so(?:\.[\d.]+)?)$")


def program_link_command(rules_file):
    """The words of the command that links the program: the block of
    build.ninja that builds it (its inputs and its LINK_LIBRARIES), or a
    link.txt as it stands."""
    text = pathlib.Path(rules_file).read_text(encoding="utf-8", errors="replace")
    if not rules_file.endswith(".ninja"):
        return text.split()
    words = []
    inside = False
    for line in text.splitlines():
        if line.startswith("build "):
            inside = line.split(":", 1)[0].split()[1:2] == [PROGRAM]
            if inside:
                words += line.split(":", 1)[1].split()
        elif inside and line.startswith("  ") and "=" in line:
            name, value = line.strip().split("=", 1)
            if name.strip() in ("LINK_LIBRARIES", "LINK_PATH"):
                words += value.split()
        elif inside and not line.strip():
            inside = False
    return words


def unchecked_libraries(link_words, objects):
    """Each library of ours (not the engine's, checked by its sources) on
    the program's link command that has no object in the checked list."""
    problems = []
    listed = {match.group(1) for obj in objects for match in [re.search(r"/CMakeFiles/([^/]+)\.dir/", obj)]
              if match}
    for word in dict.fromkeys(link_words):
        match = OUR_LIBRARY.match(word)
        if not match or word.startswith("engine/") or "/engine/" in word:
            continue
        if match.group(1) not in listed and f"lib{match.group(1)}" not in listed:
            problems.append(f"{word}: linked into the program, but none of its objects is in the list of "
                            "checked objects: list every library the program links")
    return problems


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.rsplit("Usage: ", 1)[1])
        return 2
    features, readers, problems = objects_from_list(argv[1])
    if not features or not readers:
        problems.append(f"{argv[1]}: lists no feature or no support object")
    if len(argv) == 3:
        link_words = program_link_command(argv[2])
        if not link_words:
            problems.append(f"{argv[2]}: holds no command that links {PROGRAM}")
        problems += unchecked_libraries(link_words, [*features.values(), *readers.values()])
    problems += problems_in(features, readers) + engine_problems_in(ROOT)
    for problem in problems:
        print(problem)
    print(f"file access: {len(problems)} problem(s) in {len(features)} feature and {len(readers)} support objects")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
