// The completion list: its sources in order, pinyin matching of Chinese
// names, local names, the "?N" image suffixes, when a list is shown, and
// the resource-name list of "rc:".

#include "AssistFixture.h"

#include "editors/assist/CompletionList.h"

#include <gtest/gtest.h>

namespace {

using editorstest::AssistFixture;
using editorstest::Utf8;

class CompletionListTest : public AssistFixture {
protected:
    std::string List(const char16_t* prefix, bool scriptFile = true, bool pinyin = true)
    {
        return Utf8(BuildCompletionList(prefix, scriptFile, Sources(pinyin)));
    }
};

struct ListCase {
    const char16_t* prefix;
    const char* list;
};

class CompletionListCaseTest : public CompletionListTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(CompletionListCaseTest, CatalogueKeywordsSymbolsThenLocals)
{
    m_locals.Add(u"primeCount");
    m_locals.Add(u"中文"); // offered again: entries are not merged
    EXPECT_EQ(List(GetParam().prefix), GetParam().list);
}

INSTANTIATE_TEST_SUITE_P(
    Prefixes, CompletionListCaseTest,
    ::testing::Values(
        // English: catalogue (?2), symbols (global ?4, function ?3, export ?6), locals (?5).
        ListCase{u"pri", "print?2 printf?2 prime?4 primary?3 prize?6 primeCount?5"},
        ListCase{u"prim", "prime?4 primary?3 primeCount?5"},
        // Keywords and snippets (?1): letter case counts.
        ListCase{u"fo", "for()...end?1 foreach()...end?1"}, ListCase{u"Fo", ""},
        ListCase{u"wh", "while()...end?1"},
        // Chinese names by their first characters and by pinyin initials or full pinyin.
        ListCase{u"长", "长度?2"}, ListCase{u"cd", "长度?2"}, ListCase{u"zhd", "长度?2"},
        ListCase{u"changdu", "长度?2"}, ListCase{u"zw", "中文?4 中文?5"}, ListCase{u"zhongw", "中文?4 中文?5"},
        ListCase{u"中", "中文?4 中文?5"}, ListCase{u"xyz", ""}, ListCase{u"", ""}));

TEST_F(CompletionListTest, PinyinMatchingCanBeSwitchedOff)
{
    EXPECT_EQ(List(u"cd", true, false), "");
    EXPECT_EQ(List(u"长", true, false), "长度?2");
}

TEST_F(CompletionListTest, OtherFilesGetOnlyTheLocalNames)
{
    m_locals.Add(u"printer");
    EXPECT_EQ(List(u"pri", false), "printer?5");
}

TEST(CompletionListShownTest, NotForNothingNorForAnEntryAsLongAsWhatWasTyped)
{
    EXPECT_FALSE(ShouldShowCompletionList("", 3));
    EXPECT_FALSE(ShouldShowCompletionList("for?1", 3));
    EXPECT_TRUE(ShouldShowCompletionList("for?1", 2));
    EXPECT_TRUE(ShouldShowCompletionList("fo?1 for?1", 2));
    // A UTF-8 name: counted in bytes (长度 is 6 bytes).
    EXPECT_FALSE(ShouldShowCompletionList("长度?2", 6));
    EXPECT_TRUE(ShouldShowCompletionList("长度?2", 2)); // typed "cd"
}

struct ResourceCase {
    const char* line;
    std::size_t wordColumn;
    const char* word;
    bool applies;
    const char* prefix;
    std::size_t typed;
};

class ResourceReferenceTest : public ::testing::TestWithParam<ResourceCase> {};

TEST_P(ResourceReferenceTest, RcReferencesInStrings)
{
    const ResourceCase& c = GetParam();
    const ResourceCompletion reference = ResourceReference(c.line, c.wordColumn, c.word);
    EXPECT_EQ(reference.applies, c.applies) << c.line;
    EXPECT_EQ(Utf8(reference.prefix), c.prefix) << c.line;
    EXPECT_EQ(reference.typedBytes, c.typed) << c.line;
}

INSTANTIATE_TEST_SUITE_P(Words, ResourceReferenceTest,
                         ::testing::Values(ResourceCase{"p = \"rc:", 5, "rc:", true, "", 0},
                                           ResourceCase{"p = \"rc:lo", 5, "rc:lo", true, "", 0},
                                           ResourceCase{"p = \"rc:lo", 7, ":lo", true, "lo", 2},
                                           ResourceCase{"p = \"rc:lo", 8, "lo", true, "lo", 2},
                                           ResourceCase{"p = \"ab:lo", 8, "lo", false, "", 0},
                                           ResourceCase{"p = \"lo", 5, "lo", false, "", 0}));

TEST(ResourceCompletionListTest, NamesKeepTheirCaseAndMatchWithoutIt)
{
    const std::vector<std::u16string> files = {u"Logo.png", u"loading.gif", u"背景.jpg", u"icon.ico"};
    EXPECT_EQ(Utf8(ResourceCompletionList(files, u"")), "Logo.png?4:loading.gif?4:背景.jpg?4:icon.ico?4");
    EXPECT_EQ(Utf8(ResourceCompletionList(files, u"lo")), "Logo.png?4:loading.gif?4");
    EXPECT_EQ(Utf8(ResourceCompletionList(files, u" LO ")), "Logo.png?4:loading.gif?4");
    EXPECT_EQ(Utf8(ResourceCompletionList(files, u"背")), "背景.jpg?4");
    EXPECT_EQ(Utf8(ResourceCompletionList(files, u"x")), "");
}

} // namespace
