#pragma once

#include <scrivcore/Export.h>

#include <cstddef>
#include <cstdint>

// One breakpoint, laid out like an entry of the debugger record's table
// (CMyDebugInfor): a NUL-terminated path of at most 259 units, then the
// line. For hosts that build table entries; the engine itself reads the
// table in the shared record directly.
class SCRIVCORE_API MyBreakPointInfo {
public:
    static constexpr std::size_t kFileNameUnits = 260;

    // Empty file name, line 0.
    MyBreakPointInfo();
    // The file as setFielName takes it; the line is kept as given.
    MyBreakPointInfo(const char16_t* file, int32_t line);
    ~MyBreakPointInfo();
    MyBreakPointInfo(const MyBreakPointInfo& other) = default;
    MyBreakPointInfo& operator=(const MyBreakPointInfo& other) = default;

    // False, and the name stays as it was, for a null file or one of 260
    // units or more; otherwise the name is zeroed and the file copied.
    bool setFielName(const char16_t* file);
    // False, and the line stays as it was, unless the line is above 0.
    bool setLineNum(int32_t line);

    const char16_t* getDebugFileName() const { return m_fileName; }
    int32_t getDebugLineNum() const { return m_lineNum; }

private:
    void initialize();
    void cleanUp();

    char16_t m_fileName[kFileNameUnits];
    int32_t m_lineNum;
};

static_assert(sizeof(MyBreakPointInfo) == 524, "a breakpoint has the size of a table entry");
