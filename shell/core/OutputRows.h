#pragma once

// The rows of the output pane's lists and what a double click on one does.
// A row is a text; the jump rows name a source file and a line:
//   error row   ">错误:<file> 行号:<line> 错误信息:<message>"
//   find row    "行号:( <line> ) -- <line text> -- <file>"
//   pause row   "程序暂停在 <line> 行 \t文件:<file>"
//   output row  "输出>><...>行号:<line>文件:<file>"
// Only a file whose path ends in ".t" (any letter case) and a line that is
// not -1 make a jump. Substrings are clamped to the text, numbers are read
// as the C library reads a decimal (white space, sign, digits) in 64 bits
// and cut to the 32-bit range, so no row reads outside its text or
// overflows. Also: the jump-mark table that colours the first 128 marked
// rows, and the bytes of a saved output list.

#include "shell/api/ReferenceHit.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct JumpTarget {
    std::u16string path;
    int32_t line = -1;
    // For a find row: the text to select in the line.
    std::u16string word;
    bool selectWord = false;
    // For a row that keeps its hit: the match's document positions
    // [matchStart, matchEnd), selected in place of the word's first
    // occurrence; -1 when the row does not know them.
    int32_t matchStart = -1;
    int32_t matchEnd = -1;

    bool operator==(const JumpTarget&) const = default;
};

// Where a double click on the row's text goes; nothing for a row that is
// no jump row or names no script line.
std::optional<JumpTarget> ParseJumpRow(std::u16string_view text);
// The find-row form alone (the output pane's "跳至引用").
std::optional<JumpTarget> ParseFindRow(std::u16string_view text);
// The find row of a hit, "行号:( %d ) -- %s -- %s" (one-based line, the line
// text, the file).
std::u16string FormatFindRow(const ReferenceHit& hit);
// The jump of a hit, taken from the hit itself (the line's text may hold
// " -- " or anything else): to its line, selecting its match.
std::optional<JumpTarget> JumpOfReferenceHit(const ReferenceHit& hit);

// A path ending in ".t" in any letter case.
bool EndsWithScriptSuffix(std::u16string_view path);
// The leading decimal number of the text as strtol reads it, cut to the
// 32-bit range; 0 when there is none.
int32_t ReadDecimal(std::u16string_view text);

// RGB colours of the output and find lists.
inline constexpr uint32_t kMarkedRowColour = 0xCD3700;   // RGB(205,55,0)
inline constexpr uint32_t kUnmarkedRowColour = 0x008000; // RGB(0,128,0)

// The rows that were added with the jump mark, up to 128.
class JumpMarkTable {
public:
    static constexpr std::size_t kCapacity = 128;

    // Records the row; false (nothing recorded) when the table is full.
    bool Record(int32_t row);
    bool IsMarked(int32_t row) const;
    // The row's text colour.
    uint32_t ColourOf(int32_t row) const { return IsMarked(row) ? kMarkedRowColour : kUnmarkedRowColour; }
    std::size_t Count() const { return m_count; }
    void Clear() { m_count = 0; }

private:
    std::array<int32_t, kCapacity> m_rows{};
    std::size_t m_count = 0;
};

// The saved output list: the UTF-16LE byte-order mark, then each row
// followed by "\r\n", in UTF-16LE.
std::string OutputListFileBytes(const std::vector<std::u16string>& rows);
// "<project>.txt", or "未命名.txt" without a project.
std::u16string DefaultOutputFileName(std::u16string_view projectName);
