/*
 * Turns the text rows of the output pane's lists into jump targets, builds find rows from
 * reference hits and writes a list as UTF-16LE bytes. ParseJumpRow picks a row form by its prefix
 * and hands the row to a parser. The parser locates marker substrings with find, cuts the number
 * and path with mid and right, and passes both to jumpTo. FormatFindRow writes the form that
 * ParseFindRow reads back, while JumpOfReferenceHit builds the jump from the hit itself.
 */
#include "shell/core/OutputRows.h"

#include "support/text/Utf8Codec.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

using Text = std::u16string_view;
using Pos = std::ptrdiff_t;

Pos find(Text text, Text what)
{
    // A missing substring gives -1 instead of npos, so the callers' position arithmetic stays
    // signed and any negative start or count is clamped by mid or right.
    const std::size_t at = text.find(what);
    return at == Text::npos ? -1 : static_cast<Pos>(at);
}

// Characters from start, count of them; both clamped to the text.
Text mid(Text text, Pos start, Pos count)
{
    const Pos size = static_cast<Pos>(text.size());
    start = std::clamp<Pos>(start, 0, size);
    count = std::clamp<Pos>(count, 0, size - start);
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count));
}

Text right(Text text, Pos count)
{
    const Pos size = static_cast<Pos>(text.size());
    count = std::clamp<Pos>(count, 0, size);
    // count is clamped to the size first, so size - count is never negative, and a count at or
    // above the size returns the whole text.
    return text.substr(static_cast<std::size_t>(size - count));
}

bool isSpace(char16_t unit)
{
    // Space plus tab, line feed, vertical tab, form feed and carriage return: the ASCII
    // white-space set of the C library.
    return unit == u' ' || (unit >= u'\t' && unit <= u'\r');
}

std::u16string trimmed(Text text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return std::u16string(text);
}

std::optional<JumpTarget> jumpTo(Text path, int32_t line)
{
    // The word starts empty and unselected; ParseFindRow fills it in afterwards.
    if (line == -1 || !EndsWithScriptSuffix(path))
        return std::nullopt;
    return JumpTarget{std::u16string(path), line, {}, false};
}

std::optional<JumpTarget> errorRow(Text text)
{
    const Pos c = find(text, u"行号:");
    const Pos d = find(text, u" 错误信息:");
    // Example: for ">错误:a.t 行号:12 错误信息:x", c is 8 and d is 13. The number is then the 2 characters
    // from 11 ("12"), and the path is the 3 characters from 4 ("a.t"), stopping before the space
    // ahead of the marker.
    const int32_t line = ReadDecimal(mid(text, c + 3, d - c - 3));
    return jumpTo(mid(text, 4, c - 5), line);
}

std::optional<JumpTarget> pauseRow(Text text)
{
    const Pos s = find(text, u"行");
    const Pos f = find(text, u"文件:");
    // Example: in "程序暂停在 12 行 \t文件:a.t" the first 行 is at 9, so the number text is " 12 " from
    // index 5, whose leading space ReadDecimal skips. The path is everything from f + 3 on, "a.t".
    const int32_t line = ReadDecimal(mid(text, 5, s - 5));
    return jumpTo(right(text, static_cast<Pos>(text.size()) - f - 3), line);
}

std::optional<JumpTarget> runnerOutputRow(Text text)
{
    const Pos i = find(text, u"行号:");
    const Pos f = find(text, u"文件:");
    // For "输出>>x行号:7文件:a.t" the number lies between the two markers ("7") and the path is all
    // after "文件:" ("a.t").
    const int32_t line = ReadDecimal(mid(text, i + 3, f - i - 3));
    return jumpTo(right(text, static_cast<Pos>(text.size()) - f - 3), line);
}

} // namespace

bool EndsWithScriptSuffix(std::u16string_view path)
{
    return path.size() >= 2 && path[path.size() - 2] == u'.'
           && (path.back() == u't' || path.back() == u'T');
}

int32_t ReadDecimal(std::u16string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && isSpace(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
        negative = text[at++] == u'-';
    // Accumulated as a magnitude in 64 bits and held at the first value
    // beyond the 32-bit range, so long digit runs cannot overflow.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
        magnitude = std::min<int64_t>(magnitude * 10 + (text[at] - u'0'), kLimit);
    const int64_t value = negative ? -magnitude : magnitude;
    // Holding the magnitude at 2^31 lets "-2147483648" come out as the 32-bit minimum, while a
    // positive run such as "99999999999" is clamped to the maximum.
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

std::optional<JumpTarget> ParseFindRow(std::u16string_view text)
{
    const Pos d = find(text, u"(");
    const Pos e = find(text, u")");
    const std::u16string number = trimmed(mid(text, d + 1, e - d - 1));
    // Dropping e + 4 characters skips ") --". Example: for "行号:( 12 ) -- foo -- a.t", d is 3 and e
    // is 8, the number is " 12 " and the rest is " foo -- a.t". Trimming then gives the word "foo"
    // and the path "a.t".
    const Text rest = right(text, static_cast<Pos>(text.size()) - e - 4);
    const Pos f = find(rest, u"--");
    // A row without "--" after its number names no file.
    if (f < 0)
        return std::nullopt;
    const std::u16string word = trimmed(mid(rest, 0, f));
    const std::u16string path = trimmed(right(rest, static_cast<Pos>(rest.size()) - f - 2));
    std::optional<JumpTarget> target = jumpTo(path, ReadDecimal(number));
    if (target) {
        target->word = word;
        target->selectWord = true;
    }
    return target;
}

std::optional<JumpTarget> ParseJumpRow(std::u16string_view text)
{
    if (text.starts_with(u">错误:"))
        return errorRow(text);
    if (text.starts_with(u"行号:"))
        return ParseFindRow(text);
    if (text.starts_with(u"程序暂停在"))
        return pauseRow(text);
    if (text.starts_with(u"输出>>"))
        return runnerOutputRow(text);
    return std::nullopt;
}

std::u16string FormatFindRow(const ReferenceHit& hit)
{
    char number[16];
    std::snprintf(number, sizeof number, "%d", hit.line + 1);
    std::u16string row = u"行号:( ";
    row += support::FromUtf8(number);
    row += u" ) -- ";
    // The hit's line comes with its line end; a row is one line of the list.
    std::string_view line = hit.lineText;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    row += support::FromUtf8(line);
    row += u" -- ";
    row += hit.path;
    return row;
}

std::optional<JumpTarget> JumpOfReferenceHit(const ReferenceHit& hit)
{
    if (!EndsWithScriptSuffix(hit.path))
        return std::nullopt;
    // Where the match's positions do not lie in its line any more, the
    // jump selects the text the row shows: the line's text without the
    // white space around it, nor the marks where a long line was cut (what
    // is left stands in the line as it is).
    std::string_view text = hit.lineText;
    if (text.starts_with(kLinePieceCutMark))
        text.remove_prefix(kLinePieceCutMark.size());
    if (text.ends_with(kLinePieceCutMark))
        text.remove_suffix(kLinePieceCutMark.size());
    return JumpTarget{hit.path, hit.line + 1, trimmed(support::FromUtf8(text)), true, hit.start, hit.end};
}

bool JumpMarkTable::Record(int32_t row)
{
    // A full table drops the row, which then stays unmarked. Record does not look for duplicates,
    // so a row recorded twice takes two slots.
    if (m_count >= kCapacity)
        return false;
    m_rows[m_count++] = row;
    return true;
}

bool JumpMarkTable::IsMarked(int32_t row) const
{
    // Only the first m_count slots are searched, so rows left in the array by Clear are not seen.
    return std::find(m_rows.begin(), m_rows.begin() + static_cast<Pos>(m_count), row)
           != m_rows.begin() + static_cast<Pos>(m_count);
}

std::string OutputListFileBytes(const std::vector<std::u16string>& rows)
{
    std::string bytes = "\xFF\xFE";
    const auto put = [&bytes](char16_t unit) {
        // Low byte first, then high: u'A' (0x41) becomes 41 00, and a surrogate pair is written
        // one unit at a time.
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    };
    for (const std::u16string& row : rows) {
        for (const char16_t unit : row)
            put(unit);
        // Every row, the last included, ends in CR LF; with no rows the bytes are the byte-order
        // mark alone.
        put(u'\r');
        put(u'\n');
    }
    return bytes;
}

std::u16string DefaultOutputFileName(std::u16string_view projectName)
{
    if (projectName.empty())
        return u"未命名.txt";
    return std::u16string(projectName) + u".txt";
}
