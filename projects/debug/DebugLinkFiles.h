#pragma once

// The IDE's hold on the shared objects of the debugger link (names in
// <scrivcore/DebugLinkNames.h>, record layout CMyDebugInfor):
// - DebugRecord makes the record "/FMap<id>" before the runner starts, so
//   that the breakpoints and the mode are there before the first statement
//   runs, and writes the IDE's process id at offset 0 (a pause of a runner
//   whose IDE has gone is given up). It removes the record when it goes.
// - ReadDebugText copies the variable text of the last pause out of
//   "/FMap<id>Text", after checking that the object holds as many bytes as
//   its header and the record say and that they are at most
//   kMaxDebugTextBytes; anything else gives no text.
// - RemoveStaleDebugLinks deletes the semaphores and shared objects that
//   an IDE which has died left behind.

#include "shell/api/DebugVariables.h"

#include <scrivcore/CMyDebugManager.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct DebugPlace {
    std::u16string file;
    int32_t line = 0;
};

class DebugRecord {
public:
    DebugRecord() = default;
    DebugRecord(const DebugRecord&) = delete;
    DebugRecord& operator=(const DebugRecord&) = delete;
    ~DebugRecord() { Remove(); }

    // Makes the record under the name (replacing one left behind), with the
    // peer id, the mode and the breakpoints (the first 256 that fit: a path
    // of 260 units or more cannot be held and is left out). False when the
    // object cannot be made.
    bool Create(const std::string& name, int32_t peerProcessId, MatchDebugFalg mode,
                const std::vector<ScriptBreakpoint>& breakpoints);
    void Remove();
    bool IsOpen() const { return m_record != nullptr; }

    void SetNextMode(MatchDebugFalg mode);
    // The file and line of the pause; nothing when the record holds no
    // terminated path or no line above 0.
    std::optional<DebugPlace> CurrentPlace() const;
    uint32_t TextLength() const;
    int32_t BreakPointCount() const;

private:
    std::string m_name;
    CMyDebugInfor* m_record = nullptr;
};

// The variable text of the last pause from the text object of that name;
// expectedLength is the record's text length.
std::optional<std::u16string> ReadDebugText(const std::string& name, uint32_t expectedLength);

// Removes "sem.LibE<prefix><pid>", "sem.WinE<prefix><pid>", "FMap<prefix><pid>"
// and "FMap<prefix><pid>Text" in the folder of the POSIX objects when no
// process <pid> runs. Returns the names removed.
std::vector<std::string> RemoveStaleDebugLinks(const std::filesystem::path& objectFolder = "/dev/shm");
