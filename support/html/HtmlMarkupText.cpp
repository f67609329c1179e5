/*
 * Text helpers for the HTML drawer's markup: the tip-text pre-pass that replaces entities and
 * turns line breaks and tabs into tags, the tag and table scanners the layout passes use to find
 * nested tables, the tag attribute splitter, and the number readers the style parsers share. The
 * functions hold no state of their own beyond the entity table, which is built once on first use
 * and shared by every caller.
 */
#include "support/html/HtmlMarkupText.h"

#include <algorithm>
#include <limits>

namespace html {

namespace {

// Shared end step of the number readers and MulDiv, so an out-of-range 64-bit result saturates
// instead of wrapping.
int32_t Clamp32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// 99 marks a non-digit, so it fails every "< base" check whether the base is 8, 10 or 16.
int DigitValue(char16_t unit)
{
    if (unit >= u'0' && unit <= u'9')
        return unit - u'0';
    if (unit >= u'a' && unit <= u'f')
        return unit - u'a' + 10;
    if (unit >= u'A' && unit <= u'F')
        return unit - u'A' + 10;
    return 99;
}

void ReplaceAll(std::u16string& text, std::u16string_view from, std::u16string_view to)
{
    std::u16string result;
    std::size_t start = 0;
    for (std::size_t found; (found = text.find(from, start)) != std::u16string::npos; start = found + from.size()) {
        result.append(text, start, found - start);
        result.append(to);
    }
    // start stays 0 only when nothing matched, so the text is left untouched without being
    // rebuilt.
    if (start == 0)
        return;
    result.append(text, start);
    text.swap(result);
}

} // namespace

const std::vector<std::pair<std::u16string_view, std::u16string_view>>& Entities()
{
    // The names are matched with exact case; the two-unit replacement of "&lt;" is a "<" that
    // FindTag never takes for the start of a tag.
    static const std::vector<std::pair<std::u16string_view, std::u16string_view>> entities = {
        {u"&amp;", u"&"},     {u"&bull;", u"\u2022"}, {u"&copy;", u"\u00A9"}, {u"&euro;", u"\u20AC"},
        {u"&gt;", u">"},      {u"&iquest;", u"\u00BF"}, {u"&lt;", u"<<"},     {u"&nbsp;", u" "},
        {u"&para;", u"\u00B6"}, {u"&pound;", u"\u00A3"}, {u"&quot;", u"\""},  {u"&reg;", u"\u00AE"},
        {u"&trade;", u"\u2122"},
    };
    return entities;
}

std::u16string PrepareTipText(std::u16string_view text, bool lineBreaks)
{
    std::u16string prepared(text);
    // Each entity is replaced across the whole text in list order, so text produced by one
    // replacement is seen by the entities after it.
    for (const auto& [entity, replacement] : Entities())
        ReplaceAll(prepared, entity, replacement);
    std::u16string result;
    result.reserve(prepared.size());
    // Carriage returns are dropped in both modes; without lineBreaks newlines and tabs vanish
    // rather than becoming blanks.
    for (char16_t unit : prepared) {
        if (unit == u'\r')
            continue;
        if (unit == u'\n' || unit == u'\t') {
            if (lineBreaks)
                result += unit == u'\n' ? u"<br>" : u"<t>";
            continue;
        }
        result += unit;
    }
    return result;
}

std::size_t FindTag(std::u16string_view text, std::u16string_view name, std::size_t from)
{
    std::u16string pattern = u"<";
    pattern += name;
    for (std::size_t found = text.find(pattern, from); found != std::u16string_view::npos;
         found = text.find(pattern, found + 1)) {
        // A "<" right after another "<" is escaped text, so "<<table" is skipped; the name is
        // matched as a prefix, so "<tablex" also counts.
        if (found == 0 || text[found - 1] != u'<')
            return found;
    }
    return std::u16string_view::npos;
}

// The first "<table" at start raises the depth to 1. For "<table><table></table></table>" the
// depth goes 1, 2, then 1 at the close at 14, then 0 at the close at 22, which is returned.
std::size_t FindTableEnd(std::u16string_view text, std::size_t start)
{
    int depth = 0;
    std::size_t position = start;
    for (;;) {
        const std::size_t open = FindTag(text, u"table", position);
        const std::size_t close = FindTag(text, u"/table", position);
        if (close == std::u16string_view::npos)
            return text.size();
        if (open != std::u16string_view::npos && open < close) {
            ++depth;
            position = open + 1;
            continue;
        }
        --depth;
        if (depth <= 0)
            return close;
        position = close + 1;
    }
}

Attributes ParseAttributes(std::u16string_view text)
{
    Attributes attributes;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        const std::size_t nameStart = i;
        // A name ends only at a blank or "=", so quotes before the "=" stay part of the name.
        while (i < text.size() && !IsBlank(text[i]) && text[i] != u'=')
            ++i;
        std::u16string name(text.substr(nameStart, i - nameStart));
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        std::u16string value;
        if (i < text.size() && text[i] == u'=') {
            ++i;
            while (i < text.size() && IsBlank(text[i]))
                ++i;
            if (i < text.size() && (text[i] == u'"' || text[i] == u'\'')) {
                const char16_t quote = text[i++];
                // An unclosed quote makes the value run to the end of the text.
                const std::size_t end = std::min(text.find(quote, i), text.size());
                value = std::u16string(text.substr(i, end - i));
                i = end < text.size() ? end + 1 : end;
            } else {
                const std::size_t valueStart = i;
                while (i < text.size() && !IsBlank(text[i]))
                    ++i;
                value = std::u16string(text.substr(valueStart, i - valueStart));
            }
        }
        // Pairs are kept in text order with duplicates; a value after an empty name, as in "=x",
        // is read and dropped.
        if (!name.empty())
            attributes.emplace_back(std::move(name), std::move(value));
        else if (i == nameStart)
            ++i; // a stray "=" or quote: step over it
    }
    return attributes;
}

int32_t LeadingInteger(std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - u'0'), int64_t{1} << 32);
    return Clamp32(negative ? -value : value);
}

uint32_t ParseUnsigned(std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    int base = 10;
    // "0x" counts only with a hex digit after it, so "0x" alone is read in base 8 and yields 0;
    // "09" also yields 0, since 9 is not an octal digit.
    if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X') &&
        i + 2 < text.size() && DigitValue(text[i + 2]) < 16) {
        base = 16;
        i += 2;
    } else if (i < text.size() && text[i] == u'0') {
        base = 8;
    }
    uint64_t value = 0;
    for (; i < text.size() && DigitValue(text[i]) < base; ++i)
        value = std::min<uint64_t>(value * base + DigitValue(text[i]), 0xFFFFFFFFu);
    return static_cast<uint32_t>(value);
}

std::u16string ToLowerAscii(std::u16string_view text)
{
    std::u16string result(text);
    for (char16_t& unit : result)
        if (unit >= u'A' && unit <= u'Z')
            unit = static_cast<char16_t>(unit + 32);
    return result;
}

std::u16string ToUpperAscii(std::u16string_view text)
{
    std::u16string result(text);
    for (char16_t& unit : result)
        if (unit >= u'a' && unit <= u'z')
            unit = static_cast<char16_t>(unit - 32);
    return result;
}

bool IsBlank(char16_t unit)
{
    return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n';
}

std::u16string_view TrimBlanks(std::u16string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

int MulDiv(int value, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    const int64_t product = int64_t{value} * numerator;
    int64_t quotient = product / denominator;
    const int64_t remainder = product % denominator;
    // Round half away from zero.
    if (2 * (remainder < 0 ? -remainder : remainder) >= (denominator < 0 ? -int64_t{denominator} : denominator))
        quotient += ((product < 0) != (denominator < 0)) ? -1 : 1;
    return Clamp32(quotient);
}

} // namespace html
