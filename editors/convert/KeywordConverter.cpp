/*
 * Converts script source between its English and Chinese keyword forms. Convert reads the text one
 * line at a time with readSourceLine, which sets strings and the "//" comment apart, and hands
 * each code part to a LineConverter. That converter classifies the line, converts its leading
 * keyword or walks it as an expression, and loops over any tail a call or statement leaves behind.
 * Single words are looked up in kKeywordRows, whose index ranges split it into constants, block
 * words and statement keywords. Call names go through KeywordCatalogNames, which pairs the
 * functions of two catalogue categories by position.
 */
#include "editors/convert/KeywordConverter.h"

#include "editors/catalog/ApiCatalog.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

struct KeywordRow {
    std::u16string_view chinese;
    std::u16string_view english;
};

// Row order carries meaning: rows 0 to 2 are constants, 3 to 7 block words and 8 to 18 statement
// keywords, and the range constants and kReturnRow below index into it, so inserting a row means
// moving them all. The null row has one form in both languages and so converts to itself.
constexpr std::array<KeywordRow, 19> kKeywordRows{{
    {u"假", u"false"},        {u"真", u"true"},         {u"null", u"null"},       {u"结束", u"end"},
    {u"否则", u"else"},       {u"默认", u"default"},    {u"继续", u"continue"},   {u"跳出", u"break"},
    {u"变量", u"var"},        {u"功能", u"function"},   {u"返回", u"return"},     {u"条件", u"case"},
    {u"如果", u"if"},         {u"否则如果", u"elseif"}, {u"遍历", u"for"},        {u"循环", u"while"},
    {u"选择", u"select"},     {u"数组遍历", u"foreach"}, {u"导出功能", u"tllexport"},
}};

constexpr std::size_t kConstantsFirst = 0, kConstantsLast = 2;
constexpr std::size_t kBlockWordsFirst = 3, kBlockWordsLast = 7;
constexpr std::size_t kStatementsFirst = 8, kStatementsLast = 18;
// Row 10 is the return pair; classifyLine also takes a line holding only this word as a statement,
// since a statement keyword otherwise needs a blank, tab or '(' after it.
constexpr std::size_t kReturnRow = 10;
// Kept outside the table so no range lookup sees it; only ConvertCallName uses it, so "array"
// converts only when a '(' or '[' follows it.
constexpr KeywordRow kArrayRow{u"数组", u"array"};

std::u16string_view sourceForm(const KeywordRow& row, KeywordLanguage direction)
{
    return direction == KeywordLanguage::ToChinese ? row.english : row.chinese;
}

std::u16string_view targetForm(const KeywordRow& row, KeywordLanguage direction)
{
    return direction == KeywordLanguage::ToChinese ? row.chinese : row.english;
}

// Scans rows first to last inclusive and compares exactly, so letter case counts; a word in no row
// of the range comes back as a copy. For example "else" read as English finds row 4 in the
// block-word range and gives "否则", while the statement range 8 to 18 leaves it as "else".
std::u16string lookUp(std::u16string_view word, KeywordLanguage direction, std::size_t first, std::size_t last)
{
    for (std::size_t row = first; row <= last; ++row) {
        if (sourceForm(kKeywordRows[row], direction) == word)
            return std::u16string(targetForm(kKeywordRows[row], direction));
    }
    return std::u16string(word);
}

bool isChinese(char16_t c)
{
    // Only this range counts as Chinese; any character outside it, Chinese punctuation included,
    // is neither a name character nor part of a keyword.
    return c >= 0x4E00 && c <= 0x9FA5;
}

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(char16_t c)
{
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isNameCharacter(char16_t c)
{
    return isChinese(c) || isAsciiLetter(c) || isDigit(c) || c == u'_';
}

bool isBlankOrTab(char16_t c)
{
    return c == u' ' || c == u'\t';
}

std::size_t skipBlanksAndTabs(std::u16string_view text, std::size_t at)
{
    while (at < text.size() && isBlankOrTab(text[at]))
        ++at;
    return at;
}

// The end of the double-quoted string starting at `at` (just past its
// closing quote), or npos when it is still open at the end of the text.
std::size_t stringEnd(std::u16string_view text, std::size_t at)
{
    // A backslash skips the character after it, so an escaped quote never ends the string: for
    // "a\"b" starting at 0 the quote at index 3 is skipped and 6, one past the last quote, is
    // returned.
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == u'\\')
            ++i;
        else if (text[i] == u'"')
            return i + 1;
    }
    return std::u16string_view::npos;
}

// The index of the bracket closing the one at `open`, nesting counted and
// strings skipped; npos when there is none.
std::size_t matchingBracket(std::u16string_view text, std::size_t open)
{
    // Depth starts at 0 and the loop begins at the opening bracket itself, which raises it to 1;
    // only brackets of the same kind are counted. In "f(a(b))" with open at 1 the depth goes 1, 2,
    // 1, 0 and 6 is returned. A string left open makes the bracket unmatched.
    const char16_t opening = text[open];
    const char16_t closing = opening == u'(' ? u')' : u']';
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'"') {
            const std::size_t end = stringEnd(text, i);
            if (end == std::u16string_view::npos)
                return std::u16string_view::npos;
            i = end - 1;
        } else if (c == opening) {
            ++depth;
        } else if (c == closing && --depth == 0) {
            return i;
        }
    }
    return std::u16string_view::npos;
}

enum class LineKind { Statement, BlockWord, Expression, Unconvertible };

LineKind classifyLine(std::u16string_view line, KeywordLanguage direction)
{
    // Statement keywords are tried before block words, so "elseif(x)" is a statement rather than
    // "else" with a tail. A keyword counts only when a blank, tab or '(' follows it, so "format("
    // is not taken for "for". After a block word, a name character makes the line an expression
    // ("endCount"), only white space makes it a block word, and anything else ("else x = 1",
    // "end;") makes it unconvertible.
    const std::u16string_view text = line.substr(skipBlanksAndTabs(line, 0));
    for (std::size_t row = kStatementsFirst; row <= kStatementsLast; ++row) {
        const std::u16string_view keyword = sourceForm(kKeywordRows[row], direction);
        if (text.starts_with(keyword) && text.size() > keyword.size()) {
            const char16_t next = text[keyword.size()];
            if (isBlankOrTab(next) || next == u'(')
                return LineKind::Statement;
        }
    }
    if (text == sourceForm(kKeywordRows[kReturnRow], direction))
        return LineKind::Statement;
    for (std::size_t row = kBlockWordsFirst; row <= kBlockWordsLast; ++row) {
        const std::u16string_view word = sourceForm(kKeywordRows[row], direction);
        if (!text.starts_with(word))
            continue;
        const std::u16string_view rest = text.substr(word.size());
        if (!rest.empty() && isNameCharacter(rest.front()))
            return LineKind::Expression;
        return rest.find_first_not_of(u" \t\r\n") == std::u16string_view::npos ? LineKind::BlockWord
                                                                                 : LineKind::Unconvertible;
    }
    return LineKind::Expression;
}

// The run of lower-case ASCII letters and Chinese characters at `at`.
std::size_t keywordEnd(std::u16string_view text, std::size_t at)
{
    // Lower-case only: statement keywords and block words are lower-case or Chinese, and
    // classifyLine has ensured that a blank, '(', white space or the line's end follows them, so
    // the run stops exactly at the keyword's end.
    while (at < text.size() && ((text[at] >= u'a' && text[at] <= u'z') || isChinese(text[at])))
        ++at;
    return at;
}

// Converts one code line. A converted piece may leave a tail that is a
// line of its own (what follows a call's closing bracket, or a
// statement's body): the loop converts those in turn rather than
// recursing, so long lines cost no stack.
class LineConverter {
public:
    LineConverter(const KeywordConverter& owner, KeywordLanguage direction)
        : m_owner(owner), m_direction(direction)
    {
    }

    // The converted line; false when the line itself is unconvertible.
    bool ConvertLine(std::u16string_view line, std::u16string& out, int depth) const
    {
        // Each bracket level raises depth by one through ConvertInner; past kMaxConvertNesting the
        // text is copied unchanged, which bounds the recursion.
        if (depth > kMaxConvertNesting) {
            out += line;
            return true;
        }
        // Statement and expression pieces may hand back a tail, which the next round classifies as
        // a line of its own. Only an unconvertible first piece fails the line; an unconvertible
        // tail is copied and the line still counts as converted. For "return true" read as
        // English, the statement gives "返回" and the blank, the tail "true" is an expression, and
        // the result is "返回 真".
        std::optional<std::u16string_view> rest = line;
        bool first = true;
        while (rest) {
            const std::u16string_view piece = *rest;
            rest.reset();
            switch (classifyLine(piece, m_direction)) {
            case LineKind::Statement: rest = ConvertStatementLine(piece, out, depth); break;
            case LineKind::BlockWord: ConvertBlockWordLine(piece, out); break;
            case LineKind::Expression: rest = ConvertExpression(piece, out, depth); break;
            case LineKind::Unconvertible:
                out += piece;
                if (first)
                    return false;
                break;
            }
            first = false;
        }
        return true;
    }

private:
    // Converts the text between a bracket and its match.
    void ConvertInner(std::u16string_view inner, std::u16string& out, int depth) const
    {
        // ConvertLine's result is dropped here, so unconvertible text inside brackets is copied
        // and never stops the conversion.
        ConvertLine(inner, out, depth + 1);
    }

    std::optional<std::u16string_view> ConvertStatementLine(std::u16string_view line, std::u16string& out,
                                                            int depth) const
    {
        // Blanks before and after the keyword are kept as they are. With a '(' the bracket's
        // contents are converted, and the closing bracket and all after it are copied unchanged,
        // leaving no tail. An unmatched '(' converts everything after it as its contents, so
        // "while(a" gives "循环(" then "a". Without a bracket the rest is returned as the
        // statement's body.
        std::size_t at = skipBlanksAndTabs(line, 0);
        out += line.substr(0, at);
        const std::size_t end = keywordEnd(line, at);
        out += KeywordConverter::ConvertStatementKeyword(line.substr(at, end - at), m_direction);
        at = skipBlanksAndTabs(line, end);
        out += line.substr(end, at - end);
        if (at < line.size() && line[at] == u'(') {
            const std::size_t close = matchingBracket(line, at);
            out += u'(';
            if (close == std::u16string_view::npos) {
                ConvertInner(line.substr(at + 1), out, depth);
                return std::nullopt;
            }
            ConvertInner(line.substr(at + 1, close - at - 1), out, depth);
            out += line.substr(close);
            return std::nullopt;
        }
        if (at >= line.size())
            return std::nullopt;
        return line.substr(at);
    }

    void ConvertBlockWordLine(std::u16string_view line, std::u16string& out) const
    {
        // classifyLine has already made sure only white space follows the word, so the rest is
        // copied.
        const std::size_t at = skipBlanksAndTabs(line, 0);
        out += line.substr(0, at);
        const std::size_t end = keywordEnd(line, at);
        out += KeywordConverter::ConvertBlockWord(line.substr(at, end - at), m_direction);
        out += line.substr(end);
    }

    std::optional<std::u16string_view> ConvertExpression(std::u16string_view line, std::u16string& out,
                                                         int depth) const
    {
        // Strings are copied whole, and an unterminated one takes the rest of the line. Runs of
        // digits and dots are copied so a number is never read as a name, while digits inside a
        // name stay with it. After '#' the hex digits are copied, so a colour like "#ff00aa" is
        // not converted as a name. Any other character is copied singly.
        std::size_t at = skipBlanksAndTabs(line, 0);
        out += line.substr(0, at);
        while (at < line.size()) {
            const char16_t c = line[at];
            if (c == u'"') {
                const std::size_t end = stringEnd(line, at);
                if (end == std::u16string_view::npos) {
                    out += line.substr(at);
                    return std::nullopt;
                }
                out += line.substr(at, end - at);
                at = end;
            } else if (isDigit(c) || c == u'.') {
                const std::size_t start = at;
                while (at < line.size() && (isDigit(line[at]) || line[at] == u'.'))
                    ++at;
                out += line.substr(start, at - start);
            } else if (c == u'#') {
                const std::size_t start = at++;
                while (at < line.size() && isHexDigit(line[at]))
                    ++at;
                out += line.substr(start, at - start);
            } else if (isChinese(c) || isAsciiLetter(c) || c == u'_') {
                std::optional<std::u16string_view> tail;
                if (ConvertName(line, at, out, depth, tail))
                    return tail;
            } else {
                out += c;
                ++at;
            }
        }
        return std::nullopt;
    }

    // A name at `at`; true when it ended the expression (a call, or an
    // unmatched bracket), with the tail still to convert.
    bool ConvertName(std::u16string_view line, std::size_t& at, std::u16string& out, int depth,
                     std::optional<std::u16string_view>& tail) const
    {
        // Dots belong to the name, so "obj.true" is one name and matches no constant. A name
        // followed, after optional blanks, by '(' or '[' goes through ConvertCallName, its inside
        // is converted one level deeper, and what follows the closing bracket becomes the tail:
        // "max(a, b) + 1" leaves " + 1". With no matching bracket the rest of the line is copied;
        // any other name is tried only as a constant.
        const std::size_t start = at;
        while (at < line.size() && (isNameCharacter(line[at]) || line[at] == u'.'))
            ++at;
        const std::u16string_view name = line.substr(start, at - start);
        const std::size_t afterBlanks = skipBlanksAndTabs(line, at);
        const std::u16string_view blanks = line.substr(at, afterBlanks - at);
        if (afterBlanks < line.size() && (line[afterBlanks] == u'(' || line[afterBlanks] == u'[')) {
            const std::size_t close = matchingBracket(line, afterBlanks);
            if (close == std::u16string_view::npos) {
                out += line.substr(start);
                at = line.size();
                return true;
            }
            out += m_owner.ConvertCallName(name, m_direction);
            out += blanks;
            out += line[afterBlanks];
            ConvertInner(line.substr(afterBlanks + 1, close - afterBlanks - 1), out, depth);
            out += line[close];
            at = line.size();
            if (close + 1 < line.size())
                tail = line.substr(close + 1);
            return true;
        }
        out += KeywordConverter::ConvertConstant(name, m_direction);
        out += blanks;
        at = afterBlanks;
        return false;
    }

    const KeywordConverter& m_owner;
    KeywordLanguage m_direction;
};

// One line of the source: its code part and its "//" comment, and whether
// a line break ended it.
struct SourceLine {
    // code is built character by character and so is owned; comment is a view into the text being
    // read, which must outlive the line.
    std::u16string code;
    std::u16string_view comment;
    bool complete = false;
};

// Strings are copied whole before any line break is looked for, so a "//" or line break inside
// quotes stays in the code, and an unterminated string runs to the end of the text. A comment ends
// the code part; only the line end follows it. A "\r" without "\n" is ordinary code. For x =
// "a//b" // note, the code keeps its trailing blank and the comment is "// note".
SourceLine readSourceLine(std::u16string_view text, std::size_t& at)
{
    SourceLine line;
    while (at < text.size()) {
        const char16_t c = text[at];
        if (c == u'\n') {
            ++at;
            line.complete = true;
            return line;
        }
        if (c == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n') {
            at += 2;
            line.complete = true;
            return line;
        }
        if (c == u'"') {
            const std::size_t end = stringEnd(text, at);
            const std::size_t stop = end == std::u16string_view::npos ? text.size() : end;
            line.code += text.substr(at, stop - at);
            at = stop;
        } else if (c == u'/' && at + 1 < text.size() && text[at + 1] == u'/') {
            const std::size_t start = at;
            while (at < text.size() && text[at] != u'\n' &&
                   !(text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n'))
                ++at;
            line.comment = text.substr(start, at - start);
        } else {
            line.code += c;
            ++at;
        }
    }
    return line;
}

} // namespace

// ---- the catalogue's names ----

KeywordCatalogNames::KeywordCatalogNames(const std::vector<ApiCategory>& categories)
{
    // Only the first two categories are kept; with fewer, Counterpart finds nothing. Every
    // function is listed in m_names, but try_emplace keeps only the first place of a name that
    // occurs twice.
    const std::size_t count = std::min<std::size_t>(categories.size(), 2);
    m_names.resize(count);
    m_places.resize(count);
    for (std::size_t c = 0; c < count; ++c) {
        const std::vector<ApiGroup>& groups = categories[c].groups;
        m_names[c].resize(groups.size());
        for (std::size_t g = 0; g < groups.size(); ++g) {
            for (std::size_t f = 0; f < groups[g].functions.size(); ++f) {
                const std::u16string& name = groups[g].functions[f].name;
                m_names[c][g].push_back(name);
                m_places[c].try_emplace(name, g, f);
            }
        }
    }
}

const std::u16string* KeywordCatalogNames::Counterpart(std::u16string_view name, std::size_t from) const
{
    // A name found in `from` maps by its (group, function) place to the same place in category 1 -
    // from; a place that category lacks gives nullptr, as does any from above 1. The lookup builds
    // a std::u16string key from the view.
    if (m_names.size() < 2 || from > 1)
        return nullptr;
    const auto found = m_places[from].find(std::u16string(name));
    if (found == m_places[from].end())
        return nullptr;
    const auto [group, function] = found->second;
    const auto& other = m_names[1 - from];
    if (group >= other.size() || function >= other[group].size())
        return nullptr;
    return &other[group][function];
}

// ---- the converter ----

KeywordConverter::KeywordConverter(std::shared_ptr<const KeywordCatalogNames> names) : m_names(std::move(names)) {}

std::u16string KeywordConverter::ConvertStatementKeyword(std::u16string_view word, KeywordLanguage direction)
{
    return lookUp(word, direction, kStatementsFirst, kStatementsLast);
}

std::u16string KeywordConverter::ConvertBlockWord(std::u16string_view word, KeywordLanguage direction)
{
    return lookUp(word, direction, kBlockWordsFirst, kBlockWordsLast);
}

std::u16string KeywordConverter::ConvertConstant(std::u16string_view word, KeywordLanguage direction)
{
    return lookUp(word, direction, kConstantsFirst, kConstantsLast);
}

std::u16string KeywordConverter::ConvertCallName(std::u16string_view word, KeywordLanguage direction) const
{
    // An empty word gives an empty result. The array pair is checked before the catalogue, so it
    // converts even with none. Read as English, only words starting with a lower-case ASCII letter
    // are looked up, in category 1; read as Chinese, words starting with a Chinese character or
    // one of the listed letters are looked up in category 0. So "Max" read as English stays as it
    // is.
    if (word.empty())
        return {};
    if (word == sourceForm(kArrayRow, direction))
        return std::u16string(targetForm(kArrayRow, direction));
    if (!m_names)
        return std::u16string(word);
    const char16_t first = word.front();
    const std::u16string* counterpart = nullptr;
    if (direction == KeywordLanguage::ToChinese) {
        if (first >= u'a' && first <= u'z')
            counterpart = m_names->Counterpart(word, 1);
    } else if (isChinese(first) || std::u16string_view(u"shmarjuec").find(first) != std::u16string_view::npos) {
        counterpart = m_names->Counterpart(word, 0);
    }
    return counterpart ? *counterpart : std::u16string(word);
}

std::u16string KeywordConverter::Convert(std::u16string_view text, KeywordLanguage direction) const
{
    const LineConverter converter(*this, direction);
    std::u16string result;
    // Reserves the input size plus an eighth; the result can grow past this, since each "\n" line
    // end becomes "\r\n".
    result.reserve(text.size() + text.size() / 8);
    std::size_t at = 0;
    while (true) {
        // Every complete line ends in "\r\n" whatever its own line end was; an empty text reads
        // one empty, incomplete line and gives an empty result.
        const SourceLine line = readSourceLine(text, at);
        std::u16string converted;
        if (!converter.ConvertLine(line.code, converted, 0)) {
            // The rest of the text, this line included, stays as it was
            // (only its line end takes the converter's form).
            result += line.code;
            result += line.comment;
            // A failing last line without a line end gets none, and nothing follows it.
            if (line.complete) {
                result += u"\r\n";
                result += text.substr(at);
            }
            return result;
        }
        result += converted;
        result += line.comment;
        if (!line.complete)
            return result;
        result += u"\r\n";
    }
}
