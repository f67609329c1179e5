#pragma once

#include <scrivcore/Export.h>

#include <atomic>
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
    // The whole source or module file at path, read as UTF-8 into engine
    // text. A leading byte-order mark is dropped, ill-formed UTF-8 becomes
    // U+FFFD and the text ends at its first U+0000. A null path, a missing
    // file or one that cannot be read gives the empty text: a build treats
    // such a source as an empty file. The path keeps its case.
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
