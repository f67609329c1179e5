#!/usr/bin/env python3
"""The check that feature code opens, lists and hands over files only
through the project's reader (scripts/check-file-access.py), on compiled
objects: small sources compiled here with the build's compiler stand for
feature and support files. The snippets that stand for feature files are
compiled together, each in a namespace of its own, and each is checked by
what its own code reaches in that object, so the toolkit's headers are
compiled once. Each way of opening, walking or launching by
path, however it is spelled, is refused in a feature file; the reader's
calls and the openings below a folder's descriptor pass; an exception
passes only its own family in its own file; a support function that
reaches a call by path is refused until it names its callers, and then
only those callers pass.

Usage: file_access_check_test.py [C++ compiler] (c++ when not given)."""

import concurrent.futures
import importlib.util
import os
import pathlib
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCRIPT = ROOT / "scripts" / "check-file-access.py"
spec = importlib.util.spec_from_file_location("check_file_access", SCRIPT)
check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check)

COMPILER = "c++"
# What the snippets include, by what they name.
INCLUDES = [
    ("support::", ["support/text/ProjectReader.h"]),
    ("CMD5Checksum", ["support/crypto/MD5Checksum.h"]),
    ("TGetTllInfo", ["scrivcore/TGetTllInfo.h"]),
    ("TGetFunAndGlobalvarInfo", ["scrivcore/TGetFunAndGlobalvarInfo.h"]),
    ("fstream", ["fstream", "filesystem"]),
    ("fs::", ["filesystem"]),
    ("std::string", ["string"]),
    ("wxFFile", ["wx/ffile.h"]),
    ("wxFile ", ["wx/file.h"]),
    ("wxTextFile", ["wx/textfile.h"]),
    ("wxFileInputStream", ["wx/wfstream.h"]),
    ("wxCopyFile", ["wx/filefn.h"]),
    ("wxImage", ["wx/image.h"]),
    ("wxBitmap", ["wx/bitmap.h", "wx/image.h"]),
    ("wxIcon", ["wx/icon.h"]),
    ("wxDir", ["wx/dir.h"]),
    ("wxLaunch", ["wx/utils.h"]),
    ("wxExecute", ["wx/utils.h"]),
    ("opendir", ["dirent.h"]),
    ("scandir", ["dirent.h"]),
    ("nftw", ["ftw.h"]),
    ("posix_spawn", ["spawn.h"]),
    ("fopen", ["cstdio"]),
    ("std::system", ["cstdlib", "string"]),
]
PRELUDE = """
#include <fcntl.h>
#include <unistd.h>
extern "C" int g_spawn_command_line_async(const char*, void**);
extern "C" int gtk_show_uri_on_window(void*, const char*, unsigned, void**);
namespace fs = std::filesystem;
[[maybe_unused]] static int keep(int fd) { return fd; }
"""


def with_includes(snippets):
    """One source holding the snippets ({namespace: text}), each in its
    namespace, with the headers they need."""
    every = "".join(snippets.values())
    headers = []
    for word, needed in INCLUDES:
        if word in every:
            headers += [header for header in needed if header not in headers]
    body = "".join(f"namespace {name} {{\n{text}\n}}\n" for name, text in snippets.items())
    return "".join(f"#include <{header}>\n" for header in headers) + PRELUDE + body


# The ways of reading, walking or launching by path a feature file may
# spell, each with what the check says of it.
REFUSED = [
    ("open", "int f(const char* p) { return ::open(p, O_RDONLY | O_CLOEXEC); }"),
    ("open", "int f(const char* p) { return keep(openat(AT_FDCWD, p, O_RDONLY)); }"),
    ("open", "int f(const char* p) { const int flags = O_RDONLY; return ::open(p, flags); }"),
    ("open", "int f(const char* p) { return ::open(p,\n    O_RDONLY); }"),
    ("open", "#define OPEN_IT(p) ::open(p, O_RDONLY)\nint f(const char* p) { return OPEN_IT(p); }"),
    ("open", "std::FILE* f(const char* p) { return std::fopen(p, \"rb\"); }"),
    ("open", "int f(const char* p) { return ::creat(p, 0600); }"),
    ("stream", "bool f(const std::string& p) { std::ifstream in(p, std::ios::binary); return in.good(); }"),
    ("stream", "void f(const fs::path& p) { std::ofstream out; out.open(p); }"),
    ("stream", "bool f(const char* p) { std::fstream s(p); return s.good(); }"),
    ("toolkit file", "bool f(const wxString& p) { wxFFile file(p, \"rb\"); return file.IsOpened(); }"),
    ("toolkit file", "bool f(const wxString& p) { wxFile file; return file.Open(p); } // wxFile "),
    ("toolkit file", "bool f(const wxString& p) { wxTextFile file; return file.Open(p); }"),
    ("toolkit file", "bool f(const wxString& p) { wxFileInputStream in(p); return in.IsOk(); }"),
    ("toolkit file", "bool f(const wxString& p, const wxString& q) { return wxCopyFile(p, q); }"),
    ("image by path", "bool f(const wxString& p) { wxImage image(p); return image.IsOk(); }"),
    ("image by path", "bool f(const wxString& p) { wxImage image; return image.LoadFile(p); }"),
    ("image by path", "bool f(const wxString& p) { wxBitmap bitmap(p, wxBITMAP_TYPE_PNG); return bitmap.IsOk(); }"),
    ("image by path", "bool f(const wxString& p) { wxBitmap bitmap; return bitmap.LoadFile(p, wxBITMAP_TYPE_PNG); }"),
    ("image by path", "bool f(const wxString& p) { wxIcon icon(p, wxBITMAP_TYPE_PNG); return icon.IsOk(); }"),
    ("folder listing", "bool f(const char* p) { DIR* d = opendir(p); return d != nullptr; }"),
    ("folder listing", "int f(const char* p) { dirent** e; return scandir(p, &e, nullptr, alphasort); }"),
    ("folder listing", "int f(const char* p) { return nftw(p, [](const char*, const struct stat*, int, FTW*) "
                       "{ return 0; }, 8, FTW_PHYS); }"),
    ("folder listing", "int f(const fs::path& p) { int n = 0; for (auto& e : fs::directory_iterator(p)) n += "
                       "e.is_regular_file(); return n; }"),
    ("folder listing", "void f(const fs::path& p) { fs::recursive_directory_iterator it(p); }"),
    ("folder listing", "void f(const fs::path& p, const fs::path& q) { fs::copy_file(p, q); }"),
    ("folder listing", "void f(const fs::path& p, const fs::path& q) { fs::copy(p, q); }"),
    ("folder listing", "bool f(const wxString& p) { wxDir folder(p); return folder.IsOpened(); }"),
    ("launch", "bool f(const wxString& p) { return wxLaunchDefaultApplication(p); }"),
    ("launch", "bool f(const wxString& p) { return wxLaunchDefaultBrowser(\"file://\" + p); }"),
    ("launch", "long f(const wxString& p) { return wxExecute(\"xdg-open \" + p); }"),
    ("launch", "int f(char* const* argv) { pid_t pid; return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, "
               "nullptr); }"),
    ("launch", "int f(char* const* argv) { if (fork() == 0) execvp(argv[0], argv); return 0; }"),
    ("launch", "int f(const std::string& p) { return std::system((\"xdg-open \" + p).c_str()); }"),
    ("launch", "int f(const char* p) { return g_spawn_command_line_async(p, nullptr); }"),
    ("launch", "int f(const char* uri) { return gtk_show_uri_on_window(nullptr, uri, 0, nullptr); }"),
    ("engine query by path", "int f(const char16_t* p) { TGetTllInfo module(p); return 0; }"),
    ("engine query by path", "int f(const char16_t* p) { TGetFunAndGlobalvarInfo info(p); return 0; }"),
    ("support::OpenUserFile", "int f(const fs::path& p) { return support::OpenUserFile(p); }"),
    ("support::ReadUserFile", "int f(const fs::path& p) { std::string b; return int(support::ReadUserFile(p, b)); }"),
    ("CMD5Checksum::GetMD5", "std::u16string f(std::u16string_view p) { return CMD5Checksum::GetMD5(p); }"),
]

PASSED = [
    "int f(const fs::path& r, const fs::path& p) { std::string b; return int(support::ReadContentFile(r, p, b)); }",
    "bool f(const fs::path& r, const fs::path& p) { std::vector<support::FolderEntry> e; "
    "return support::ListContentFolder(r, p, e); }",
    "int f(const fs::path& r, const fs::path& p) { return support::OpenContentFile(r, p); }",
    "int f(const fs::path& r) { return support::OpenRegularFileAt(support::FolderHandle::Open(r).OpenChild(\"src\"), "
    "\"a.t\"); }",
    "bool f(const wxImage& image) { wxBitmap bitmap(image); return bitmap.IsOk(); }",
    "std::u16string f(const std::string& bytes) { return CMD5Checksum::OfBytes(bytes); }",
    "bool f(const fs::path& p) { std::error_code e; return fs::is_regular_file(fs::symlink_status(p, e)); }",
    "// ::open(p, O_RDONLY) in a comment reaches nothing\nint f() { return 0; }",
]

# The real reader of files that are no project's, and the checksum by path,
# as READERS names them.
REAL_READERS = ("support/text/ProjectReader.cpp", "support/crypto/MD5Checksum.cpp")


def references_by_namespace(obj, namespaces):
    """{namespace: the mangled names its code reaches in obj}: what an
    object holding that code alone would refer to. The functions and data
    it names that obj does not define, and the copies of header functions
    (weak definitions) it calls, with what those reach in turn."""
    code = check.references_by_function([obj])[str(obj)]
    defined = check.defined_symbols([obj])[str(obj)]
    plain = check.demangle(code)
    result = {}
    for namespace in namespaces:
        stack = [function for function in code if plain.get(function, function).startswith(namespace + "::")]
        if not stack:
            raise AssertionError(f"{namespace} has no code in {obj}")
        seen, names = set(), set()
        while stack:
            function = stack.pop()
            if function in seen:
                continue
            seen.add(function)
            if defined.get(function) in ("W", "w"):
                names.add(function)
            for target in code.get(function, ()):
                if target in code:
                    stack.append(target)
                else:
                    names.add(target)
        result[namespace] = names
    return result


def compile_all(folder, sources):
    """Compiles {name: text} into objects in folder at once; {name: object}."""
    flags = ["-std=c++20", "-O0", "-w", "-c", f"-I{ROOT}", f"-I{ROOT / 'engine' / 'include'}",
             *shlex.split(subprocess.run(["wx-config", "--cxxflags"], capture_output=True, text=True,
                                         check=True).stdout)]
    objects = {}

    def build(item):
        name, text = item
        if isinstance(text, pathlib.Path):
            source = text
        else:
            source = folder / (name.replace("/", "_") + ".cpp")
            source.write_text(text, encoding="utf-8")
        obj = folder / (name.replace("/", "_") + ".o")
        # Through ccache when there is one: the same sources come back on
        # every run.
        launcher = ["ccache"] if shutil.which("ccache") else []
        done = subprocess.run([*launcher, *shlex.split(COMPILER), *flags, str(source), "-o", str(obj)], capture_output=True,
                              text=True)
        if done.returncode != 0:
            raise AssertionError(f"{name} does not compile:\n{done.stderr[-3000:]}")
        return name, str(obj)

    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for name, obj in pool.map(build, sources.items()):
            objects[name] = obj
    return objects


def read_once(reader_functions):
    """reader_functions answering each (readers, table) once: the readers'
    objects stay as they are for the whole run, and reading them (objdump,
    c++filt) is most of a check's time."""
    answers = {}

    def answer(readers, table):
        key = repr((sorted(readers.items()), sorted((source, sorted(entries.items()))
                                                    for source, entries in table.items())))
        if key not in answers:
            answers[key] = reader_functions(readers, table)
        return answers[key]
    return answer


check.reader_functions = read_once(check.reader_functions)


class FileAccessCheckTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temporary = tempfile.TemporaryDirectory()
        folder = pathlib.Path(cls.temporary.name)
        snippets = {f"refused{index}": text for index, (_, text) in enumerate(REFUSED)}
        snippets.update({f"passed{index}": text for index, text in enumerate(PASSED)})
        sources = {"editors/Snippets.cpp": with_includes(snippets)}
        sources.update({source: ROOT / source for source in REAL_READERS})
        # A support file with a reader through a helper of its own, one by
        # a callback only, a wrapper of the reader in another support file,
        # and feature files that call them.
        sources["support/Reader.cpp"] = """
            #include <fcntl.h>
            #include <functional>
            namespace {
            __attribute__((noinline)) int openIt(const char* p) { return ::open(p, O_RDONLY); }
            }
            namespace support {
            int ReadByPath(const char* p) { return openIt(p); }
            int NothingByPath(int x) { return x + 1; }
            std::function<int(const char*)> Handler() { return [](const char* p) { return ::open(p, 0); }; }
            }
            """
        sources["support/Wrapper.cpp"] = """
            namespace support { int ReadByPath(const char*);
            int ReadWrapped(const char* p) { return ReadByPath(p) + 1; } }
            """
        sources["editors/Caller.cpp"] = """
            namespace support { int ReadByPath(const char*); int NothingByPath(int); }
            int f(const char* p) { return support::ReadByPath(p) + support::NothingByPath(1); }
            """
        sources["editors/Other.cpp"] = sources["editors/Caller.cpp"]
        sources["editors/ByWrapper.cpp"] = """
            namespace support { int ReadWrapped(const char*); }
            int f(const char* p) { return support::ReadWrapped(p); }
            """
        cls.objects = compile_all(folder, sources)
        # What each feature file stands for refers to: a snippet by its own
        # code, a file compiled by itself by its whole object.
        cls.references = references_by_namespace(cls.objects["editors/Snippets.cpp"], snippets)
        wholes = [name for name in sources if name.startswith("editors/") and name != "editors/Snippets.cpp"]
        undefined = check.undefined_symbols([cls.objects[name] for name in wholes])
        cls.references.update({name: undefined[cls.objects[name]] for name in wholes})
        cls.real_readers = {source: cls.objects[source] for source in REAL_READERS}
        # The real entries, with no callers: the files here are not theirs.
        cls.real_table = {source: {function: (reason, []) for function, (reason, _) in check.READERS[source].items()}
                          for source in REAL_READERS}

    @classmethod
    def tearDownClass(cls):
        cls.temporary.cleanup()

    def problems(self, features, readers=None, allowed=None, table=None):
        return check.problems_in_references({source: self.references[name] for source, name in features.items()},
                                            self.real_readers if readers is None else readers,
                                            {} if allowed is None else allowed,
                                            self.real_table if table is None else table)

    def test_each_way_by_path_in_a_feature_file_is_refused(self):
        for index, (family, text) in enumerate(REFUSED):
            for source in ("editors/find/Search.cpp", "shell/ui/Frame.cpp", "lumivaret/Main.cpp"):
                with self.subTest(text=text, source=source):
                    problems = self.problems({source: f"refused{index}"})
                    self.assertTrue(problems, text)
                    self.assertTrue(all(problem.startswith(source) for problem in problems), problems)
                    self.assertTrue(any(family in problem for problem in problems), problems)

    def test_an_object_is_checked_by_every_name_it_refers_to(self):
        # The whole object of the snippets, as the check reads a built one.
        problems = check.problems_in({"editors/find/Search.cpp": self.objects["editors/Snippets.cpp"]},
                                     self.real_readers, {}, self.real_table)
        for family in sorted({family for family, _ in REFUSED}):
            with self.subTest(family=family):
                self.assertTrue(any(family in problem for problem in problems), problems)

    def test_the_readers_calls_and_descriptor_openings_pass(self):
        for index, text in enumerate(PASSED):
            with self.subTest(text=text):
                self.assertEqual(self.problems({"editors/find/Search.cpp": f"passed{index}"}), [])

    def test_an_exception_passes_only_its_family_in_its_file(self):
        stream = next(index for index, (family, _) in enumerate(REFUSED) if family == "stream")
        launch = next(index for index, (family, _) in enumerate(REFUSED) if family == "launch")
        allowed = {"shell/Own.cpp": {"stream": "the program's own file"}}
        problems = self.problems({"shell/Own.cpp": f"refused{stream}",
                                  "shell/Other.cpp": f"refused{stream}"}, allowed=allowed)
        self.assertEqual(len(problems), 1, problems)
        self.assertTrue(problems[0].startswith("shell/Other.cpp: stream"), problems)
        problems = self.problems({"shell/Own.cpp": f"refused{launch}"}, allowed=allowed)
        self.assertEqual(len(problems), 2, problems)
        self.assertTrue(any(problem.startswith("shell/Own.cpp: launch") for problem in problems), problems)
        self.assertTrue(any("stream matches nothing" in problem for problem in problems), problems)

    def test_the_user_file_reader_passes_only_its_named_callers(self):
        user_file = next(index for index, (family, _) in enumerate(REFUSED) if family == "support::OpenUserFile")
        table = {source: dict(functions) for source, functions in self.real_table.items()}
        reader = "support/text/ProjectReader.cpp"
        table[reader]["support::OpenUserFile"] = ("a test", ["editors/script/ScriptFile.cpp"])
        self.assertEqual(self.problems({"editors/script/ScriptFile.cpp": f"refused{user_file}"},
                                       table=table), [])
        problems = self.problems({"editors/script/Other.cpp": f"refused{user_file}"}, table=table)
        self.assertEqual(len(problems), 2, problems)
        self.assertTrue(problems[0].startswith("editors/script/Other.cpp: calls support::OpenUserFile"), problems)

    def test_a_support_reader_is_refused_until_it_names_its_callers(self):
        readers = {"support/Reader.cpp": self.objects["support/Reader.cpp"],
                   "support/Wrapper.cpp": self.objects["support/Wrapper.cpp"]}
        features = {"editors/Caller.cpp": "editors/Caller.cpp"}
        problems = self.problems(features, readers=readers, table={})
        self.assertEqual(len(problems), 3, problems)
        for reader in ("support/Reader.cpp: support::ReadByPath", "support/Reader.cpp: (callbacks)",
                       "support/Wrapper.cpp: support::ReadWrapped"):
            self.assertTrue(any(problem.startswith(reader) for problem in problems), (reader, problems))
        self.assertFalse(any("NothingByPath" in problem for problem in problems), problems)

        table = {"support/Reader.cpp": {"support::ReadByPath": ("a test", ["editors/Caller.cpp"]),
                                        check.CALLBACKS: ("a test", check.ANYONE)},
                 "support/Wrapper.cpp": {"support::ReadWrapped": ("a test", [])}}
        self.assertEqual(self.problems(features, readers=readers, table=table), [])
        problems = self.problems({"editors/Caller.cpp": "editors/Caller.cpp", "editors/Other.cpp": "editors/Other.cpp",
                                  "editors/ByWrapper.cpp": "editors/ByWrapper.cpp"}, readers=readers, table=table)
        self.assertEqual(len(problems), 2, problems)
        self.assertTrue(any(problem.startswith("editors/Other.cpp: calls support::ReadByPath") for problem in problems),
                        problems)
        self.assertTrue(any(problem.startswith("editors/ByWrapper.cpp: calls support::ReadWrapped")
                            for problem in problems), problems)

        # A caller or a reader that matches nothing is refused too.
        problems = self.problems({}, readers=readers, table=table)
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("editors/Caller.cpp no longer calls support::ReadByPath", problems[0])
        table["support/Reader.cpp"]["support::NothingByPath"] = ("a test", check.ANYONE)
        problems = self.problems(features, readers=readers, table=table)
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("NothingByPath opens nothing by path", problems[0])

    def test_a_reader_open_to_anyone_makes_no_reader_of_its_callers(self):
        readers = {"support/Reader.cpp": self.objects["support/Reader.cpp"],
                   "support/Wrapper.cpp": self.objects["support/Wrapper.cpp"]}
        table = {"support/Reader.cpp": {"support::ReadByPath": ("a test", check.ANYONE),
                                        check.CALLBACKS: ("a test", check.ANYONE)}}
        features = {"editors/Caller.cpp": "editors/Caller.cpp", "editors/ByWrapper.cpp": "editors/ByWrapper.cpp"}
        self.assertEqual(self.problems(features, readers=readers, table=table), [])

    def test_every_library_of_ours_that_the_program_links_is_checked(self):
        ninja = "\n".join([
            "build lumivaret/lumivaret: CXX_EXECUTABLE_LINKER__lumivaret_Debug lumivaret/CMakeFiles/lumivaret.dir/a.cpp.o"
            " | shell/liblumivaret_shell.a liblumivaret_des.a /usr/lib/libgtk-3.so || engine/libscrivcore.so",
            "  FLAGS = -g",
            "  LINK_LIBRARIES = -Wl,-rpath,/b/engine:  shell/liblumivaret_shell.a  -lwx_gtk3u_ribbon-3.2"
            "  liblumivaret_des.a  engine/libscrivcore.so.1.12  packer/libpacker_archive.a  /usr/lib/libcurl.so",
            "  OBJECT_DIR = lumivaret/CMakeFiles/lumivaret.dir",
            "",
            "build bench/bench_copy: CXX_EXECUTABLE_LINKER__bench_copy_Debug bench/b.cpp.o",
            "  LINK_LIBRARIES = bench/libbench_only.a",
            ""])
        link_txt = ("/usr/bin/c++ -g CMakeFiles/lumivaret.dir/a.cpp.o -o lumivaret -Wl,-rpath,/b/engine "
                    "../shell/liblumivaret_shell.a -lwx_gtk3u_ribbon-3.2 ../liblumivaret_des.a "
                    "../engine/libscrivcore.so.1.12 ../packer/libpacker_archive.a /usr/lib/libcurl.so\n")
        every = ["/b/shell/CMakeFiles/lumivaret_shell.dir/ui/MainFrame.cpp.o",
                 "/b/CMakeFiles/lumivaret_des.dir/support/crypto/DesFileIo.cpp.o",
                 "/b/packer/CMakeFiles/packer_archive.dir/RunArchiveCommand.cpp.o"]
        cases = [
            ("every library listed", every, []),
            ("one defined outside the listed folders left out", every[:1] + every[2:], ["lumivaret_des"]),
            ("two left out", every[:1], ["lumivaret_des", "packer_archive"]),
        ]
        with tempfile.TemporaryDirectory() as folder:
            rules = {"build.ninja": ninja, "link.txt": link_txt}
            for file_name, text in rules.items():
                path = pathlib.Path(folder) / file_name
                path.write_text(text, encoding="utf-8")
                words = check.program_link_command(str(path))
                for name, objects, unchecked in cases:
                    with self.subTest(rules=file_name, case=name):
                        problems = check.unchecked_libraries(words, objects)
                        self.assertEqual(len(problems), len(unchecked), problems)
                        for library in unchecked:
                            self.assertTrue(any(f"lib{library}.a:" in problem for problem in problems), problems)
                        # The engine, the system's libraries and another
                        # program's are never asked for.
                        self.assertFalse(any(word in problem for problem in problems
                                             for word in ("scrivcore", "/usr/lib", "bench_only")), problems)

    def test_the_objects_name_their_sources(self):
        self.assertEqual(check.source_of_object(str(ROOT / "projects"),
                                                "/b/projects/CMakeFiles/lumivaret_projects.dir/tree/ProjectTree.cpp.o"),
                         "projects/tree/ProjectTree.cpp")
        self.assertEqual(check.source_of_object(str(ROOT / "lumivaret"),
                                                "/b/lumivaret/CMakeFiles/lumivaret.dir/./main.cpp.o"),
                         "lumivaret/main.cpp")


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        COMPILER = sys.argv.pop(1)
    unittest.main()
