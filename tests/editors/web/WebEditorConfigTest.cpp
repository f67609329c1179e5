// The fixed configuration of the web views: which lexer each kind uses and
// what its keyword sets hold.

#include "editors/web/WebEditorConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

// Splits on any whitespace by stream extraction, so sets compare as word lists whatever their
// spacing or line breaks.
std::vector<std::string> wordsOf(const std::string& text)
{
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// Matches whole words only, so a word that merely begins another does not count.
bool contains(const std::string& text, const std::string& word)
{
    const std::vector<std::string> words = wordsOf(text);
    return std::find(words.begin(), words.end(), word) != words.end();
}

TEST(WebEditorConfigTest, EachKindHasItsLexer)
{
    EXPECT_EQ(WebLexerName(WebKind::Css), "css");
    EXPECT_EQ(WebLexerName(WebKind::JavaScript), "cpp");
    EXPECT_EQ(WebLexerName(WebKind::Php), "hypertext");
}

TEST(WebEditorConfigTest, StyleSheetKeywordSets)
{
    // Sets are reached by index 0 to 5, each a string of words separated by whitespace.
    const auto& sets = WebKeywordSets(WebKind::Css);
    EXPECT_TRUE(contains(sets[0], "background-color"));
    EXPECT_TRUE(contains(sets[1], "nth-last-of-type"));
    EXPECT_TRUE(contains(sets[2], "z-index"));
    EXPECT_TRUE(contains(sets[3], "background-size"));
    EXPECT_FALSE(contains(sets[0], "background-size"));
    EXPECT_EQ(wordsOf(sets[4]), (std::vector<std::string>{"first-letter", "first-line", "before", "after", "selection"}));
    EXPECT_EQ(wordsOf(sets[5]), (std::vector<std::string>{"^-moz-", "^-webkit-", "^-o-", "^-ms-", "filter"}));
    // Exact counts catch a word lost or duplicated anywhere in these sets.
    EXPECT_EQ(wordsOf(sets[0]).size(), 53u);
    EXPECT_EQ(wordsOf(sets[2]).size(), 89u);
}

TEST(WebEditorConfigTest, ScriptsHaveOneSetAndEmptyOthers)
{
    // Only set 0 has words; every later index must equal the empty string.
    const auto& sets = WebKeywordSets(WebKind::JavaScript);
    EXPECT_EQ(wordsOf(sets[0]).size(), 56u);
    EXPECT_TRUE(contains(sets[0], "function"));
    EXPECT_TRUE(contains(sets[0], "instanceof"));
    for (std::size_t set = 1; set < sets.size(); ++set)
        EXPECT_EQ(sets[set], "") << set;
    // The same words are the pages' script set.
    EXPECT_EQ(sets[0], WebKeywordSets(WebKind::Php)[1]);
}

TEST(WebEditorConfigTest, PageKeywordSets)
{
    const auto& sets = WebKeywordSets(WebKind::Php);
    const std::vector<std::string> markup = wordsOf(sets[0]);
    ASSERT_GE(markup.size(), 2u);
    // The markup set ends with public then !doctype; with 93 elements, 134 attributes, 30 HTML5
    // elements and 29 HTML5 attributes before them it holds 288 words.
    EXPECT_EQ(markup[markup.size() - 2], "public");
    EXPECT_EQ(markup.back(), "!doctype");
    // Elements, attributes, HTML5 elements and attributes, and the two words.
    EXPECT_EQ(markup.size(), 93u + 134u + 30u + 29u + 2u);
    EXPECT_TRUE(contains(sets[0], "^data-"));
    EXPECT_TRUE(contains(sets[0], "onmouseover"));
    EXPECT_TRUE(contains(sets[0], "placeholder"));
    EXPECT_EQ(markup.front(), "a");
    // Sets 2, 3 and 4 are checked by sample words; set 5 must hold exactly five words in this
    // order.
    EXPECT_TRUE(contains(sets[2], "withevents"));
    EXPECT_TRUE(contains(sets[3], "lambda"));
    EXPECT_TRUE(contains(sets[4], "require_once"));
    EXPECT_TRUE(contains(sets[4], "__namespace__"));
    EXPECT_EQ(wordsOf(sets[5]), (std::vector<std::string>{"ELEMENT", "DOCTYPE", "ATTLIST", "ENTITY", "NOTATION"}));
}

TEST(WebEditorConfigTest, OnlyPagesTurnOffTheCommentProcessing)
{
    for (const WebKind kind : {WebKind::Css, WebKind::JavaScript, WebKind::Php}) {
        // Each kind has 12 name and value pairs, the first being fold=1. The comment-processing
        // value is checked only where that name appears, so its absence would not fail the test;
        // it must be 0 for pages and 1 for the other kinds.
        const auto properties = WebLexerProperties(kind);
        EXPECT_EQ(properties.size(), 12u);
        EXPECT_EQ(properties.front(), (std::pair<std::string_view, std::string_view>{"fold", "1"}));
        for (const auto& [name, value] : properties) {
            if (name == "lexer.tex.comment.process") {
                EXPECT_EQ(value, kind == WebKind::Php ? "0" : "1");
            }
        }
    }
}

} // namespace
