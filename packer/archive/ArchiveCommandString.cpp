// Splitting and building archive command strings (contract in
// ArchiveCommand.h).

#include "packer/archive/ArchiveCommand.h"

namespace {

constexpr char16_t kSeparator = u'*';
constexpr char16_t kQuote = u'"';

bool isTrimmed(char16_t unit)
{
    return unit == u' ' || unit == u'\t' || unit == u'\n';
}

std::u16string_view trimEnds(std::u16string_view text)
{
    while (!text.empty() && isTrimmed(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isTrimmed(text.back()))
        text.remove_suffix(1);
    return text;
}

void appendPart(std::u16string& command, std::u16string_view part)
{
    // An empty part would vanish, as "**" yields no token, and a '"' would toggle quoting, so both
    // are refused rather than built into a string that splits differently.
    if (part.empty() || part.find(kQuote) != std::u16string_view::npos)
        throw ArchiveCommandError("打包命令的某一部分为空或含有双引号");
    // Quoting keeps an edge blank from the trim and a '*' from splitting, for example " a*b" is
    // written as "\" a*b\"" and splits back to " a*b".
    const bool needsQuotes = part.find(kSeparator) != std::u16string_view::npos || isTrimmed(part.front())
                             || isTrimmed(part.back());
    // Only blank, tab and line feed count (a carriage return does not); trimEnds and the quoting
    // test both use this, so a part left unquoted never loses characters to the trim.
    if (needsQuotes)
        command += kQuote;
    command += part;
    if (needsQuotes)
        command += kQuote;
}

} // namespace

bool SplitFirstCommandToken(std::u16string& token, std::u16string_view source, std::u16string& rest)
{
    token.clear();
    rest.clear();
    bool quoted = false;
    for (std::size_t index = 0; index < source.size(); ++index) {
        const char16_t unit = source[index];
        if (unit == kQuote) {
            quoted = !quoted;
        } else if (unit == kSeparator && !quoted) {
            rest.assign(source.substr(index + 1));
            // A leading unquoted '*' gives false so the caller drops that empty token, while
            // "\"\"*x" stops at index 2 and gives true with an empty token that stays.
            return index != 0;
        } else {
            token += unit;
        }
    }
    // Without an unquoted '*' the whole source is the token and rest stays empty.
    return !source.empty();
}

void SplitCommandTokens(std::vector<std::u16string>& tokens, std::u16string_view source)
{
    tokens.clear();
    // Only the ends of the whole string are trimmed; blanks inside stay with their tokens.
    std::u16string remaining(trimEnds(source));
    std::u16string token;
    std::u16string rest;
    // Each pass takes one token and continues on the rest, for example "u*a.7z**b" gives "u",
    // "a.7z", a dropped empty token for "*b", then "b".
    while (!remaining.empty()) {
        if (SplitFirstCommandToken(token, remaining, rest))
            tokens.push_back(token);
        remaining.swap(rest);
    }
}

std::u16string BuildArchiveCommand(std::u16string_view command, std::u16string_view archivePath,
                                   const std::vector<std::u16string>& items)
{
    std::u16string text;
    appendPart(text, command);
    text += kSeparator;
    appendPart(text, archivePath);
    for (const std::u16string& item : items) {
        text += kSeparator;
        appendPart(text, item);
    }
    return text;
}
