// The script lexer as a function over text: the style of every byte, for
// both keyword languages, strings, comments and numbers, and the fold
// levels of block statements, also when the text is lexed again from the
// line of an edit.

#include "editors/lexer/ScriptLexer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A piece of the text and the style every byte of it must have.
using Span = std::pair<std::string, uint8_t>;

constexpr uint8_t D = ScriptStyle::Default;
constexpr uint8_t C = ScriptStyle::Comment;
constexpr uint8_t N = ScriptStyle::Number;
constexpr uint8_t A = ScriptStyle::CatalogueName;
constexpr uint8_t K = ScriptStyle::Keyword;
constexpr uint8_t H = ScriptStyle::HighlightedWord;
constexpr uint8_t S = ScriptStyle::String;
constexpr uint8_t O = ScriptStyle::Operator;
constexpr uint8_t I = ScriptStyle::Identifier;

struct StyleCase {
    const char* name;
    std::vector<Span> spans;
};

class ScriptLexerTest : public ::testing::Test {
protected:
    ScriptLexerTest()
    {
        // As the view sets them: the keyword list, catalogue names, the
        // word under the caret.
        m_keywords.SetWords(0, "var if end function else 变量 如果 结束 功能 否则 ");
        m_keywords.SetWords(1, "消息框 文本长度 ");
        m_keywords.SetWords(2, "total");
    }

    std::vector<uint8_t> Styles(const std::string& text) const
    {
        ScriptLexer::Result result;
        ScriptLexer(m_keywords).Lex(text, kFoldLevelBase, result);
        return result.styles;
    }

    std::vector<int> Levels(const std::string& text) const
    {
        ScriptLexer::Result result;
        ScriptLexer(m_keywords).Lex(text, kFoldLevelBase, result);
        return result.levels;
    }

    ScriptKeywords m_keywords;
};

TEST_F(ScriptLexerTest, EveryByteGetsTheStyleOfItsToken)
{
    const StyleCase cases[] = {
        {"english statement", {{"var", K}, {" ", D}, {"x", I}, {" ", D}, {"=", O}, {" ", D}, {"12", N}}},
        {"chinese statement", {{"变量", K}, {" ", D}, {"数量", I}, {"=", O}, {"3.5", N}}},
        {"catalogue call", {{"消息框", A}, {"(", O}, {"\"你好\"", S}, {")", O}}},
        {"comment to line end", {{"x", I}, {" ", D}, {"// if \"not a string\"", C}}},
        {"slashes inside a string", {{"\"http://a\"", S}, {" ", D}, {"// c", C}}},
        {"escaped quote stays in the string", {{"\"a\\\"b\"", S}, {"+", O}, {"y", I}}},
        {"string left open ends at the line", {{"\"open", S}, {"\n", D}, {"end", K}}},
        {"keyword prefix is an identifier", {{"endValue", I}, {" ", D}, {"format", I}}},
        {"letter case counts", {{"If", I}, {" ", D}, {"IF", I}}},
        {"highlighted word", {{"total", H}, {"+", O}, {"totals", I}}},
        {"digits inside a word", {{"x1", I}, {"=", O}, {"0x1F", N}}},
        {"chinese keyword glued to a name is a name", {{"如果x", I}}},
        {"tabs and carriage returns", {{"\t", D}, {"if", K}, {"(", O}, {"a", I}, {")", O}, {"\r\n", D}}},
    };
    for (const StyleCase& test : cases) {
        std::string text;
        for (const auto& [piece, style] : test.spans)
            text += piece;
        const std::vector<uint8_t> styles = Styles(text);
        ASSERT_EQ(styles.size(), text.size()) << test.name;
        std::size_t offset = 0;
        for (const auto& [piece, style] : test.spans) {
            for (std::size_t i = 0; i < piece.size(); ++i)
                EXPECT_EQ(styles[offset + i], style) << test.name << ": byte " << i << " of \"" << piece << "\"";
            offset += piece.size();
        }
    }
}

TEST_F(ScriptLexerTest, ChangedKeywordSetsChangeTheStyleOfTheWord)
{
    EXPECT_EQ(Styles("count")[0], I);
    m_keywords.SetWords(2, "count");
    EXPECT_EQ(Styles("count")[0], H);
    m_keywords.SetWords(1, "count");
    EXPECT_EQ(Styles("count")[0], A);
}

struct FoldCase {
    const char* name;
    std::string text;
    // Per line: level number relative to the base, header flag, white flag.
    std::vector<std::tuple<int, bool, bool>> lines;
};

TEST_F(ScriptLexerTest, BlockStatementsOpenAndCloseFolds)
{
    const FoldCase cases[] = {
        {"function with an if",
         "function f()\n  if (a)\n    b()\n  end\nend\nx\n",
         {{0, true, false}, {1, true, false}, {2, false, false}, {2, false, false}, {1, false, false}, {0, false, false}}},
        {"chinese blocks and a blank line",
         "功能 主()\n\n  如果(a)\n  结束\n结束\n",
         {{0, true, false}, {1, false, true}, {1, true, false}, {2, false, false}, {1, false, false}}},
        {"loops", "while(x)\nfor i\nforeach(a)\nend\nend\nend\n",
         {{0, true, false}, {1, true, false}, {2, true, false}, {3, false, false}, {2, false, false}, {1, false, false}}},
        {"end with a comment, end at the text's end", "select(a)\ncase 1\nend// done\nif a\nend",
         {{0, true, false}, {1, false, false}, {1, false, false}, {0, true, false}, {1, false, false}}},
        {"more ends than blocks stay at the base", "end\nend\nx\n",
         {{0, false, false}, {0, false, false}, {0, false, false}}},
        {"keywords that are no statement", "ifx = 1\nending()\nfunctions\n",
         {{0, false, false}, {0, false, false}, {0, false, false}}},
        {"else opens nothing", "if a\nelse\nend\n", {{0, true, false}, {1, false, false}, {1, false, false}}},
    };
    for (const FoldCase& test : cases) {
        const std::vector<int> levels = Levels(test.text);
        ASSERT_EQ(levels.size(), test.lines.size()) << test.name;
        for (std::size_t line = 0; line < levels.size(); ++line) {
            const auto [relative, header, white] = test.lines[line];
            EXPECT_EQ((levels[line] & kFoldLevelNumberMask) - kFoldLevelBase, relative) << test.name << " line " << line;
            EXPECT_EQ((levels[line] & kFoldLevelHeaderFlag) != 0, header) << test.name << " line " << line;
            EXPECT_EQ((levels[line] & kFoldLevelWhiteFlag) != 0, white) << test.name << " line " << line;
        }
    }
}

// The view lexes again from the line of an edit, starting from the level
// stored on the line before it: that must give what lexing the whole text
// gives, for edits that open or close strings, comments and blocks.
struct EditCase {
    const char* name;
    std::string before;
    std::string after;
    std::size_t editedLine;
};

TEST_F(ScriptLexerTest, LexingFromTheEditedLineMatchesLexingEverything)
{
    const std::string head = "function f()\n  if (a)\n";
    const std::string tail = "  end\nend\n";
    const EditCase cases[] = {
        {"a block opened", head + "    b()\n" + tail, head + "    while(b)\n" + tail, 2},
        {"a block closed", head + "    b()\n" + tail, head + "    end\n" + tail, 2},
        {"a string opened", head + "    s = 1 // if\n" + tail, head + "    s = \"1 // if\n" + tail, 2},
        {"a string closed", head + "    s = \"a // b\n" + tail, head + "    s = \"a\" // b\n" + tail, 2},
        {"a comment started", head + "    x = 1 if\n" + tail, head + "    x = 1 // if\n" + tail, 2},
        {"a comment removed", head + "// end\n" + tail, head + "   end\n" + tail, 2},
        {"chinese keyword typed", "功能 主()\n  x\n结束\n", "功能 主()\n  如果 x\n结束\n", 1},
    };
    for (const EditCase& test : cases) {
        const std::vector<int> oldLevels = Levels(test.before);
        std::size_t offset = 0;
        for (std::size_t line = 0; line < test.editedLine; ++line)
            offset = test.after.find('\n', offset) + 1;
        ScriptLexer::Result partial;
        ScriptLexer(m_keywords)
            .Lex(std::string_view(test.after).substr(offset), NextLevelAfter(oldLevels[test.editedLine - 1]), partial);

        const std::vector<int> whole = Levels(test.after);
        const std::vector<uint8_t> wholeStyles = Styles(test.after);
        ASSERT_EQ(partial.levels.size(), whole.size() - test.editedLine) << test.name;
        for (std::size_t i = 0; i < partial.levels.size(); ++i)
            EXPECT_EQ(partial.levels[i], whole[test.editedLine + i]) << test.name << " line " << test.editedLine + i;
        EXPECT_TRUE(std::equal(partial.styles.begin(), partial.styles.end(),
                               wholeStyles.begin() + static_cast<long>(offset)))
            << test.name;
    }
    // After the edits that open or close a block, the levels at the end
    // show it: one level left open, or one closed too many (kept at base).
    EXPECT_EQ(NextLevelAfter(Levels(cases[0].after).back()) - kFoldLevelBase, 1);
    EXPECT_EQ(NextLevelAfter(Levels(cases[1].after).back()) - kFoldLevelBase, 0);
    // A string opened before "// if" makes the rest of the line string.
    const std::vector<uint8_t> opened = Styles(cases[2].after);
    EXPECT_EQ(opened[cases[2].after.find("// if")], S);
    EXPECT_EQ(opened[cases[2].after.find("  end")], D);
}

TEST_F(ScriptLexerTest, LinesEndAtCrLfCrOrLf)
{
    EXPECT_EQ(Levels("if a\r\nb\rend\nc").size(), 4u);
    EXPECT_EQ(Levels("").size(), 0u);
    // A line without its end is still a line.
    EXPECT_EQ(Levels("x").size(), 1u);
}

TEST_F(ScriptLexerTest, ALevelWithoutANextPartIsItsOwnNext)
{
    EXPECT_EQ(NextLevelAfter(kFoldLevelBase), kFoldLevelBase);
    EXPECT_EQ(NextLevelAfter(kFoldLevelBase | kFoldLevelHeaderFlag | ((kFoldLevelBase + 1) << 16)), kFoldLevelBase + 1);
}

TEST(ScriptKeywordsTest, WordsAreSplitAtBlanksAndComparedExactly)
{
    ScriptKeywords keywords;
    EXPECT_TRUE(keywords.SetWords(0, "  var\tif\n如果  "));
    EXPECT_TRUE(keywords.Contains(0, "var"));
    EXPECT_TRUE(keywords.Contains(0, "如果"));
    EXPECT_FALSE(keywords.Contains(0, "Var"));
    EXPECT_FALSE(keywords.Contains(0, ""));
    EXPECT_FALSE(keywords.Contains(1, "var"));
    EXPECT_FALSE(keywords.SetWords(3, "x"));
    EXPECT_TRUE(keywords.IsEmpty(1));
}

} // namespace
