/*
 * Splits a var line into items in one pass with a cursor over the trimmed line. read calls
 * readItem until it returns false. readItem reads a name, an optional "=" value through
 * readInitialValue, then expects "," or the end. readInitialValue counts parenthesis depth and
 * hands strings to skipString, which either pairs quotes (global, inside parentheses) or checks
 * escapes with scriv::readQuoted. A fault stores its kind and message in the result and stops the
 * walk; items finished before it stay in the list.
 */
#include "compiler/VariableItems.h"

#include "values/ItemSplitter.h"
#include "values/TextViews.h"

#include <scrivcore/FormatWide.h>
#include <scrivcore/TString.h>

namespace {

using scriv::isBlankOrTab;
using scriv::isNamePart;
using scriv::isNameStart;
using scriv::trimmedView;

// Walks one var line item by item, finishing items into the result.
class VariableLineReader {
public:
    VariableLineReader(std::u16string_view line, VariableScope scope) : line_(trimmedView(line)), scope_(scope) {}

    VariableItems read()
    {
        while (readItem()) {
        }
        return std::move(result_);
    }

private:
    // Reads one item and what follows it; false when the line is done.
    bool readItem()
    {
        // For "a," the cursor stands at the end after the comma with current_ still holding a, so
        // a is pushed a second time. An empty line pushes the default item with an empty name.
        if (atEnd()) {
            // The end of the line finishes the item at hand, which after a
            // trailing comma is still the one before it.
            finish();
            return false;
        }
        // The message quotes the line from the offending character onwards.
        if (!isNameStart(line_[at_]))
            return fault(VariableItemFault::BadName,
                         global() ? u"%s 全局变量定义,不正确的变量名" : u"%s 变量定义,不正确的变量名", rest());
        const std::size_t nameStart = at_;
        while (!atEnd() && isNamePart(line_[at_]))
            ++at_;
        // The item is rebuilt from scratch, so no value or flag from the previous item carries
        // over.
        current_ = VariableItem{std::u16string(line_.substr(nameStart, at_ - nameStart)), false, {}, false};
        skipBlanks();
        // Blanks are skipped before "=", so "b = 5" and "b=5" read alike.
        if (!atEnd() && line_[at_] == u'=') {
            ++at_;
            if (!readInitialValue())
                return false;
            skipBlanks();
        }
        // An item finished by the end of the line keeps followedByComma false.
        if (atEnd()) {
            finish();
            return false;
        }
        if (line_[at_] != u',')
            return fault(VariableItemFault::StrayText,
                         global() ? u"全局变量定义遇见不可识别的字符 %s" : u"变量定义遇见不可识别的字符 %s", rest());
        finish(true);
        ++at_;
        skipBlanks();
        return true;
    }

    // From just behind "=" to the "," that ends the value or the end of
    // the line.
    bool readInitialValue()
    {
        const std::size_t start = at_;
        // Depth never goes below zero, so a stray ")" is simply part of the value. For "c = f(1,
        // 2), d" the comma inside f(...) is passed at depth 1, and the value stops at the comma
        // before d as "f(1, 2)".
        int depth = 0;
        while (!atEnd()) {
            const char16_t unit = line_[at_];
            if (unit == u'"') {
                if (!skipString(start, depth))
                    return false;
                // No ++at_ here: skipString has already moved the cursor past the closing quote.
                continue;
            }
            if (unit == u',' && depth == 0)
                break;
            if (unit == u'(')
                ++depth;
            else if (unit == u')' && depth > 0)
                --depth;
            ++at_;
        }
        // "a =" still counts as having an initial value, with an empty text.
        current_.hasInitialValue = true;
        current_.initialValue.assign(trimmedView(line_.substr(start, at_ - start)));
        return true;
    }

    // Steps over the string that opens at the cursor.
    bool skipString(std::size_t valueStart, int depth)
    {
        const std::u16string_view text = line_.substr(at_);
        // The search starts at index 1 so the opening quote is not found again. A backslash does
        // not protect the quote after it here, so "\"" closes at its second quote.
        if (depth > 0 && global()) {
            // Global definitions pair the quotes inside parentheses and
            // pay no heed to backslashes there.
            const std::size_t close = text.find(u'"', 1);
            if (close == std::u16string_view::npos)
                return openInParens(valueStart);
            at_ += close + 1;
            return true;
        }
        std::size_t end = 0;
        std::size_t problemAt = 0;
        // On success, end is how far the cursor moves. On failure, a problemAt inside the text is
        // read as the place of a bad escape, and one at or past the end as an unclosed string.
        if (scriv::readQuoted(text, end, problemAt)) {
            at_ += end;
            return true;
        }
        if (problemAt < text.size())
            return fault(VariableItemFault::BadEscape, u"错误的字符串常量,不正确的转义字符 %s", text.substr(problemAt));
        // An unclosed string inside parentheses is reported against the whole value from its
        // start, not from the quote.
        if (depth > 0)
            return openInParens(valueStart);
        return fault(VariableItemFault::OpenString, u"错误的字符串常量,%s", text);
    }

    bool openInParens(std::size_t valueStart)
    {
        result_.fault = VariableItemFault::OpenInParens;
        // The message quotes the item's name and the trimmed value text from just behind "=" to
        // the end of the line.
        result_.message = formatWideString(u"变量%s 赋初值时遇到了意外的源文件结尾 %s", current_.name,
                                           trimmedView(line_.substr(valueStart)));
        return false;
    }

    bool fault(VariableItemFault fault, std::u16string_view format, std::u16string_view text)
    {
        result_.fault = fault;
        result_.message = formatWideString(format, text);
        return false;
    }

    void finish(bool byComma = false)
    {
        // A copy is pushed, so current_ stays intact for the end-of-line case, which can finish it
        // once more.
        result_.items.push_back(current_);
        result_.items.back().followedByComma = byComma;
    }
    bool global() const { return scope_ == VariableScope::Global; }
    bool atEnd() const { return at_ >= line_.size(); }
    std::u16string_view rest() const { return line_.substr(at_); }
    void skipBlanks()
    {
        while (!atEnd() && isBlankOrTab(line_[at_]))
            ++at_;
    }

    std::u16string_view line_;
    VariableScope scope_;
    std::size_t at_ = 0;
    VariableItem current_;
    VariableItems result_;
};

} // namespace

VariableItems readVariableItems(std::u16string_view line, VariableScope scope)
{
    // A fresh reader per call: the cursor and result start empty each time.
    return VariableLineReader(line, scope).read();
}
