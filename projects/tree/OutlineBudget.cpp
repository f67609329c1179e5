/*
 * Keeps each file's symbol count against one limit, and counts an outline's symbols by its
 * bar-ended entries.
 */
#include "projects/tree/OutlineBudget.h"

bool OutlineBudget::Admit(std::u16string_view path, std::size_t count)
{
    // Releasing first lets a file outlined again replace its count, and leaves it holding none
    // when refused.
    Release(path);
    // The subtraction cannot overflow since m_held never exceeds m_limit: limit 100, held 90
    // admits 10 but not 11.
    if (count > m_limit - m_held)
        return false;
    m_files.emplace(std::u16string(path), count);
    m_held += count;
    return true;
}

void OutlineBudget::Release(std::u16string_view path)
{
    const auto file = m_files.find(path);
    if (file == m_files.end())
        return;
    m_held -= file->second;
    m_files.erase(file);
}

void OutlineBudget::Clear()
{
    m_files.clear();
    m_held = 0;
}

std::size_t CountOutlineSymbols(std::u16string_view outline)
{
    std::size_t count = 0;
    bool entryHasText = false; // blanks around an export list are trimmed
    bool quoted = false;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const char16_t unit = outline[i];
        if (unit == u'|' && !quoted) {
            if (entryHasText)
                ++count;
            entryHasText = false;
            continue;
        }
        if (unit == u'\\')
            ++i; // the escaped character is taken as it is
        else if (unit == u'"')
            quoted = !quoted;
        if (unit != u' ' && unit != u'\t' && unit != u'\r' && unit != u'\n')
            entryHasText = true;
    }
    const bool separated = outline.find(u"####") != std::u16string_view::npos;
    // Only non-blank entries ended by an unquoted bar count, less the "####" one: "a|b|####|c|"
    // gives 3.
    return separated && count > 0 ? count - 1 : count;
}
