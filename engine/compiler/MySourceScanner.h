#pragma once

#include "program/StatementKind.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TRunManager;

// The parse cursor over one source text, shared by the compiler and the
// outline scanner. It works line by line: it skips blank space and
// comments, names the next statement by its keyword (English or Chinese)
// and hands out the rest of the statement as one logical line, counting
// lines as it goes. After a statement's line has been read, the counter is
// the 1-based number of that line, which is what errors, blocks and
// outline entries report.
class MySourceScanner {
public:
    // A logical line holds at most this many code units (its comment and
    // line break not counted).
    static constexpr int32_t kMaxLineLength = 1023;
    // Size of a caller's buffer for readLine(char16_t*).
    static constexpr std::size_t kLineBufferSize = 1025;

    // The cursor starts without a text and with its counter at -1; init
    // binds it to one.
    explicit MySourceScanner(TRunManager* runManager = nullptr);

    // Binds the cursor to a text it does not own: the text must outlive
    // every use of the cursor until the next init. Position and line start
    // at 0. The text ends at its first U+0000, if any. The path is kept as
    // given, letter case included (file names are case-sensitive here).
    void init(std::u16string_view text, std::u16string_view path = {});
    // Null text or path count as empty.
    void init(const char16_t* text, const char16_t* path = nullptr);
    // A temporary string would be gone before the cursor reads it.
    void init(std::u16string&& text, std::u16string_view path = {}) = delete;

    // Steps over blanks, TABs, line ends and "//" comments, counting every
    // line end. At the end of the text the counter goes up by one, again
    // on every call, so an error found there reports one past the last
    // line. A last line without a line break is counted as if it had one,
    // so the count does not depend on whether the file ends with a break.
    void skipBlank();

    // Skips blank space, then names the statement at the cursor and steps
    // over its keyword (not over the character after it). An expression
    // statement consumes nothing. TextEnd at the end of the text.
    StatementKind nextStatement();

    // Like nextStatement but consumes no keyword, and knows only the
    // keywords that end a branch body: case, default, end, elseif and
    // else. Anything else is Expression; the end of the text TextEnd.
    StatementKind nextBlockStatement();

    // Reads the rest of the current logical line and consumes its line end
    // or trailing comment. Strings are kept whole: "//" inside one is no
    // comment and an escaped quote does not close it; a string left open
    // ends at the line end. Returns false when the cursor was already at
    // the end of the text (nothing is read, nothing counted), and also
    // when a non-empty line ended with the text itself: the text read and
    // the line count are then the same as if a line break had followed.
    // Throws MyException "单行源码过长,超过了最大长度 1024" for a line over
    // kMaxLineLength units, with the counter and the exception at the
    // 1-based number of that line and the cursor past it.
    //
    // The buffer must hold kLineBufferSize units; the line is written with
    // its terminator.
    bool readLine(char16_t* buffer);
    bool readLine(std::u16string& line);
    // The same without the text: moves past the line and counts it.
    void skipLine();

    int32_t getLine() const { return line_; }
    std::size_t getPosition() const { return position_; }
    const std::u16string& getFile() const { return file_; }
    TRunManager* getRunManager() const { return runManager_; }

private:
    // Where the content of one logical line lies in the text.
    struct LineSpan {
        std::size_t start;
        std::size_t length;
        bool endedByBreakOrComment;
    };

    LineSpan scanLine();
    std::size_t endOfOpenString(std::size_t from) const;
    std::size_t lineBreakLength(std::size_t at) const;
    void skipComment();
    void countUnfinishedLastLine();
    bool startsWith(std::u16string_view word) const;
    [[noreturn]] void throwLineTooLong() const;

    std::u16string_view text_;
    std::size_t position_ = 0;
    int32_t line_ = -1;
    // The last line, when it has no line break, has been counted.
    bool lastLineCounted_ = false;
    std::u16string file_;
    TRunManager* runManager_ = nullptr;
};
