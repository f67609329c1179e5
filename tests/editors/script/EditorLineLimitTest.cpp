// Which files the editors refuse for a line longer than they hold: the line
// named, whatever the line ends, the characters and the file's size.

#include "editors/script/EditorLineLimit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr std::size_t kLimit = kMaxEditorLineBytes;

std::string bytes(std::size_t count, char fill = 'x')
{
    return std::string(count, fill);
}

// A line of `count` bytes made of three-byte characters (and 'x' for the
// rest), so the limit falls inside a character or on its end.
std::string chineseLine(std::size_t count)
{
    std::string line;
    while (line.size() + 3 <= count)
        line += "\xE4\xB8\xAD"; // 中
    return line + bytes(count - line.size());
}

struct LineCase {
    const char* name;
    std::string text;
    std::size_t firstTooLong; // one-based; 0: the file opens
};

TEST(EditorLineLimitTest, NamesTheFirstLineLongerThanTheLimit)
{
    const LineCase cases[] = {
        {"empty file", "", 0},
        {"one line at the limit, no line end", bytes(kLimit), 0},
        {"one line one byte over", bytes(kLimit + 1), 1},
        {"one line of 15 MB", bytes(15u << 20), 1},
        {"at the limit with LF", bytes(kLimit) + "\n", 0},
        {"at the limit with CRLF (the end is not counted)", bytes(kLimit) + "\r\n" + bytes(kLimit), 0},
        {"at the limit with a lone CR", bytes(kLimit) + "\r" + bytes(kLimit) + "\r", 0},
        {"second line over, after LF", "short\n" + bytes(kLimit + 1) + "\nshort", 2},
        {"third line over, after CRLF", "a\r\nb\r\n" + bytes(kLimit + 1), 3},
        {"lone CRs end lines", "a\rb\r" + bytes(kLimit + 1) + "\r", 3},
        {"CR LF counts once, not as two line ends", "a\r\n\r\n" + bytes(kLimit + 1), 3},
        {"a LF CR pair is two line ends", "a\n\r" + bytes(kLimit + 1), 3},
        {"first of two long lines is named", bytes(kLimit + 1) + "\n" + bytes(kLimit + 5), 1},
        {"last line over, without an end", bytes(100) + "\n" + bytes(kLimit) + "\n" + bytes(kLimit + 1), 3},
        {"many short lines far above the limit in all", [] {
             std::string text;
             while (text.size() < 4 * kLimit)
                 text += bytes(kLimit / 2) + "\n";
             return text;
         }(), 0},
        {"Chinese characters at the limit", chineseLine(kLimit) + "\n", 0},
        {"Chinese characters over the limit", "x\n" + chineseLine(kLimit + 2) + "\n", 2},
        {"zero bytes count as bytes", "\n" + std::string(kLimit + 1, '\0'), 2},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(FirstLineBeyondEditorLimit(c.text), c.firstTooLong) << c.name;
}

TEST(EditorLineLimitTest, TheBoxNamesTheFileTheLineAndTheLimit)
{
    EXPECT_EQ(LineBeyondEditorLimitMessage("/p/src/main.t", 3),
              "不能打开文件 /p/src/main.t\n第 3 行太长，编辑器最多能打开每行 64 KB 的文件。");
}

} // namespace
