#pragma once

// The pinyin readings of Chinese characters and the pinyin forms of a name
// that completion matches typed letters against: 中文 can be completed by
// typing zhongwen (its full-pinyin form) or zw / zhw (its initial-letter
// forms).
//
// The reading table is an ASCII text shipped beside the program (generated
// at build time from the Unicode Character Database by
// make_pinyin_table.py). Lines end in "\n"; lines beginning with "#" are
// comments; every other line holds a code point in hexadecimal and, for
// each reading, a tab and a toneless lower-case syllable with a tone digit
// ("zhong1"), "u:" standing for u with diaeresis and "e^" for e with
// circumflex.
//
// Reading a table never fails on its content: a line that does not start
// with a code point of a Chinese character is ignored, and a reading is
// any run of the letters a to z after the code point. Only a file that
// cannot be read is reported, and it leaves the table as it was.
//
// One table is loaded at start-up and only read afterwards; it may then be
// shared by every reader on any thread.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A name's pinyin forms: at most kMaxPinyinForms of each kind.
inline constexpr std::size_t kMaxPinyinForms = 16;

// Name of the table file in the program's data folder.
inline constexpr std::u16string_view kPinyinTableFileName = u"pinyin.txt";

// The two form lists of a name, as the symbol tables, the completion
// keywords and the catalogue keep them.
struct PinyinForms {
    std::vector<std::u16string> fullPinyin; // at most kMaxPinyinForms
    std::vector<std::u16string> initials;   // at most kMaxPinyinForms
};

class PinyinTable {
public:
    // Characters the table answers for: U+4E00 to U+9FA5.
    static constexpr char16_t kFirstCharacter = u'\u4E00';
    static constexpr char16_t kLastCharacter = u'\u9FA5';

    // Replaces the table with the one in the text.
    void LoadText(std::string_view text);
    // Replaces the table with the file's. False, table unchanged, when the
    // file cannot be read.
    bool LoadFile(std::u16string_view path);
    // Loads kPinyinTableFileName from the folder (the program's folder, or
    // the installed data folder). False, table unchanged, when it cannot
    // be read.
    bool LoadFromFolder(std::u16string_view folder);

    // True when no character has a reading.
    bool empty() const { return m_readingCount == 0; }

    // The distinct toneless syllables of a character, in table order;
    // empty for a character without readings or outside the table.
    const std::vector<std::string>& Readings(char16_t character) const;

    // Appends the character's alternatives to the two lists: for a Chinese
    // character each of its syllables not yet in the full list, and each
    // initial not yet in the initials list ("zh", "ch" and "sh" follow
    // their first letter, but only when that letter was new); for an ASCII
    // letter, digit or "_" the character itself to both. False, nothing
    // appended, for any other character, which can take no part in a name.
    bool PinyinInitials(std::vector<std::string>& fullPinyin, std::vector<std::string>& initials,
                        char16_t character) const;

    // Appends the name's pinyin forms to the two lists (they are not
    // emptied first): every combination of its characters' alternatives, in
    // order, at most kMaxPinyinForms of each. Characters that can take no
    // part in a name are skipped; a Chinese character without readings
    // drops the forms built before it. False only for an empty name.
    bool PinyinVariants(std::vector<std::string>& fullPinyin, std::vector<std::string>& initials,
                        std::u16string_view name) const;

    // True when one of the name's initial-letter forms, or failing those
    // one of its full-pinyin forms, starts with the prefix (letter case
    // counts). A name without forms does not match.
    bool MatchesPrefix(std::u16string_view name, std::u16string_view prefix) const;

    // The name's two form lists as wide texts, computed once when a name is
    // stored so that matching a typed prefix needs no table look-up.
    PinyinForms FormsOf(std::u16string_view name) const;

private:
    void AddLine(std::string_view line);

    // Indexed by character - kFirstCharacter.
    std::vector<std::vector<std::string>> m_readings;
    std::size_t m_readingCount = 0;
};

// True when one of the initial-letter forms, or failing those one of the
// full-pinyin forms, starts with the prefix (letter case counts).
bool FormsStartWith(const PinyinForms& forms, std::u16string_view prefix);
