#include "compiler/MySourceScanner.h"

#include <scrivcore/FormatWide.h>
#include <scrivcore/MyException.h>
#include <scrivcore/TString.h>

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <utility>

namespace {

// What must follow a keyword for it to count as one; anything else makes
// the word part of an expression statement (endValue, format, ifx...).
enum class Follower {
    Whitespace,
    ParenOrWhitespace,
    WhitespaceOrComment,
    WhitespaceCommentOrEnd,
};

struct KeywordRule {
    std::u16string_view word;
    StatementKind kind;
    Follower follower;
};

using enum StatementKind;

// In the order they are tried. No keyword is a prefix of another with an
// allowed follower, so the order only has to be fixed, not clever.
constexpr KeywordRule kStatementKeywords[] = {
    {u"function", Function, Follower::Whitespace},
    {u"tllexport", TllExport, Follower::Whitespace},
    {u"var", VariableDefinition, Follower::Whitespace},
    {u"return", Return, Follower::WhitespaceOrComment},
    {u"end", BlockEnd, Follower::WhitespaceCommentOrEnd},
    {u"if", If, Follower::ParenOrWhitespace},
    {u"elseif", ElseIf, Follower::ParenOrWhitespace},
    {u"else", Else, Follower::WhitespaceOrComment},
    {u"for", For, Follower::ParenOrWhitespace},
    {u"foreach", Foreach, Follower::ParenOrWhitespace},
    {u"while", While, Follower::ParenOrWhitespace},
    {u"break", Break, Follower::WhitespaceOrComment},
    {u"continue", Continue, Follower::WhitespaceOrComment},
    {u"select", Select, Follower::ParenOrWhitespace},
    {u"case", Case, Follower::Whitespace},
    {u"default", Default, Follower::WhitespaceOrComment},
    {u"功能", Function, Follower::Whitespace},
    {u"导出功能", TllExport, Follower::Whitespace},
    {u"变量", VariableDefinition, Follower::Whitespace},
    {u"返回", Return, Follower::WhitespaceOrComment},
    {u"结束", BlockEnd, Follower::WhitespaceCommentOrEnd},
    {u"如果", If, Follower::ParenOrWhitespace},
    {u"否则如果", ElseIf, Follower::ParenOrWhitespace},
    {u"否则", Else, Follower::WhitespaceOrComment},
    {u"遍历", For, Follower::ParenOrWhitespace},
    {u"数组遍历", Foreach, Follower::ParenOrWhitespace},
    {u"循环", While, Follower::ParenOrWhitespace},
    {u"跳出", Break, Follower::WhitespaceOrComment},
    {u"继续", Continue, Follower::WhitespaceOrComment},
    {u"选择", Select, Follower::ParenOrWhitespace},
    {u"条件", Case, Follower::Whitespace},
    {u"默认", Default, Follower::WhitespaceOrComment},
};

// The statements that close the body of an else, elseif, case or default.
constexpr KeywordRule kBlockEndKeywords[] = {
    {u"case", Case, Follower::Whitespace},
    {u"default", Default, Follower::WhitespaceOrComment},
    {u"end", BlockEnd, Follower::WhitespaceCommentOrEnd},
    {u"elseif", ElseIf, Follower::ParenOrWhitespace},
    {u"else", Else, Follower::WhitespaceOrComment},
    {u"条件", Case, Follower::Whitespace},
    {u"默认", Default, Follower::WhitespaceOrComment},
    {u"结束", BlockEnd, Follower::WhitespaceCommentOrEnd},
    {u"否则如果", ElseIf, Follower::ParenOrWhitespace},
    {u"否则", Else, Follower::WhitespaceOrComment},
};

bool followerAllows(Follower follower, std::u16string_view rest)
{
    const bool atEnd = rest.empty();
    const bool whitespace = !atEnd && TString::isWhitespace(rest.front());
    const bool comment = rest.starts_with(u"//");
    switch (follower) {
    case Follower::Whitespace:
        return whitespace;
    case Follower::ParenOrWhitespace:
        return whitespace || rest.starts_with(u'(');
    case Follower::WhitespaceOrComment:
        return whitespace || comment;
    case Follower::WhitespaceCommentOrEnd:
        return whitespace || comment || atEnd;
    }
    return false;
}

// The rules whose keyword starts with each ASCII unit, in the order they
// are tried: a statement is matched against those few only.
class KeywordIndex {
public:
    static constexpr std::size_t kMaxPerUnit = 4;

    constexpr explicit KeywordIndex(std::span<const KeywordRule> rules) : rules_(rules)
    {
        for (std::size_t i = 0; i < rules.size(); ++i) {
            const char16_t first = rules[i].word.front();
            if (first >= 128)
                continue;
            auto& list = ascii_[first];
            std::size_t at = 0;
            while (list[at] != 0)
                ++at;
            if (at == kMaxPerUnit)
                throw "more keywords share a first unit than kMaxPerUnit"; // stops the compile
            list[at] = static_cast<uint8_t>(i + 1);
        }
    }

    const KeywordRule* find(std::u16string_view rest) const
    {
        if (rest.empty())
            return nullptr;
        const char16_t first = rest.front();
        if (first < 128) {
            for (const uint8_t position : ascii_[first]) {
                if (position == 0)
                    return nullptr;
                if (matches(rules_[position - 1u], rest))
                    return &rules_[position - 1u];
            }
            return nullptr;
        }
        for (const KeywordRule& rule : rules_) {
            if (rule.word.front() == first && matches(rule, rest))
                return &rule;
        }
        return nullptr;
    }

private:
    static bool matches(const KeywordRule& rule, std::u16string_view rest)
    {
        return rest.starts_with(rule.word) && followerAllows(rule.follower, rest.substr(rule.word.size()));
    }

    std::span<const KeywordRule> rules_;
    std::array<std::array<uint8_t, kMaxPerUnit + 1>, 128> ascii_{};
};

constexpr KeywordIndex kStatementIndex{kStatementKeywords};
constexpr KeywordIndex kBlockEndIndex{kBlockEndKeywords};

} // namespace

MySourceScanner::MySourceScanner(TRunManager* runManager) : runManager_(runManager) {}

void MySourceScanner::init(std::u16string_view text, std::u16string_view path)
{
    // The rest of the engine treats U+0000 as the end of a text.
    text_ = text.substr(0, text.find(u'\0'));
    position_ = 0;
    line_ = 0;
    lastLineCounted_ = false;
    file_.assign(path);
}

void MySourceScanner::init(const char16_t* text, const char16_t* path)
{
    init(text ? std::u16string_view(text) : std::u16string_view(),
         path ? std::u16string_view(path) : std::u16string_view());
}

void MySourceScanner::skipBlank()
{
    while (true) {
        if (position_ >= text_.size()) {
            countUnfinishedLastLine();
            ++line_;
            return;
        }
        const char16_t unit = text_[position_];
        if (unit == u' ' || unit == u'\t') {
            ++position_;
        } else if (const std::size_t breakLength = lineBreakLength(position_)) {
            position_ += breakLength;
            ++line_;
        } else if (startsWith(u"//")) {
            skipComment();
            ++line_;
            // A comment that ends the text has been counted as its line.
            if (position_ >= text_.size())
                lastLineCounted_ = true;
        } else {
            return;
        }
    }
}

// A last line without a line break counts as if it had one. readLine and
// comments count it when they reach the end of the text; blanks or an end
// keyword on that line are counted here, once.
void MySourceScanner::countUnfinishedLastLine()
{
    const bool endsWithBreak = !text_.empty() && (text_.back() == u'\n' || text_.back() == u'\r');
    if (!lastLineCounted_ && !text_.empty() && !endsWithBreak)
        ++line_;
    lastLineCounted_ = true;
}

StatementKind MySourceScanner::nextStatement()
{
    skipBlank();
    if (position_ >= text_.size())
        return TextEnd;
    if (const KeywordRule* rule = kStatementIndex.find(text_.substr(position_))) {
        position_ += rule->word.size();
        return rule->kind;
    }
    return Expression;
}

StatementKind MySourceScanner::nextBlockStatement()
{
    skipBlank();
    if (position_ >= text_.size())
        return TextEnd;
    if (const KeywordRule* rule = kBlockEndIndex.find(text_.substr(position_)))
        return rule->kind;
    return Expression;
}

bool MySourceScanner::readLine(char16_t* buffer)
{
    if (position_ >= text_.size()) {
        buffer[0] = u'\0';
        return false;
    }
    const LineSpan span = scanLine();
    std::copy_n(text_.begin() + span.start, span.length, buffer);
    buffer[span.length] = u'\0';
    return span.endedByBreakOrComment || span.length == 0;
}

bool MySourceScanner::readLine(std::u16string& line)
{
    if (position_ >= text_.size()) {
        line.clear();
        return false;
    }
    const LineSpan span = scanLine();
    line.assign(text_.substr(span.start, span.length));
    return span.endedByBreakOrComment || span.length == 0;
}

void MySourceScanner::skipLine()
{
    if (position_ < text_.size())
        scanLine();
}

// Finds the content of the logical line at the cursor, moves the cursor
// past its line break or comment and counts the line. The content is one
// stretch of the text: whatever ends the line lies behind it. The whole
// line is passed before its length is checked, so that a too long line is
// reported with its own number and the cursor stands on the next one.
MySourceScanner::LineSpan MySourceScanner::scanLine()
{
    const std::size_t start = position_;
    std::size_t at = start;
    std::optional<LineSpan> span;
    while (!span) {
        // Units that neither end the line nor open a string or comment.
        while (at < text_.size() && text_[at] != u'\n' && text_[at] != u'\r' && text_[at] != u'/' && text_[at] != u'"')
            ++at;
        if (at >= text_.size()) {
            span = LineSpan{start, at - start, false};
            position_ = at;
        } else if (const std::size_t breakLength = lineBreakLength(at)) {
            span = LineSpan{start, at - start, true};
            position_ = at + breakLength;
        } else if (text_.substr(at).starts_with(u"//")) {
            span = LineSpan{start, at - start, true};
            position_ = at;
            skipComment();
        } else if (text_[at] == u'"') {
            at = endOfOpenString(at + 1);
        } else {
            ++at;
        }
    }
    ++line_;
    if (position_ >= text_.size())
        lastLineCounted_ = true;
    if (span->length > static_cast<std::size_t>(kMaxLineLength))
        throwLineTooLong();
    return *span;
}

// From just inside an opening quote: the index behind the closing quote,
// or where the line ends inside the string (its LF or CR LF, or the end of
// the text). A backslash takes the next unit with it, so an escaped quote
// does not close the string; a backslash right before the line end stays
// with the line. A CR LF ends the line here as a lone LF does, so a CR LF
// file reads like an LF file; a lone CR inside a string is an ordinary
// character.
std::size_t MySourceScanner::endOfOpenString(std::size_t from) const
{
    const auto endsLine = [this](std::size_t at) {
        return at < text_.size() && (text_[at] == u'\n' || text_.substr(at).starts_with(u"\r\n"));
    };
    std::size_t at = from;
    while (at < text_.size()) {
        const char16_t unit = text_[at];
        if (unit == u'"')
            return at + 1;
        if (endsLine(at))
            return at;
        if (unit == u'\\') {
            if (at + 1 >= text_.size() || endsLine(at + 1))
                return at + 1;
            at += 2;
        } else {
            ++at;
        }
    }
    return text_.size();
}

// 2 for CR LF, 1 for a lone CR or LF, 0 when no line break starts here.
std::size_t MySourceScanner::lineBreakLength(std::size_t at) const
{
    if (at >= text_.size())
        return 0;
    if (text_[at] == u'\r')
        return at + 1 < text_.size() && text_[at + 1] == u'\n' ? 2 : 1;
    return text_[at] == u'\n' ? 1 : 0;
}

// From "//" to behind the comment's line break, or to the end of the text.
void MySourceScanner::skipComment()
{
    const std::size_t lineEnd = text_.find_first_of(u"\r\n", position_ + 2);
    position_ = lineEnd == std::u16string_view::npos ? text_.size() : lineEnd + lineBreakLength(lineEnd);
}

bool MySourceScanner::startsWith(std::u16string_view word) const
{
    return text_.substr(position_).starts_with(word);
}

void MySourceScanner::throwLineTooLong() const
{
    const std::u16string message = formatWideString(u"单行源码过长,超过了最大长度 %d", kMaxLineLength + 1);
    std::optional<std::u16string> file;
    if (!file_.empty())
        file = file_;
    throw MyException(message, std::move(file), line_);
}
