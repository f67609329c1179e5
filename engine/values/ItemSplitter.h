#pragma once

// Reading of the comma-separated lists the language writes in parentheses:
// call arguments, array literal items, sequence array elements. Items end
// at commas outside double-quoted strings and outside nested parentheses;
// strings accept the six escapes \" \' \\ \n \r \t.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace scriv {

bool isEscapeLetter(char16_t unit);

// Reads the double-quoted string at text[0]. Returns the decoded text and
// sets `end` just past the closing quote. On failure returns nothing and
// sets `problemAt` to the bad backslash, or to text.size() when the string
// is never closed.
std::optional<std::u16string> readQuoted(std::u16string_view text, std::size_t& end, std::size_t& problemAt);
std::optional<std::u16string> readQuoted(std::u16string_view text, std::size_t& end);

// The key at the start of a list item ("k" = v, #1F=v, 12=v, 1.5=v): its
// length, with valueStart set just past the '='. Blanks and TABs may stand
// before the '='; "==" is no key. Nothing when the item has no key.
std::optional<std::size_t> findItemKey(std::u16string_view item, std::size_t& valueStart);

// Hands out the items one at a time, so that a reader may stop before
// text it never needs.
class ItemSplitter {
public:
    enum class Status { Item, BadEscape, Unterminated };

    explicit ItemSplitter(std::u16string_view body) : body_(body) {}

    bool done() const { return position_ > body_.size(); }
    // The next item. On a malformed string, `problemAt` is the position in
    // the body of the bad backslash or of the end of the text.
    Status next(std::u16string_view& item, std::size_t& problemAt);
    Status next(std::u16string_view& item);

private:
    std::u16string_view body_;
    std::size_t position_ = 0;
};

} // namespace scriv
