// scrivrun [--native NAME(PARAMETERS)]... [--debug ID] SOURCE_FOLDER FUNCTION [ARG...]
//
// Compiles the ".t" sources of a folder, defines their globals and calls
// FUNCTION with the arguments, each read as a constant of the script
// language (12, 1.5, #FF, "text", true, null, array(...)). Prints the
// result as a value is written inside an array's text.
//
// Each --native declares one of the platform's native functions, the way a
// host that provides them does (for example --native '消息框(文本)'), so
// sources that call them compile; this runner has no implementation of
// them, so a call evaluates its arguments and yields null.
//
// With --debug the run is debugged by the IDE over the debugger link named
// after ID, which the IDE gives as debuger<its process id>: the runner
// creates the shared record "/FMap<ID>" (or takes the one the IDE made
// ready, keeping its breakpoints), runs in breakpoint mode, and removes the
// record again at the end when it made it. The IDE's semaphores "/LibE<ID>"
// and "/WinE<ID>" must exist for the run to pause. A record or semaphore
// that belongs to another user, or that others may write, is refused with
// a message, and the run goes on without the debugger.
//
// A module's exports (a module project's "tllexport" functions, or the
// exports of a ".tll" module in the folder) run only on the platform: the
// engine here never loads a module's program, so FUNCTION naming one is
// refused with that reason.
//
// SOURCE_FOLDER must be a folder the runner can read: one that does not
// exist, a file or anything else in its place, or a folder that cannot be
// listed is named with what is wrong before anything is compiled. A
// project folder given in place of its source folder (it holds no ".t"
// source, its sub-folder of the project's name does) is named back with
// the folder to give; any other folder without a ".t" source is named as
// such.
//
// Exit status: 0 done; 1 a run-time error (its message on stderr); 2 a
// compile error (the error line on stderr); 3 an unknown function, a
// module's export, a source folder that is none, a project folder or bad
// arguments (an ID that cannot name the link among them).

#include <scrivcore/scrivcore.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum ExitCode { kDone = 0, kRunError = 1, kCompileError = 2, kUsageError = 3 };

void printLine(std::FILE* stream, const std::u16string& text)
{
    const std::string bytes = TString::toUtf8(text);
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fputc('\n', stream);
}

// A command-line argument read as a script constant into the node's value.
bool readArgument(const std::u16string& text, TValue& value)
{
    std::u16string_view start(text);
    while (!start.empty() && (start.front() == u' ' || start.front() == u'\t'))
        start.remove_prefix(1);
    if (start.starts_with(u"array") || start.starts_with(u"数组"))
        return TValue::constArrayDef(std::u16string(start).c_str(), &value);
    return TValue::ArrayDefsetConstant(&value, text.c_str());
}

int usage()
{
    std::fprintf(stderr,
                 "usage: scrivrun [--native NAME(PARAMETERS)]... [--debug ID] SOURCE_FOLDER FUNCTION [ARG...]\n");
    return kUsageError;
}

// The IDE's process id in an id of the form debuger<digits>, or 0.
int32_t peerProcessOf(std::string_view id)
{
    constexpr std::string_view prefix = scriv::kDebugIdPrefix;
    if (!id.starts_with(prefix) || id.size() == prefix.size() || id.size() > prefix.size() + 9)
        return 0;
    int32_t pid = 0;
    for (char digit : id.substr(prefix.size())) {
        if (digit < '0' || digit > '9')
            return 0;
        pid = pid * 10 + (digit - '0');
    }
    return pid;
}

// The runner's part of the debugger link: the shared record, made before
// the engine opens the link and removed after it closes, and the link
// itself for as long as the run lasts.
class DebugSession {
public:
    // False when the id cannot name the link.
    bool open(const char* id)
    {
        if (!CMyDebugManager::setDebugId(TString::fromUtf8(id).c_str()))
            return false;
        const std::string linkId = TString::toUtf8(CMyDebugManager::getDebugId());
        recordName_ = "/FMap" + linkId;
        if (!prepareRecord(peerProcessOf(linkId))) {
            std::fprintf(stderr,
                         "scrivrun: the debugger record %s belongs to another user or others may write it; "
                         "running without the debugger\n",
                         recordName_.c_str());
            return true;
        }
        CMyDebugManager::setDebugStyle(MatchDebugBreakPoint);
        CMyDebugManager::initialize(); // reports itself when the link cannot open
        opened_ = true;
        return true;
    }
    ~DebugSession()
    {
        if (opened_)
            CMyDebugManager::cleanUp();
        if (createdRecord_)
            ::shm_unlink(recordName_.c_str());
    }

private:
    // Makes the record, zero-filled, or takes the one the IDE made ready;
    // the IDE's process id lets a pause notice an IDE that went away. False
    // for a record of another user or one that others may write: it is
    // left as it is.
    bool prepareRecord(int32_t peer)
    {
        int fd = ::shm_open(recordName_.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        createdRecord_ = fd >= 0;
        if (fd < 0)
            fd = ::shm_open(recordName_.c_str(), O_RDWR | O_NOFOLLOW, 0);
        if (fd < 0)
            return true; // the engine reports the missing record
        struct stat status {};
        if (::fstat(fd, &status) != 0 || !scriv::IsPrivateLinkObject(status, ::geteuid())) {
            ::close(fd);
            return false;
        }
        if (status.st_size < static_cast<off_t>(sizeof(CMyDebugInfor)) &&
            ::ftruncate(fd, sizeof(CMyDebugInfor)) != 0) {
            ::close(fd);
            return true;
        }
        void* view = ::mmap(nullptr, sizeof(CMyDebugInfor), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ::close(fd);
        if (view == MAP_FAILED)
            return true;
        auto* record = static_cast<CMyDebugInfor*>(view);
        if (record->peerProcessId == 0)
            record->peerProcessId = peer;
        ::munmap(view, sizeof(CMyDebugInfor));
        return true;
    }

    std::string recordName_;
    bool opened_ = false;
    bool createdRecord_ = false;
};

// A native function's prototype "NAME(PARAMETERS)" into the engine's table;
// false when it has no name or no parameter list in parentheses.
bool declareNative(const char* prototype)
{
    const std::u16string text = TString::fromUtf8(prototype);
    const std::size_t open = text.find(u'(');
    if (open == 0 || open == std::u16string::npos || text.back() != u')')
        return false;
    CMyJsonParse::AddDataToMap(text.substr(0, open).c_str(), text.substr(open).c_str());
    return true;
}

// Whether name is exported by the compiled module project itself or by a
// module (".tll") of its folder, as the module's export list names it.
bool isModuleExport(const TRunManager& program, const char* folder, const std::u16string& name)
{
    if (program.findTllExportByName(name))
        return true;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string file = entry.path().filename().string();
        if (file.size() < 5 || !file.ends_with(".tll") || !entry.is_regular_file(error))
            continue;
        const TGetTllInfo module(TString::fromUtf8(entry.path().string()).c_str());
        // "|name(parameters)|..."
        const std::u16string exports = module.getBuff();
        for (std::size_t at = exports.find(u'|'); at != std::u16string::npos; at = exports.find(u'|', at + 1)) {
            if (exports.compare(at + 1, name.size(), name) == 0 && exports.size() > at + 1 + name.size() &&
                exports[at + 1 + name.size()] == u'(')
                return true;
        }
    }
    return false;
}

// Whether folder itself holds a ".t" source.
bool holdsSource(const std::filesystem::path& folder)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string file = entry.path().filename().string();
        if (file.size() >= 3 && file.ends_with(".t") && entry.is_regular_file(error))
            return true;
    }
    return false;
}

// A project folder given for its source folder: it holds no ".t" source,
// but its sub-folder of the project's name (a ".lmvproj" file's name in it,
// or the folder's own name) does. That sub-folder, or an empty path.
std::filesystem::path sourceFolderOfProject(const char* given)
{
    namespace fs = std::filesystem;
    const fs::path folder(given);
    if (holdsSource(folder))
        return {};
    std::vector<fs::path> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".lmvproj")
            names.push_back(entry.path().stem());
    }
    const fs::path absolute = fs::absolute(folder, error).lexically_normal();
    names.push_back(absolute.has_filename() ? absolute.filename() : absolute.parent_path().filename());
    for (const fs::path& name : names) {
        const fs::path sources = folder / name;
        if (!name.empty() && fs::is_directory(sources, error) && holdsSource(sources))
            return sources;
    }
    return {};
}

// What keeps the given source folder from being read, as the end of a
// sentence that names it; empty when it is a folder that can be listed.
std::string sourceFolderProblem(const char* given)
{
    if (*given == '\0')
        return "was not given: the path is empty";
    struct stat status {};
    if (::stat(given, &status) != 0) {
        if (errno == ENOENT)
            return "does not exist";
        if (errno == ENOTDIR)
            return "does not exist: a part of its path is a file";
        return std::string("cannot be reached: ") + std::strerror(errno);
    }
    if (!S_ISDIR(status.st_mode))
        return S_ISREG(status.st_mode) ? "is a file, not a folder" : "is not a folder";
    DIR* listing = ::opendir(given);
    if (!listing)
        return std::string("cannot be read: ") + std::strerror(errno);
    ::closedir(listing);
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    while (argc > 2 && std::strcmp(argv[1], "--native") == 0) {
        if (!declareNative(argv[2])) {
            std::fprintf(stderr, "scrivrun: not a native function prototype NAME(PARAMETERS): %s\n", argv[2]);
            return usage();
        }
        argv += 2;
        argc -= 2;
    }
    const char* debugId = nullptr;
    if (argc > 1 && std::strcmp(argv[1], "--debug") == 0) {
        if (argc < 5)
            return usage();
        debugId = argv[2];
        argv += 2;
        argc -= 2;
    }
    if (argc < 3)
        return usage();
    if (const std::string problem = sourceFolderProblem(argv[1]); !problem.empty()) {
        if (*argv[1] == '\0')
            std::fprintf(stderr, "scrivrun: no source folder was given: the path is empty\n");
        else
            std::fprintf(stderr, "scrivrun: the source folder %s %s\n", argv[1], problem.c_str());
        return kUsageError;
    }
    GlobalRunTime::initialize();
    const std::u16string folder = TString::fromUtf8(argv[1]);
    const std::u16string function = TString::fromUtf8(argv[2]);

    MyDataList arguments(true);
    for (int i = 3; i < argc; ++i) {
        auto* node = new MyDataNode;
        arguments.appendNode(node);
        if (!readArgument(TString::fromUtf8(argv[i]), *node->getData())) {
            std::fprintf(stderr, "scrivrun: argument %d is not a constant: %s\n", i - 2, argv[i]);
            return kUsageError;
        }
    }

    TRunManager program;
    std::vector<char16_t> error(1025, 0);
    if (!GlobalRunTime::compileProgram(folder.c_str(), program, error.data())) {
        printLine(stderr, error.data());
        return kCompileError;
    }
    DebugSession debugSession;
    if (debugId && !debugSession.open(debugId)) {
        std::fprintf(stderr, "scrivrun: the debugger id cannot name the link: %s\n", debugId);
        return kUsageError;
    }
    try {
        program.initialGlobalVar();
        TValue result;
        if (!program.execute(function.c_str(), &arguments, &result)) {
            if (isModuleExport(program, argv[1], function))
                std::fprintf(stderr,
                             "scrivrun: %s is a module's export; a module's exports run only on the platform, "
                             "this runner never loads a module's program\n",
                             argv[2]);
            else if (const std::filesystem::path sources = sourceFolderOfProject(argv[1]); !sources.empty())
                std::fprintf(stderr,
                             "scrivrun: %s holds no \".t\" source; give the project's source folder %s\n",
                             argv[1], sources.c_str());
            else if (!holdsSource(argv[1]))
                std::fprintf(stderr, "scrivrun: %s holds no \".t\" source, so it has no function %s\n", argv[1],
                             argv[2]);
            else
                std::fprintf(stderr, "scrivrun: no function %s in %s\n", argv[2], argv[1]);
            return kUsageError;
        }
        printLine(stdout, StringHash::elementText(result));
    } catch (const MyException& failure) {
        printLine(stderr, failure.getMessage());
        return kRunError;
    }
    return kDone;
}
