/*
 * Tests how completion entries are produced for the script editor. CompletionKeywordList is built
 * for one kind of project and filtered by a prefix, optionally matched against the pinyin of
 * Chinese labels, with each hit appended as text?1 to a space-separated list. ExpandSnippet turns
 * an exact snippet label into an indented block and reports a caret offset. LocalNameList collects
 * names found around a caret and asks for a rescan only when that caret moves.
 */
#include "editors/completion/CompletionKeywordList.h"
#include "editors/completion/LocalNameList.h"
#include "editors/completion/Snippets.h"

#include "editors/PinyinFixture.h"
#include "support/SupportTestUtil.h"

#include <gtest/gtest.h>

using editorstest::FixtureTable;
using supporttest::Utf8;

namespace {

class CompletionKeywordListTest : public ::testing::Test {
protected:
    std::string filter(std::u16string_view prefix, bool pinyin = true) const
    {
        std::u16string list;
        m_keywords.FilterCompletionKeywords(list, prefix, pinyin);
        return Utf8(list);
    }

    // The table is declared before the keyword list because members are built in declaration order
    // and the list is constructed from it.
    PinyinTable m_pinyin = FixtureTable();
    CompletionKeywordList m_keywords{m_pinyin};
};

} // namespace

TEST_F(CompletionKeywordListTest, AModuleProjectAlsoGetsTheExportSnippets)
{
    // Without module snippets the list holds 32 entries, from the function snippet to the Chinese
    // array loop; the export label is then absent, so filtering for it yields nothing.
    m_keywords.BuildCompletionKeywords(false);
    ASSERT_EQ(m_keywords.entries().size(), 32u);
    EXPECT_EQ(Utf8(m_keywords.entries()[0].text), "function()...end");
    EXPECT_EQ(Utf8(m_keywords.entries()[1].text), "if()...end");
    EXPECT_EQ(Utf8(m_keywords.entries()[16].text), "foreach()...end");
    EXPECT_EQ(Utf8(m_keywords.entries()[31].text), "数组遍历()...结束");
    EXPECT_EQ(filter(u"tllexport"), "");

    m_keywords.ClearCompletionKeywords();
    // A module build adds two entries, the English and Chinese export snippets right after the
    // function snippet, so the count grows from 32 to 34.
    m_keywords.BuildCompletionKeywords(true);
    ASSERT_EQ(m_keywords.entries().size(), 34u);
    EXPECT_EQ(Utf8(m_keywords.entries()[1].text), "tllexport()...end");
    EXPECT_EQ(Utf8(m_keywords.entries()[2].text), "导出功能()...结束");

    // Opening an application project afterwards drops them again.
    m_keywords.ClearCompletionKeywords();
    m_keywords.BuildCompletionKeywords(false);
    EXPECT_EQ(m_keywords.entries().size(), 32u);
}

TEST_F(CompletionKeywordListTest, FiltersByPrefixAndByPinyin)
{
    m_keywords.BuildCompletionKeywords(false);
    struct Case {
        const char16_t* prefix;
        bool pinyin;
        const char* expected;
    };
    // Matching is case-sensitive, so If finds nothing. rg and xh match Chinese labels by the
    // initials of their readings and xunhuan by the full reading, but only while pinyin matching
    // is on.
    const Case cases[] = {
        {u"if", true, "if()...end?1 if()..else..end?1 if().elseif().else.end?1"},
        {u"如果", true, "如果().结束?1 如果()..否则..结束?1 如果()...否则如果()...否则...结束?1"},
        {u"If", true, ""},
        {u"re", true, "return?1"},
        {u"rg", true, "如果().结束?1 如果()..否则..结束?1 如果()...否则如果()...否则...结束?1"},
        {u"rg", false, ""},
        {u"xh", true, "循环()...结束?1"},
        {u"xunhuan", true, "循环()...结束?1"},
        {u"数组", true, "数组?1 数组遍历()...结束?1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filter(c.prefix, c.pinyin), c.expected) << Utf8(c.prefix);

    // Filtering appends to what the list already holds and puts a space before the new entry.
    std::u16string list = u"print?2";
    m_keywords.FilterCompletionKeywords(list, u"var", true);
    EXPECT_EQ(Utf8(list), "print?2 var?1");
}

namespace {

// caretOffset counts UTF-8 bytes: 功能 takes six bytes plus one for the space, so the caret sits at
// 7 before the parenthesis. In if( the caret is at 3, inside the parentheses.
struct SnippetCase {
    const char16_t* label;
    const char16_t* atIndentFour; // the block on a line indented by 4 columns
    int caretOffset;              // UTF-8 bytes
};

class ExpandSnippetTest : public ::testing::TestWithParam<SnippetCase> {};

} // namespace

TEST_P(ExpandSnippetTest, IndentsTheFollowingLinesAndPlacesTheCaret)
{
    std::u16string text = GetParam().label;
    int caret = -1;
    ASSERT_TRUE(ExpandSnippet(4, caret, text));
    EXPECT_EQ(Utf8(text), Utf8(GetParam().atIndentFour));
    EXPECT_EQ(caret, GetParam().caretOffset);
}

INSTANTIATE_TEST_SUITE_P(
    Labels, ExpandSnippetTest,
    ::testing::Values(
        SnippetCase{u"function()...end", u"function ()\n    end", 9},
        SnippetCase{u"tllexport()...end", u"tllexport ()\n    end", 10},
        SnippetCase{u"if()...end", u"if()\n    end", 3},
        SnippetCase{u"if()..else..end", u"if()\n    else\n    end", 3},
        SnippetCase{u"if().elseif().else.end", u"if()\n    elseif()\n    else\n    end", 3},
        SnippetCase{u"while()...end", u"while()\n    end", 6},
        SnippetCase{u"for()...end", u"for(var i = 0; i < len; i++)\n    end", 4},
        SnippetCase{u"select()...end", u"select()\n    end", 7},
        SnippetCase{u"foreach()...end", u"foreach(key = value : arrayvar)\n    end", 8},
        SnippetCase{u"功能()...结束", u"功能 ()\n    结束", 7},
        SnippetCase{u"导出功能()...结束", u"导出功能 ()\n    结束", 13},
        SnippetCase{u"如果().结束", u"如果()\n    结束", 7},
        SnippetCase{u"如果()..否则..结束", u"如果()\n    否则\n    结束", 7},
        SnippetCase{u"如果()...否则如果()...否则...结束", u"如果()\n    否则如果()\n    否则\n    结束", 7},
        SnippetCase{u"循环()...结束", u"循环()\n    结束", 7},
        SnippetCase{u"遍历()...结束", u"遍历(变量 i = 0; i < len; i++)\n    结束", 7},
        SnippetCase{u"选择()...结束", u"选择()\n    结束", 7},
        SnippetCase{u"数组遍历()...结束", u"数组遍历(key = value : arrayvar)\n    结束", 13}));

TEST(ExpandSnippetIndentTest, IndentsByTheCaretLinesColumns)
{
    struct Case {
        int indentation;
        std::string expected;
    };
    // Indentation from 0 to 1023 columns is written as spaces; 1024 or a negative value gives
    // none. The caret stays at 3 each time because it lies on the first line.
    const Case cases[] = {
        {0, "if()\nelse\nend"},
        {1, "if()\n else\n end"},
        {1023, "if()\n" + std::string(1023, ' ') + "else\n" + std::string(1023, ' ') + "end"},
        {1024, "if()\nelse\nend"}, // too deep: no indentation at all
        {-3, "if()\nelse\nend"},
    };
    for (const Case& c : cases) {
        std::u16string text = u"if()..else..end";
        int caret = 0;
        ASSERT_TRUE(ExpandSnippet(c.indentation, caret, text));
        EXPECT_EQ(Utf8(text), c.expected) << c.indentation;
        EXPECT_EQ(caret, 3);
    }
}

TEST(ExpandSnippetIndentTest, OtherEntriesAreNoSnippets)
{
    // Only exact labels expand. A different letter case, a trailing blank or an empty text return
    // false and leave both the text and the caret untouched.
    for (const char16_t* entry : {u"return", u"变量", u"If()...end", u"if()...end ", u""}) {
        std::u16string text = entry;
        int caret = 42;
        EXPECT_FALSE(ExpandSnippet(4, caret, text));
        EXPECT_EQ(text, entry);
        EXPECT_EQ(caret, 42);
    }
}

// BeginScan returns true when the caller must rescan. The list drops duplicate and empty names,
// and each instance remembers its own caret.
TEST(LocalNameListTest, RescansOnlyWhenItsOwnCaretMoved)
{
    const PinyinTable pinyin = FixtureTable();
    LocalNameList first(pinyin);
    LocalNameList second(pinyin);
    ASSERT_TRUE(first.BeginScan(10));
    first.Add(u"k");
    first.Add(u"v");
    first.Add(u"k"); // already listed
    first.Add(u"");
    EXPECT_EQ(first.names(), (std::vector<std::u16string>{u"k", u"v"}));

    // Another view at the same position still scans.
    EXPECT_TRUE(second.BeginScan(10));
    EXPECT_FALSE(first.BeginScan(10));
    EXPECT_EQ(first.names().size(), 2u);

    // A move to another caret asks for a rescan and empties the names; Invalidate makes the next
    // call scan even at an unchanged caret.
    EXPECT_TRUE(first.BeginScan(11));
    EXPECT_TRUE(first.names().empty());
    first.Invalidate();
    EXPECT_TRUE(first.BeginScan(11));
}

TEST(LocalNameListTest, OffersNamesByPrefixAndPinyin)
{
    const PinyinTable pinyin = FixtureTable();
    LocalNameList names(pinyin);
    names.BeginScan(0);
    for (const char16_t* name : {u"value", u"长度", u"vx", u"中文"})
        names.Add(name);
    // Local names are appended as name?5 after the existing contents. zh reaches both Chinese
    // names through the initials of their readings, but only with pinyin on.
    std::u16string list = u"var?1";
    names.CollectCompletions(list, u"v", true);
    EXPECT_EQ(Utf8(list), "var?1 value?5 vx?5");
    list.clear();
    names.CollectCompletions(list, u"zh", true);
    EXPECT_EQ(Utf8(list), "长度?5 中文?5");
    list.clear();
    names.CollectCompletions(list, u"zh", false);
    EXPECT_EQ(Utf8(list), "");
}
