/*
 * Classifies a script line by the block keyword it begins with once white space is trimmed: each
 * check trims the line, tests keywords from constant tables and reads only what directly follows a
 * keyword, through the Follow rule. Else lines count both as closing and as opening lines, so an
 * indenter sees them close one block and open the next.
 */
#include "editors/assist/BlockLines.h"

#include <array>
#include <string>

namespace {

// Empty for an all-white line, so every keyword test on it fails.
std::u16string_view trimmedLine(std::u16string_view text)
{
    constexpr std::u16string_view kWhite = u" \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(kWhite);
    if (first == std::u16string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(kWhite);
    return text.substr(first, last - first + 1);
}

// What may follow a keyword for it to count as one.
enum class Follow {
    BlankOrParen, // conditions and loops: "if (a)", "if(a)"
    Blank,        // function headers: "function f()"
    WordEnd,      // end and else: blank, "(", "//" or the line's end
};

bool followedAsRequired(std::u16string_view rest, Follow follow)
{
    // A keyword at the very end of the line counts only for WordEnd, so a bare "if" or "function"
    // line opens nothing.
    if (rest.empty())
        return follow == Follow::WordEnd;
    const char16_t next = rest.front();
    const bool blank = next == u' ' || next == u'\t';
    switch (follow) {
    case Follow::BlankOrParen: return blank || next == u'(';
    case Follow::Blank: return blank;
    case Follow::WordEnd: return blank || next == u'(' || rest.starts_with(u"//");
    }
    return false;
}

bool startsWithKeyword(std::u16string_view line, std::u16string_view keyword, Follow follow)
{
    return line.starts_with(keyword) && followedAsRequired(line.substr(keyword.size()), follow);
}

struct Keyword {
    std::u16string_view text;
    Follow follow;
};

// Longer keywords before the shorter ones they begin with.
constexpr std::array kElseKeywords = {
    Keyword{u"elseif", Follow::BlankOrParen}, Keyword{u"else", Follow::WordEnd},
    Keyword{u"否则如果", Follow::BlankOrParen}, Keyword{u"否则", Follow::WordEnd},
};

constexpr std::array kOpeners = {
    Keyword{u"if", Follow::BlankOrParen},       Keyword{u"while", Follow::BlankOrParen},
    Keyword{u"foreach", Follow::BlankOrParen},  Keyword{u"for", Follow::BlankOrParen},
    Keyword{u"select", Follow::BlankOrParen},   Keyword{u"function", Follow::Blank},
    Keyword{u"tllexport", Follow::Blank},       Keyword{u"如果", Follow::BlankOrParen},
    Keyword{u"循环", Follow::BlankOrParen},     Keyword{u"遍历", Follow::BlankOrParen},
    Keyword{u"选择", Follow::BlankOrParen},     Keyword{u"功能", Follow::Blank},
    Keyword{u"数组遍历", Follow::BlankOrParen}, Keyword{u"导出功能", Follow::Blank},
};

bool startsWithElse(std::u16string_view trimmed)
{
    for (const Keyword& keyword : kElseKeywords) {
        // The first entry the line starts with decides, without trying the rest: "elseifx" matches
        // "elseif", fails its follow rule and is not read as "else" either.
        if (trimmed.starts_with(keyword.text))
            return startsWithKeyword(trimmed, keyword.text, keyword.follow);
    }
    return false;
}

} // namespace

bool IsElseLine(std::u16string_view line)
{
    return startsWithElse(trimmedLine(line));
}

bool IsBlockCloseLine(std::u16string_view line)
{
    const std::u16string_view trimmed = trimmedLine(line);
    // No "end" spelling is among the openers, while else lines are reported by both this check and
    // IsBlockOpenLine.
    return startsWithKeyword(trimmed, u"end", Follow::WordEnd) || startsWithKeyword(trimmed, u"结束", Follow::WordEnd) ||
           startsWithElse(trimmed);
}

bool IsBlockOpenLine(std::u16string_view line)
{
    const std::u16string_view trimmed = trimmedLine(line);
    if (startsWithElse(trimmed))
        return true;
    // Any match suffices, so the order of kOpeners does not matter here; "foreach (a)" fails "for"
    // anyway because "e" follows it.
    for (const Keyword& keyword : kOpeners) {
        if (startsWithKeyword(trimmed, keyword.text, keyword.follow))
            return true;
    }
    return false;
}

bool IsBlockCloseWithComment(std::u16string_view line)
{
    // Only the character ' ' is removed and tabs stay, so "end\t// x" is not matched.
    std::u16string packed;
    for (const char16_t c : line) {
        if (c != u' ')
            packed += c;
    }
    // Prefixes are compared as they stand: "elseif// x" is caught by its own entry, since after
    // "else" it has "if", not "//".
    for (const std::u16string_view start : {u"end//", u"else//", u"elseif//", u"结束//", u"否则//", u"否则如果//"}) {
        if (std::u16string_view(packed).starts_with(start))
            return true;
    }
    return false;
}
