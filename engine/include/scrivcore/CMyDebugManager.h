#pragma once

// The engine's half of the debugger link. The IDE and a runner process
// share three named objects, all named after one id string that the
// runner is given (the IDE uses "debuger<its process id>"):
//
//   "/LibE<id>"  POSIX named semaphore, created by the IDE: resume.
//   "/WinE<id>"  POSIX named semaphore, created by the IDE: paused.
//   "/FMap<id>"  POSIX shared memory, created by the runner host: the
//                record CMyDebugInfor below.
//   "/FMap<id>Text"  POSIX shared memory, created by the engine when the
//                link opens and removed by cleanUp: the variable text.
//
// Both semaphores behave as auto-reset events: whoever signals one posts
// it only when its value is 0.
//
// An object of another user, or one that others may write, is refused
// (IsPrivateLinkObject): initialize reports it and leaves the link off, so
// the run goes on without the debugger.
//
// A pause: the engine writes the current file and line into the record
// and the variable text into the text object, posts "WinE" and waits for
// "LibE"; then the record's next mode becomes the current mode.

#include <scrivcore/ByteBuffer.h>
#include <scrivcore/DebugLinkNames.h>
#include <scrivcore/Export.h>
#include <scrivcore/MyBreakPointInfo.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <semaphore.h>

namespace scriv {
class VisibleVariables;
}

// The debug modes; the record carries them as 32-bit numbers, and a number
// that is none of these pauses nowhere.
enum MatchDebugFalg : int32_t {
    MatchDebugOff = 0,
    // Pause before every statement of the thread that last paused at a
    // breakpoint.
    MatchDebugStep = 1,
    // Pause before a statement whose file and line are in the table.
    MatchDebugBreakPoint = 2
};

// The shared record in "/FMap<id>": 134692 bytes, little-endian, every
// field at the offset the IDE expects (checked below).
//
// The runner host creates it zero-filled; the IDE fills the next mode, the
// breakpoint count and the table. peerProcessId holds the IDE's process id
// when the IDE writes it there (the scrivrun runner also fills it from an
// id of the form debuger<pid>); 0 means unknown. The engine writes only the current file and line and the
// two text fields, and reads peerProcessId only to notice an IDE that has
// gone away while a script waits at a pause.
//
// The variable text itself cannot travel as an address: the runner is a
// 64-bit process and the field is 32 bits wide, and the IDE could not read
// another process's memory through it anyway. So the text lives in the
// second shared-memory object "/FMap<id>Text", written at every pause:
//
//   offset 0  uint32  byte length of the text (L)
//   offset 4  uint32  pause number: 1 at the first pause after the link
//                     opened, one more at every pause
//   offset 8  L bytes the text, UTF-16LE, no byte-order mark, no terminator
//
// The object is at least 8 + L bytes long and only grows, so a reader maps
// it afresh (fstat, mmap) at each pause. In the record, textOffset holds
// the offset of the text inside that object (always 8) and textLength the
// byte length L, equal to the object's length word; a reader that finds
// them different, or 8 + L larger than the object, has no valid text.
// The engine finishes writing both before it posts "WinE".
//
// The text: one item per visible variable (globals, then parameters and
// locals, then inner scopes), items closed by the separator U+00A5 U+00A6:
//   name ¥¦ 字符串 ¥¦ "text" ¥¦      (text unchanged, no escaping)
//   name ¥¦ 逻辑型 ¥¦ true|false ¥¦
//   name ¥¦ 整型 ¥¦ %d ¥¦
//   name ¥¦ 浮点型 ¥¦ %lf ¥¦
//   name ¥¦ 空类型 ¥¦ null ¥¦
//   name ¥¦ 插件 ¥¦ %d ¥¦            (the handle)
//   name ¥¦ 数组 ¥¦ ©ª entries ©ª    (array marker U+00A9 U+00AA)
// An entry is name["key"]=value ¥¦, or name[position]=value ¥¦ when it has
// no key text; a string value is quoted, a plug-in is com->%d, anything
// else is its text form (a nested array as its array literal). A reference
// shows what it refers to; int64, float and other types are left out.
struct CMyDebugInfor {
    static constexpr int32_t kBreakPointSlots = 256;
    static constexpr std::size_t kFileNameUnits = 260;

    struct BreakPoint {
        char16_t fileName[kFileNameUnits]; // NUL-terminated, compared exactly
        int32_t lineNum;
    };

    int32_t peerProcessId;      // the IDE's process id, 0 when not given
    int32_t nextMode;           // a MatchDebugFalg, taken after each pause
    int32_t breakPointCount;    // valid entries at the start of the table
    BreakPoint breakPoints[kBreakPointSlots];
    char16_t currentFile[kFileNameUnits];
    int32_t currentLine;
    int32_t reserved;
    uint32_t textOffset;        // where the text starts in "/FMap<id>Text"
    uint32_t textLength;        // its length in bytes
};

static_assert(sizeof(CMyDebugInfor::BreakPoint) == 524);
static_assert(offsetof(CMyDebugInfor, peerProcessId) == 0);
static_assert(offsetof(CMyDebugInfor, nextMode) == 4);
static_assert(offsetof(CMyDebugInfor, breakPointCount) == 8);
static_assert(offsetof(CMyDebugInfor, breakPoints) == 12);
static_assert(offsetof(CMyDebugInfor, currentFile) == 134156);
static_assert(offsetof(CMyDebugInfor, currentLine) == 134676);
static_assert(offsetof(CMyDebugInfor, reserved) == 134680);
static_assert(offsetof(CMyDebugInfor, textOffset) == 134684);
static_assert(offsetof(CMyDebugInfor, textLength) == 134688);
static_assert(sizeof(CMyDebugInfor) == 134692);

// Header of the text object "/FMap<id>Text"; the text follows it.
struct CMyDebugTextHeader {
    uint32_t textLength;
    uint32_t pauseNumber;
};
static_assert(sizeof(CMyDebugTextHeader) == 8);

// The link itself: all static. A host sets a mode and the id, then calls
// initialize; every script thread then meets the link before the
// statements it may pause at; cleanUp ends it.
class SCRIVCORE_API CMyDebugManager {
public:
    // The longest id: the names were formed in 32-unit buffers.
    static constexpr std::size_t kMaxIdUnits = 27;
    // How long one wait for "LibE" lasts before the waiting script looks
    // whether it should give up (stop request, IDE gone, link closing).
    static constexpr int32_t kWaitSliceMilliseconds = 100;

    // The current mode; 0 at load. Set by the host, replaced after every
    // pause by the record's next mode.
    static std::atomic<int32_t>& fDebugType;
    // The thread that last paused at a breakpoint; 0 at load.
    static std::atomic<uint32_t> fDebugCurrentThreadID;
    static sem_t* fLibEventHandle;   // null while not open
    static sem_t* fWinEventHandle;   // null while not open
    static int m_hFileMap;           // -1 while not open
    static CMyDebugInfor* m_pBuffer; // null while not open
    // The variable text of the last pause.
    static ByteBuffer fDebugBuf;

    // --- the link -----------------------------------------------------------
    // The id the names are formed from. False, and no id is kept, for a
    // null or empty id, one longer than kMaxIdUnits units, or one that
    // cannot be part of a POSIX name ('/', control characters, lone
    // surrogates).
    static bool setDebugId(const char16_t* id);
    static std::u16string getDebugId();
    // Opens the link when the mode is not 0: both semaphores (a missing one
    // stays closed, so signalling and waiting do nothing), the record and
    // the text object. Without a usable id, record or text object the
    // message "调试映射内存打开报错" is reported, the link stays closed and
    // the mode becomes 0; the same happens, with the message
    // "调试对象不属于当前用户或可被其他用户写入，本次运行不调试：" and the
    // object's name, when a semaphore or the record belongs to another
    // user or others may write it.
    static void initialize();
    // Sets the mode to 0, releases a script waiting at a pause, and closes
    // the semaphores, the record and the text object (which it removes).
    static void cleanUp();
    // True while the record is mapped.
    static bool isOpen();

    // Where messages of the link go; null restores the default, which
    // writes them to stderr as UTF-8 lines. The function is called on
    // script threads while the link is locked, so it must not call back
    // into CMyDebugManager.
    using ReportFunction = void (*)(const char16_t* message);
    static void setReportFunction(ReportFunction report);
    static void report(std::u16string_view message);

    // --- the semaphores -----------------------------------------------------
    static void setLibEvent();
    static void setWinEvent();
    enum WaitResult {
        WaitResumed,     // "LibE" was signalled
        WaitNoEvent,     // "LibE" is not open: nothing to wait for
        WaitStopped,     // GlobalRunTime::fStop was set
        WaitClosing,     // cleanUp was called
        WaitPeerGone     // the IDE has gone away
    };
    // Waits for "LibE" in slices of kWaitSliceMilliseconds, looking after
    // each slice whether to give up.
    static WaitResult wait();

    // --- modes and the record -----------------------------------------------
    static void setDebugStyle(MatchDebugFalg mode);
    static MatchDebugFalg getDebugStyle();
    // Writes the current file and line into the record. False, leaving the
    // record as it was, when it is not open, the file is null or has 260
    // units or more, or the line is not above 0.
    static bool setCurrentBPTransport(const char16_t* file, int32_t line);
    // True when one of the first count entries of the table (count clamped
    // to 0..256) holds exactly this file and line.
    static bool isExist(const char16_t* file, int32_t line);
    static bool isExist(std::u16string_view file, int32_t line);
    // True when the record's breakpoint count is 0 or below, or no record
    // is open.
    static bool isEmpty();
    // The record's next mode (0 when no record is open).
    static int32_t nextMode();

    // --- the variable text --------------------------------------------------
    // Appends the text (a null text adds nothing) and the separator.
    static void writeBuffer(ByteBuffer& buffer, const char16_t* text);
    static void writeBuffer(ByteBuffer& buffer, std::u16string_view text);
    // Appends a double quote, the text, a double quote and the separator.
    static void writeStrBuffer(ByteBuffer& buffer, const char16_t* text);
    static void writeStrBuffer(ByteBuffer& buffer, std::u16string_view text);
    // Builds the text of the visible variables into fDebugBuf and, while
    // the link is open, publishes it (text object, record fields).
    static void varListTransport(const scriv::VisibleVariables& visible);

    // --- helpers ------------------------------------------------------------
    // True when the file is there (its attributes can be read).
    static bool fileExist(const char16_t* path);
    static bool fileExist(std::u16string_view path);
    // The calling thread's id; never 0.
    static int32_t getCurrentThreadID();
};
