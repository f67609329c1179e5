#pragma once

// Reads a function header line: a name and a parenthesised parameter list,
// each parameter an optional "&", a name and optionally "=" with a
// constant default. The function parsers and the outline scanner share it,
// so the parameter-list text a function block keeps always has one form.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

class HeaderCursor {
public:
    enum Token { OpenParen = 0, CloseParen = 1, Comma = 2, End = 3, Other = 4 };

    // Names have at most this many units.
    static constexpr std::size_t kMaxName = 63;

    explicit HeaderCursor(std::u16string line) : line_(std::move(line)) {}

    // A name at the position; false (position unchanged) when none starts
    // here or it runs to 64 units.
    bool readName(std::u16string& out);
    // One parameter definition, copied as written (blanks included) up to
    // the "," or ")" after it. False when no name stands where one must, or
    // the part before the default runs to 64 units. Raises
    // "错误的函数默认参数定义 %s 没有默认值" when neither "," nor ")"
    // follows a default, and "错误的函数默认参数定义 %s" when the default is
    // not a constant.
    bool readParam(std::u16string& out);
    // Skips blanks and TABs, then classifies the next unit. "(", ")" and
    // "," are consumed; anything else is not.
    Token nextToken();
    // Skips blanks and TABs and classifies the next unit without
    // consuming it.
    Token peekToken();
    bool restIsBlank() const;

    std::size_t position() const { return position_; }
    std::u16string_view rest() const { return std::u16string_view(line_).substr(position_); }

private:
    void skipBlanks();
    std::size_t blanksFrom(std::size_t at) const;
    Token classify() const;

    std::u16string line_; // a copy: the cursor may outlive the caller's text
    std::size_t position_ = 0;
};
