#pragma once

#include <scrivcore/Export.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TRunManager;
class TValue;

// One entry of the script-thread registry.
struct CMyThreadsNode {
    int32_t reserved = 0;
    int32_t threadId = 0;
    int32_t state = 0;
    bool stopRequested = false;
};

// The engine's process-wide entry points, all static.
class SCRIVCORE_API GlobalRunTime {
public:
    // --- set-up and tear-down -----------------------------------------------
    // The engine's locks exist from the start, so calling initialize is
    // optional; it may be called any number of times.
    static void initialize();
    // Requests every running script to stop (fStop) and deletes the program
    // in g_RunManager. Builds in progress are not disturbed, and the engine
    // stays usable: a host that wants to run scripts again clears fStop.
    static void cleanUp();

    // A program slot for the host; nothing in the engine sets it, cleanUp
    // deletes what it points to.
    static TRunManager* g_RunManager;
    // Kept for hosts that read or set them; the engine does not use them.
    static bool g_needdowncpu;
    static uint32_t g_helpdowncpu;

    // --- builds ---------------------------------------------------------------
    // A build compiles every source (".t") of a folder into one program,
    // after registering the exports of every module (".tll") found there.
    // Subfolders are not visited; the folder is listed once and taken in
    // name order, and file names keep their case. One build runs at a time:
    // builds called from several threads wait for each other.
    //
    // On failure the caller's error buffer, which holds kErrorBufferSize
    // units, receives one text, cut to fit: for a compile error the line
    // "<folder>/<file> 行号:<line> 错误信息:<message>"; for a module the
    // module reader's message; otherwise a fixed message. It is not written
    // on success. A null buffer receives nothing.
    static constexpr std::size_t kErrorBufferSize = 1024;

    // Checks that an application's source folder compiles; the program is
    // discarded.
    static bool compiler(const char16_t* sourceFolder, char16_t* errorBuffer);
    // The same for a module project, which must export at least one
    // function ("tll模块没有导出任何功能!"). With an output path, the module
    // file is then written there; a module that cannot be written fails
    // with "写入tll模块文件失败:<path> (<cause>)" (the cause in the IDE's
    // words: "磁盘空间不足", "没有权限", ...) and leaves any file at that path as
    // it was. A null output path only checks.
    static bool compilerTll(const char16_t* sourceFolder, const char16_t* description, const char16_t* outputPath,
                            char16_t* errorBuffer);
    // The same build as compiler, into the caller's program, which a host
    // then runs (initialGlobalVar, execute). After a failure the program
    // holds what was compiled before the error and is of no use.
    static bool compileProgram(const char16_t* sourceFolder, TRunManager& program, char16_t* errorBuffer);
    // Forgets the module functions the last build registered. Reads no
    // file and writes no error; always true.
    static bool compilerCheck(const char16_t* sourceFolder, char16_t* errorBuffer);

    // --- module files (.tll) --------------------------------------------------
    // Writes the module text as UTF-8 without byte-order mark. The file is
    // replaced whole or not at all; false when it could not be written.
    static bool writeTll(const char16_t* path, const char16_t* text);
    static bool writeTll(const char16_t* path, std::u16string_view text);
    // Registers the functions a module file exports with the build in
    // progress. A file that is no module gives "错误格式的tll模块:<path>",
    // an unreadable export list "错误格式的tll文件:<path>", and a name in
    // use (by a native function, by another module, or by a function of
    // the run manager when one is given) its duplicate message. The
    // message is cut to errorBufferSize units.
    static constexpr std::size_t kTllErrorBufferSize = 1025;
    static bool loadTllInfo(TRunManager* runManager, const char16_t* path, char16_t* errorBuffer,
                            std::size_t errorBufferSize = kTllErrorBufferSize);
    // Loads nothing and returns true: module programs are never loaded.
    static bool loadTll(TRunManager* runManager, const char16_t* path, char16_t* errorBuffer);

    // The whole source or module file at path, read as UTF-8 into engine
    // text. A leading byte-order mark is dropped, ill-formed UTF-8 becomes
    // U+FFFD and the text ends at its first U+0000. A null path, a missing
    // file or one that cannot be read gives the empty text (a build reads
    // its folder's files on its own and fails on such a file). The path
    // keeps its case.
    static std::u16string readUtf8TSrcFile(const char16_t* path);

    // --- the stop request ---------------------------------------------------
    // Any thread may set it; every running script ends at its next
    // statement, as if it had returned.
    static std::atomic<bool> fStop;
    static void setStop(bool stop) { fStop.store(stop, std::memory_order_relaxed); }
    static bool isStop() { return fStop.load(std::memory_order_relaxed); }

    // --- module codecs ------------------------------------------------------
    // The enciphered Base64 forms of a module file's parts; an empty text
    // gives an empty text, a null text counts as empty. No shared state:
    // any thread may call them at any time.
    // Head (description, export list): UTF-8, two-key triple DES.
    static std::u16string TllHeadEncode(std::u16string_view text);
    static std::u16string TllHeadEncode(const char16_t* text);
    // The text TllHeadEncode was given; the empty text for a text that is
    // not well-formed Base64.
    static std::u16string TllHeadDecode(std::u16string_view text);
    static std::u16string TllHeadDecode(const char16_t* text);
    // Body (the sources): UTF-8, AES-256 with the module key expansion.
    static std::u16string TllBodyEncode(std::u16string_view text);
    static std::u16string TllBodyEncode(const char16_t* text);

    // --- the script-thread registry ---------------------------------------
    // A host that runs scripts on threads of its own registers each thread
    // here and watches its stop request; the engine starts no thread and
    // reads no entry.
    static constexpr int32_t kThreadSlots = 6;
    static CMyThreadsNode fThreadManager[kThreadSlots];
    static int32_t g_CurrentThreadCount;
    // At most this many entries are used (never more than kThreadSlots).
    static int32_t g_MaxThreadCount;

    // 1 when a script thread may be started for the program (it exists,
    // accepts threads and the registry has room), else 0. Starts nothing.
    static int32_t BeginThread(TRunManager* runManager, const char16_t* functionName, const TValue* argument);
    static void addNewThreadInfor(int32_t threadId);
    // Requests the first entry of that thread to stop; false when absent.
    static bool Endthread(int32_t threadId, bool unused = false);
    static void removeThreadInfor(int32_t threadId);
};
