/*
 * Builds a table of line starts over a string once, then answers line queries from it; LineStart
 * and LineEnd clamp out-of-range lines, and LineText is the range between them.
 */
#include "editors/script/TextLines.h"

#include <algorithm>

StringTextLines::StringTextLines(std::string text) : m_text(std::move(text))
{
    m_lineStarts.push_back(0);
    for (std::size_t i = 0; i < m_text.size(); ++i) {
        // A CR followed by LF is one break: "a\r\nb" gives starts {0,3}. A text ending in a break
        // gets an empty last line.
        if (m_text[i] == '\r' && i + 1 < m_text.size() && m_text[i + 1] == '\n')
            ++i;
        if (m_text[i] == '\r' || m_text[i] == '\n')
            m_lineStarts.push_back(static_cast<int64_t>(i + 1));
    }
}

int64_t StringTextLines::LineFromPosition(int64_t position) const
{
    const auto after = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), position);
    return std::max<int64_t>(0, (after - m_lineStarts.begin()) - 1);
}

int64_t StringTextLines::LineStart(int64_t line) const
{
    if (line < 0)
        return 0;
    if (line >= LineCount())
        return static_cast<int64_t>(m_text.size());
    return m_lineStarts[static_cast<std::size_t>(line)];
}

int64_t StringTextLines::LineEnd(int64_t line) const
{
    int64_t end = line + 1 < LineCount() ? m_lineStarts[static_cast<std::size_t>(line + 1)] : LineStart(line + 1);
    if (line + 1 >= LineCount())
        end = static_cast<int64_t>(m_text.size());
    while (end > LineStart(line) && (m_text[static_cast<std::size_t>(end - 1)] == '\n' ||
                                     m_text[static_cast<std::size_t>(end - 1)] == '\r'))
        --end;
    return end;
}

std::string StringTextLines::LineText(int64_t line) const
{
    const int64_t start = LineStart(line);
    return m_text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(LineEnd(line) - start));
}
