#pragma once

// The three word lists the script lexer looks words up in: set 0 the
// script language's keywords (English and Chinese), set 1 the function
// names of the catalogue, set 2 the word under the caret that the view
// highlights. Each is given as one UTF-8 text of words separated by
// blanks (as the editor's keyword sets are written); lookups compare bytes
// exactly, so letter case counts.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>

class ScriptKeywords {
public:
    static constexpr std::size_t kSetCount = 3;

    // Replaces set `index` (0 to 2) with the words of `blankSeparated`;
    // an index out of range changes nothing and gives false.
    bool SetWords(std::size_t index, std::string_view blankSeparated);
    bool Contains(std::size_t index, std::string_view word) const;
    bool IsEmpty(std::size_t index) const;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::array<std::unordered_set<std::string, Hash, std::equal_to<>>, kSetCount> m_sets;
};
