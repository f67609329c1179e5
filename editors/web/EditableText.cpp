/*
 * Keeps a string and a sorted table of the byte offsets where each line begins, and answers every
 * line question from that table. Each Insert or Delete rebuilds the whole table, so it matches the
 * string again once the edit returns.
 */
#include "editors/web/EditableText.h"

#include <algorithm>

PlainEditableText::PlainEditableText(std::string text) : m_text(std::move(text))
{
    IndexLines();
}

void PlainEditableText::IndexLines()
{
    m_lineStarts.assign(1, 0);
    for (std::size_t i = 0; i < m_text.size(); ++i) {
        // In a CR LF pair only the LF records the next line's start, so the pair ends a single
        // line.
        if (m_text[i] == '\r' && i + 1 < m_text.size() && m_text[i + 1] == '\n')
            continue;
        if (m_text[i] == '\n' || m_text[i] == '\r')
            m_lineStarts.push_back(static_cast<int64_t>(i + 1));
    }
}

int64_t PlainEditableText::LineFromPosition(int64_t position) const
{
    const auto after = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), position);
    return std::max<int64_t>(0, (after - m_lineStarts.begin()) - 1);
}

int64_t PlainEditableText::LineStart(int64_t line) const
{
    if (line < 0)
        return 0;
    if (line >= static_cast<int64_t>(m_lineStarts.size()))
        return Length();
    return m_lineStarts[static_cast<std::size_t>(line)];
}

int64_t PlainEditableText::LineEnd(int64_t line) const
{
    if (line < 0)
        return 0;
    if (line + 1 >= static_cast<int64_t>(m_lineStarts.size()))
        return Length();
    // The byte before the next line's start is this line's terminator. For "a\r\nb" that is the LF
    // at 2, and the CR before it moves the end to 1.
    int64_t end = m_lineStarts[static_cast<std::size_t>(line + 1)] - 1;
    if (end > 0 && m_text[static_cast<std::size_t>(end)] == '\n' && m_text[static_cast<std::size_t>(end - 1)] == '\r')
        --end;
    return end;
}

std::string PlainEditableText::Range(int64_t start, int64_t end) const
{
    start = std::clamp<int64_t>(start, 0, Length());
    end = std::clamp<int64_t>(end, start, Length());
    return m_text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

void PlainEditableText::Insert(int64_t position, std::string_view text)
{
    m_text.insert(static_cast<std::size_t>(std::clamp<int64_t>(position, 0, Length())), text);
    IndexLines();
}

void PlainEditableText::Delete(int64_t position, int64_t length)
{
    position = std::clamp<int64_t>(position, 0, Length());
    length = std::clamp<int64_t>(length, 0, Length() - position);
    m_text.erase(static_cast<std::size_t>(position), static_cast<std::size_t>(length));
    IndexLines();
}
