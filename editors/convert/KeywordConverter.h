#pragma once

// Converts a whole script source between the English and the Chinese form
// of the script language, line by line: statement keywords ("if" <->
// "如果"), block words ("end" <-> "结束"), the constants true, false and
// null, the array pair "array" <-> "数组", and the catalogue's functions by
// their position (the catalogue's first category holds the functions under
// their Chinese names, the second the same ones under their English names,
// group for group). Strings, "//" comments, numbers, "#" colours and every
// name found in no table stay as they are, and so does a name that only
// begins with a keyword ("endCount", "结束标记").
//
// A block word followed by anything but white space ("else x = 1") cannot
// be converted: that line and everything after it are copied unchanged.
// Line ends come out as "\r\n"; a final line without one gets none.
//
// A converter is a value over one snapshot of the catalogue's names: a
// catalogue replaced meanwhile (on any thread) changes no converter that
// is already made, and any number of conversions may run at once.
// Brackets nested deeper than kMaxConvertNesting are copied unchanged
// rather than converted, so no text can exhaust the stack. Nothing fails.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct ApiCategory;

enum class KeywordLanguage {
    ToChinese = 0, // the source is read as English
    ToEnglish = 1, // the source is read as Chinese
};

inline constexpr int kMaxConvertNesting = 200;

// The function names of the catalogue's first two categories, indexed by
// group and function, with a lookup of each name's first position.
class KeywordCatalogNames {
public:
    KeywordCatalogNames() = default;
    explicit KeywordCatalogNames(const std::vector<ApiCategory>& categories);

    // The name at the same place in the other category; nullptr when the
    // name is not in `from` or the other category has no such place.
    const std::u16string* Counterpart(std::u16string_view name, std::size_t from) const;

private:
    using Place = std::pair<std::size_t, std::size_t>;
    std::vector<std::vector<std::vector<std::u16string>>> m_names; // [category][group][function]
    std::vector<std::unordered_map<std::u16string, Place>> m_places;
};

class KeywordConverter {
public:
    explicit KeywordConverter(std::shared_ptr<const KeywordCatalogNames> names = {});

    std::u16string Convert(std::u16string_view text, KeywordLanguage direction) const;

    // The single-word lookups (exact comparison, letter case counting); a
    // word found in no row comes back unchanged.
    static std::u16string ConvertStatementKeyword(std::u16string_view word, KeywordLanguage direction);
    static std::u16string ConvertBlockWord(std::u16string_view word, KeywordLanguage direction);
    static std::u16string ConvertConstant(std::u16string_view word, KeywordLanguage direction);
    std::u16string ConvertCallName(std::u16string_view word, KeywordLanguage direction) const;

private:
    std::shared_ptr<const KeywordCatalogNames> m_names;
};
