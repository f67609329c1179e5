/*
 * Holds a profile file as a list of decoded text lines and answers reads and edits by scanning
 * them. FromBytes picks the encoding from the byte-order mark, decodes the body, checks that
 * re-encoding gives back the same bytes, and splits the text into lines. ToBytes does the reverse.
 * FindSection and FindKey find line indexes by case-insensitive name; Read, Write and RemoveKey
 * then work on just that line. Writes go through IsWritableName, so every name stays on one line
 * and reads back as the same section or key.
 */
#include "platform/profile/ProfileDocument.h"

#include "support/text/CodePageConverter.h"
#include "support/text/Utf8Codec.h"
#include "support/text/AsciiCase.h"

namespace platform {

namespace {

bool isBlank(char16_t unit)
{
    // Only space and tab count as blanks; other whitespace stays part of a name or value.
    return unit == u' ' || unit == u'\t';
}

// Takes and returns a view, so the result points into the caller's text and must not outlive it.
std::u16string_view trimBlanks(std::u16string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

using support::equalsIgnoringCase;

// The name of a "[section]" line; a missing "]" takes the rest of the line.
std::optional<std::u16string_view> sectionNameOf(std::u16string_view line)
{
    line = trimBlanks(line);
    // A line whose first non-blank is not "[" is no section line, whatever else it holds.
    if (line.empty() || line.front() != u'[')
        return std::nullopt;
    line.remove_prefix(1);
    const std::size_t close = line.find(u']');
    // "[ Main ] tail" gives "Main"; "[Main" gives "Main"; "[]" gives an empty name, which still
    // counts as a section line.
    if (close != std::u16string_view::npos)
        line = line.substr(0, close);
    return trimBlanks(line);
}

struct KeyLine {
    std::u16string_view key;
    std::u16string_view value;
};

// A key line of a section: "key=value", or a bare word that counts as a key
// without value. Comment lines (";") and blank lines are not keys.
std::optional<KeyLine> keyLineOf(std::u16string_view line)
{
    const std::u16string_view trimmed = trimBlanks(line);
    // A "[" line is never a key, so section lines and key lines never overlap when a section's
    // lines are scanned.
    if (trimmed.empty() || trimmed.front() == u';' || trimmed.front() == u'[')
        return std::nullopt;
    const std::size_t equals = trimmed.find(u'=');
    // "flag" gives key "flag" and an empty value; Read then returns an empty string for it.
    if (equals == std::u16string_view::npos)
        return KeyLine{trimmed, {}};
    const std::u16string_view key = trimBlanks(trimmed.substr(0, equals));
    // "=x" has an empty key and is skipped like a comment.
    if (key.empty())
        return std::nullopt;
    return KeyLine{key, trimBlanks(trimmed.substr(equals + 1))};
}

std::u16string unquote(std::u16string_view value)
{
    // Quotes must match and enclose at least two characters: "\"a\"" gives a, "'a\"" and a lone
    // quote stay as they are.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::u16string(value);
}

bool holdsLineBreak(std::u16string_view text)
{
    // Both CR and LF count, so a value holding either cannot be written as one line.
    return text.find_first_of(u"\r\n") != std::u16string_view::npos;
}

std::vector<std::u16string> splitLines(std::u16string_view text)
{
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    // A break at the very end adds no empty last line, and empty text gives no lines at all.
    while (start < text.size()) {
        const std::size_t stop = text.find_first_of(u"\r\n", start);
        if (stop == std::u16string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, stop - start));
        start = stop + 1;
        // CR LF is one break, but LF CR is two: "a\n\rb" gives "a", "", "b".
        if (text[stop] == u'\r' && start < text.size() && text[start] == u'\n')
            ++start;
    }
    return lines;
}

std::u16string decodeUtf16(std::string_view bytes, bool littleEndian)
{
    std::u16string text;
    text.reserve(bytes.size() / 2);
    // Reads whole pairs only; a trailing odd byte is dropped, so "a 5-byte body" gives two units
    // and fails the re-encode check in FromBytes.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        // Surrogate units are passed through one by one and not checked for pairing.
        text.push_back(static_cast<char16_t>(littleEndian ? first | (second << 8) : (first << 8) | second));
    }
    return text;
}

void appendUtf16(std::string& out, std::u16string_view text, bool littleEndian)
{
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        out.push_back(littleEndian ? low : high);
        out.push_back(littleEndian ? high : low);
    }
}

// The text in the encoding, without byte-order mark; nothing when the ANSI
// code page has no converter.
std::optional<std::string> encodeText(std::u16string_view text, ProfileEncoding encoding)
{
    std::string bytes;
    switch (encoding) {
    case ProfileEncoding::Utf16LE:
        appendUtf16(bytes, text, true);
        break;
    case ProfileEncoding::Utf16BE:
        appendUtf16(bytes, text, false);
        break;
    case ProfileEncoding::Utf8:
        support::AppendUtf8(bytes, text);
        break;
    case ProfileEncoding::Ansi:
        // The converter is built on each call; a code page it cannot handle, or text it cannot
        // encode, yields nullopt.
        if (!support::CodePageConverter(support::kAnsiCodePage).Encode(text, bytes))
            return std::nullopt;
        break;
    }
    return bytes;
}

std::string_view byteOrderMark(ProfileEncoding encoding)
{
    switch (encoding) {
    case ProfileEncoding::Utf16LE: return "\xFF\xFE";
    case ProfileEncoding::Utf16BE: return "\xFE\xFF";
    case ProfileEncoding::Utf8: return "\xEF\xBB\xBF";
    case ProfileEncoding::Ansi: break;
    }
    return {};
}

} // namespace

ProfileDocument ProfileDocument::FromBytes(std::string_view bytes)
{
    ProfileDocument document;
    // The bytes are tried against each mark in turn; any other start, an empty file included, is
    // taken as Ansi.
    if (bytes.starts_with(byteOrderMark(ProfileEncoding::Utf16LE)))
        document.m_encoding = ProfileEncoding::Utf16LE;
    else if (bytes.starts_with(byteOrderMark(ProfileEncoding::Utf16BE)))
        document.m_encoding = ProfileEncoding::Utf16BE;
    else if (bytes.starts_with(byteOrderMark(ProfileEncoding::Utf8)))
        document.m_encoding = ProfileEncoding::Utf8;
    else
        document.m_encoding = ProfileEncoding::Ansi;
    // Ansi has an empty mark, so its body is the whole input.
    const std::string_view body = bytes.substr(byteOrderMark(document.m_encoding).size());

    std::u16string text;
    bool decoded = true;
    switch (document.m_encoding) {
    case ProfileEncoding::Utf16LE:
    case ProfileEncoding::Utf16BE:
        text = decodeUtf16(body, document.m_encoding == ProfileEncoding::Utf16LE);
        break;
    case ProfileEncoding::Utf8:
        text = support::FromUtf8(body);
        break;
    case ProfileEncoding::Ansi:
        decoded = support::CodePageConverter(support::kAnsiCodePage).Decode(body, text);
        break;
    }
    // Every decoder reads what it does not accept as U+FFFD or drops it;
    // encoding the text again shows whether anything was.
    document.m_rewritable = decoded && encodeText(text, document.m_encoding) == body;
    // The original line breaks are not kept; ToBytes ends every line with CR LF, so a LF-only file
    // changes on its first rewrite.
    document.m_lines = splitLines(text);
    return document;
}

std::string ProfileDocument::ToBytes() const
{
    std::u16string text;
    for (const std::u16string& line : m_lines) {
        // The last line also gets CR LF, so a file without a final break gains one.
        text += line;
        text += u"\r\n";
    }
    std::string bytes(byteOrderMark(m_encoding));
    bytes += encodeText(text, m_encoding).value_or(std::string());
    return bytes;
}

std::optional<ProfileDocument::SectionRange> ProfileDocument::FindSection(std::u16string_view section) const
{
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const auto name = sectionNameOf(m_lines[i]);
        // The first matching header wins; later sections of the same name are never found, read or
        // edited.
        if (!name || !equalsIgnoringCase(*name, trimBlanks(section)))
            continue;
        std::size_t end = i + 1;
        // The section runs up to the next line that parses as a header, so a line such as "[x"
        // also ends it.
        while (end < m_lines.size() && !sectionNameOf(m_lines[end]))
            ++end;
        return SectionRange{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> ProfileDocument::FindKey(const SectionRange& range, std::u16string_view key) const
{
    // Starts after the header and stops before end, so a key outside the section is never matched.
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        const auto entry = keyLineOf(m_lines[i]);
        if (entry && equalsIgnoringCase(entry->key, trimBlanks(key)))
            return i;
    }
    return std::nullopt;
}

std::optional<std::u16string> ProfileDocument::Read(std::u16string_view section, std::u16string_view key) const
{
    const auto range = FindSection(section);
    if (!range)
        return std::nullopt;
    const auto line = FindKey(*range, key);
    if (!line)
        return std::nullopt;
    // FindKey only returns lines that keyLineOf accepted, so the dereference cannot be empty here.
    return unquote(keyLineOf(m_lines[*line])->value);
}

bool ProfileDocument::HasSection(std::u16string_view section) const
{
    return FindSection(section).has_value();
}

std::vector<std::u16string> ProfileDocument::Keys(std::u16string_view section) const
{
    std::vector<std::u16string> keys;
    const auto range = FindSection(section);
    if (!range)
        return keys;
    for (std::size_t i = range->header + 1; i < range->end; ++i) {
        const auto entry = keyLineOf(m_lines[i]);
        if (!entry)
            continue;
        bool seen = false;
        for (const std::u16string& known : keys)
            seen = seen || equalsIgnoringCase(known, entry->key);
        if (!seen)
            keys.emplace_back(entry->key);
    }
    return keys;
}

bool ProfileDocument::IsWritableName(std::u16string_view name, char16_t forbidden)
{
    const std::u16string_view trimmed = trimBlanks(name);
    // The forbidden character and line breaks are looked for in the untrimmed name, but the ";"
    // and "[" tests use the trimmed one, matching what keyLineOf and sectionNameOf will see when
    // the line is read back.
    return !trimmed.empty() && !holdsLineBreak(name) && name.find(forbidden) == std::u16string_view::npos
        && trimmed.front() != u';' && trimmed.front() != u'[';
}

bool ProfileDocument::Write(std::u16string_view section, std::u16string_view key, std::u16string_view value)
{
    // The value is checked only for line breaks; leading blanks or quotes in it are written but
    // are trimmed or stripped again by Read.
    if (!IsWritableName(section, u']') || !IsWritableName(key, u'=') || holdsLineBreak(value))
        return false;
    const std::u16string keyName(trimBlanks(key));
    const auto range = FindSection(section);
    if (!range) {
        // A new section goes at the very end with no blank line before it.
        m_lines.push_back(u"[" + std::u16string(trimBlanks(section)) + u"]");
        m_lines.push_back(keyName + u"=" + std::u16string(value));
        return true;
    }
    if (const auto line = FindKey(*range, key)) {
        // Keep the spelling the file already uses for the key.
        m_lines[*line] = std::u16string(keyLineOf(m_lines[*line])->key) + u"=" + std::u16string(value);
        return true;
    }
    // After the section's last non-blank line, so a blank line that
    // separates it from the next section stays in place.
    std::size_t insertAt = range->end;
    // With header 3, "a=1" at 4, a blank at 5 and the next header at 6, insertAt moves from 6 to 5
    // and stops, so the key lands after "a=1"; an empty section with end 4 keeps insertAt 4.
    while (insertAt > range->header + 1 && trimBlanks(m_lines[insertAt - 1]).empty())
        --insertAt;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAt), keyName + u"=" + std::u16string(value));
    return true;
}

bool ProfileDocument::RemoveKey(std::u16string_view section, std::u16string_view key)
{
    const auto range = FindSection(section);
    if (!range)
        return false;
    const auto line = FindKey(*range, key);
    if (!line)
        return false;
    // Only the first matching line goes; a duplicate later in the section is then found by the
    // next call.
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*line));
    return true;
}

bool ProfileDocument::EnsureSection(std::u16string_view section)
{
    if (!IsWritableName(section, u']'))
        return false;
    // Returns true both when the section was added and when it was already there, so callers
    // cannot tell from the result whether anything changed.
    if (!FindSection(section))
        m_lines.push_back(u"[" + std::u16string(trimBlanks(section)) + u"]");
    return true;
}

} // namespace platform
