/*
 * Parses blank-separated word texts into three sets and answers membership and emptiness by index;
 * an index of kSetCount or more acts as an empty set holding no word.
 */
#include "editors/lexer/ScriptKeywords.h"

namespace {

bool isSeparator(char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
}

} // namespace

// The set is cleared first, so an empty or all-blank text leaves it empty; runs of spaces, tabs,
// CR and LF separate words, and a repeated word is stored once.
bool ScriptKeywords::SetWords(std::size_t index, std::string_view blankSeparated)
{
    if (index >= kSetCount)
        return false;
    auto& words = m_sets[index];
    words.clear();
    std::size_t position = 0;
    while (position < blankSeparated.size()) {
        while (position < blankSeparated.size() && isSeparator(blankSeparated[position]))
            ++position;
        const std::size_t start = position;
        while (position < blankSeparated.size() && !isSeparator(blankSeparated[position]))
            ++position;
        if (position > start)
            words.emplace(blankSeparated.substr(start, position - start));
    }
    return true;
}

bool ScriptKeywords::Contains(std::size_t index, std::string_view word) const
{
    return index < kSetCount && m_sets[index].find(word) != m_sets[index].end();
}

bool ScriptKeywords::IsEmpty(std::size_t index) const
{
    return index >= kSetCount || m_sets[index].empty();
}
