#pragma once

// The script language's highlighting and folding, as plain functions over
// UTF-8 text, so that the editor view only hands ranges of its text over
// and copies the results back.
//
// Promises:
// - StyleLine gives one style byte per byte of the line: "//" to the line
//   end is a comment; a double-quoted string runs to its closing quote or
//   the line end (a backslash escapes the byte after it); numbers start
//   with a digit; words (ASCII letters, digits, "_" and every byte of 0x80
//   and above, so Chinese words are words) take the style of the first
//   keyword set that holds them: set 0 keywords, set 1 catalogue names,
//   set 2 the highlighted word; other words are identifiers; ASCII
//   punctuation is an operator. No state passes from one line to the next.
// - Fold levels: a line that starts (after blanks and tabs) with a block
//   keyword (function/功能, tllexport/导出功能, if/如果, select/选择,
//   while/循环, for/遍历, foreach/数组遍历) followed by a blank, a tab,
//   "(" where the statement allows it, or the line end, opens a level and
//   is a fold header; a line that starts with end/结束 followed by a blank,
//   a tab, "//" or the line end closes one (never below the base level)
//   and stays inside the fold it closes. Blank lines carry the white flag.
//   Each stored level also holds the level of the next line in its upper
//   16 bits, as the editing component's own lexers store it.
// - Lex works on whole lines of a range that starts at a line start; the
//   first line's level comes from the line before it (NextLevelAfter).
// Nothing here raises errors: every byte sequence is styled.

#include "editors/lexer/ScriptKeywords.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace ScriptStyle {
inline constexpr uint8_t Default = 0;
inline constexpr uint8_t Comment = 1;
// Reserved for a second comment form; the language has only "//".
inline constexpr uint8_t CommentBlock = 2;
inline constexpr uint8_t Number = 3;
inline constexpr uint8_t CatalogueName = 4;
inline constexpr uint8_t Keyword = 5;
inline constexpr uint8_t HighlightedWord = 6;
inline constexpr uint8_t String = 7;
inline constexpr uint8_t Operator = 8;
inline constexpr uint8_t Identifier = 11;
} // namespace ScriptStyle

// The editing component's fold level encoding.
inline constexpr int kFoldLevelBase = 0x400;
inline constexpr int kFoldLevelWhiteFlag = 0x1000;
inline constexpr int kFoldLevelHeaderFlag = 0x2000;
inline constexpr int kFoldLevelNumberMask = 0x0FFF;

// The level the line after a line with this stored level starts at.
int NextLevelAfter(int storedLevel);

// What a line does to the fold levels, judged from its first statement.
enum class FoldEffect { None, Opens, Closes, Blank };
FoldEffect FoldEffectOf(std::string_view line);

// The stored level of a line that starts at `levelStart`.
int FoldLevelOf(std::string_view line, int levelStart);

class ScriptLexer {
public:
    explicit ScriptLexer(const ScriptKeywords& keywords) : m_keywords(keywords) {}

    // `styles` receives line.size() bytes.
    void StyleLine(std::string_view line, uint8_t* styles) const;

    struct Result {
        std::vector<uint8_t> styles; // one per byte of the range
        std::vector<int> levels;     // one per line of the range
    };
    // Styles and folds `text`, a run of whole lines starting at a line start
    // (the last may lack its line end); the first line starts at
    // `firstLevelStart`. Lines end at CR LF, CR or LF, as in the editor.
    void Lex(std::string_view text, int firstLevelStart, Result& result) const;

private:
    uint8_t WordStyle(std::string_view word) const;

    const ScriptKeywords& m_keywords;
};
