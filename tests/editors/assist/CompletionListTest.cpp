// The completion list: its sources in order, pinyin matching of Chinese
// names, local names, the "?N" image suffixes, when a list is shown, the
// resource-name list of "rc:", and the order the editor shows entries in.

#include "AssistFixture.h"

#include "editors/assist/CompletionList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

std::vector<std::string> Split(const std::string& list, char separator)
{
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start < list.size()) {
        const std::size_t end = std::min(list.find(separator, start), list.size());
        entries.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

// Whether the editor shows entry a before entry b when it sorts a list
// itself: names compared byte by byte as signed characters, ASCII letters
// in upper case, a name that begins the other first.
bool EditorSortsBefore(const std::string& a, const std::string& b)
{
    const std::string nameA = a.substr(0, a.find('?'));
    const std::string nameB = b.substr(0, b.find('?'));
    for (std::size_t i = 0; i < nameA.size() && i < nameB.size(); ++i) {
        const auto upper = [](char c) { return static_cast<signed char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); };
        if (upper(nameA[i]) != upper(nameB[i]))
            return upper(nameA[i]) < upper(nameB[i]);
    }
    return nameA.size() < nameB.size();
}

struct OrderCase {
    const char* list;
    char separator;
    const char* ordered;
};

class CompletionOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(CompletionOrderTest, EntriesComeInTheOrderTheEditorShowsThem)
{
    const OrderCase& c = GetParam();
    EXPECT_EQ(CompletionListInEditorOrder(c.list, c.separator, '?'), c.ordered) << c.list;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, CompletionOrderTest,
    ::testing::Values(
        OrderCase{"", ' ', ""}, OrderCase{"print?2", ' ', "print?2"},
        // Letter case aside; a name that begins another first; the bytes of
        // Chinese characters before any ASCII; "_" after the letters.
        OrderCase{"zeta?4 _x?5 Ab?3 a?4 \xE9\x95\xBF\xE5\xBA\xA6?2 ABD?1 abc?3 9lives?4", ' ',
                  "\xE9\x95\xBF\xE5\xBA\xA6?2 9lives?4 a?4 Ab?3 abc?3 ABD?1 zeta?4 _x?5"},
        // Entries of one name keep their order in a short list, as the
        // editor's sort leaves them; the image is no part of the name.
        OrderCase{"var?5 var?1 va?3", ' ', "va?3 var?5 var?1"}, OrderCase{"b?1 B?2 b?3", ' ', "b?1 B?2 b?3"},
        // Names without an image; empty entries dropped.
        OrderCase{"gamma  beta alpha ", ' ', "alpha beta gamma"},
        // The resource list's separator.
        OrderCase{"logo.png?4:Icon.ico?4:a b.gif?4", ':', "a b.gif?4:Icon.ico?4:logo.png?4"}));

// A file of many names: for each prefix the list holds the very entries
// built for it, in the editor's order.
TEST_F(CompletionListTest, ALargeFileOffersTheSameEntriesInTheEditorsOrder)
{
    std::u16string outline;
    for (int i = 0; i < 20000; ++i) {
        const std::u16string n = support::FromUtf8(std::to_string(i));
        outline += u"|" + std::u16string(i % 3 == 0 ? u"G" : u"g") + n + u":" + n;
        if (i % 50 == 0)
            outline += u"|中文" + n + u":" + n + u"|_g" + n + u":" + n;
    }
    outline += u"|####";
    for (int i = 0; i < 5000; ++i) {
        const std::u16string n = support::FromUtf8(std::to_string(i));
        outline += u"|" + std::u16string(i % 7 == 0 ? u"#" : u"") + u"g" + n + u"(a):" + n;
    }
    outline += u"|";
    ASSERT_EQ(m_symbols.ParseFileSymbols(u"/p/big.t", outline), FileSymbolTable::ParseOutcome::Stored);
    m_locals.Add(u"g12");
    m_locals.Add(u"gamma");

    for (const char16_t* prefix : {u"g", u"g1", u"g12", u"G", u"G3", u"中", u"zw", u"pri", u"_", u"x"}) {
        const std::string list = Utf8(BuildCompletionList(prefix, true, Sources()));
        const std::string ordered = CompletionListInEditorOrder(list, ' ', '?');
        std::vector<std::string> built = list.empty() ? std::vector<std::string>() : Split(list, ' ');
        const std::vector<std::string> shown = ordered.empty() ? std::vector<std::string>() : Split(ordered, ' ');
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end(), EditorSortsBefore)) << Utf8(prefix);
        std::vector<std::string> sortedShown = shown;
        std::sort(built.begin(), built.end());
        std::sort(sortedShown.begin(), sortedShown.end());
        EXPECT_EQ(sortedShown, built) << Utf8(prefix);
    }
    EXPECT_EQ(Split(CompletionListInEditorOrder(Utf8(BuildCompletionList(u"g1999", true, Sources())), ' ', '?'), ' '),
              (std::vector<std::string>{"g1999?4", "g1999?3", "g19990?4", "g19991?4", "g19993?4", "g19994?4",
                                        "g19996?4", "g19997?4", "g19999?4"}));
}

// A list longer than the editor is given keeps its first entries in the
// editor's order, wherever the sources put them; the view's entries are
// those, in the order built.
TEST_F(CompletionListTest, ALongListKeepsItsFirstEntriesInTheEditorsOrder)
{
    // Built from the last name to the first, with one name given twice and
    // Chinese names (first in the editor's order) at the end.
    std::string built;
    for (int i = 2999; i >= 0; --i)
        built += "g" + std::to_string(i) + "?4 ";
    built += "g0?3 \xE4\xB8\xAD?2 \xE4\xB8\xAD?5";
    const std::string ordered = CompletionListInEditorOrder(built, ' ', '?', 5);
    std::vector<std::string> names;
    for (const std::string& entry : Split(ordered, ' '))
        names.push_back(entry.substr(0, entry.find('?')));
    EXPECT_EQ(names, (std::vector<std::string>{"\xE4\xB8\xAD", "\xE4\xB8\xAD", "g0", "g0", "g1"}));
    // Entries of one name may come in either order.
    const std::vector<std::string> kept = ShownEntriesInBuiltOrder(built, ordered, ' ');
    EXPECT_EQ(kept, (std::vector<std::string>{"g1?4", "g0?4", "g0?3", "\xE4\xB8\xAD?2", "\xE4\xB8\xAD?5"}));

    const std::string all = CompletionListInEditorOrder(built, ' ', '?');
    EXPECT_EQ(Split(all, ' ').size(), 3003u);
    EXPECT_EQ(ShownEntriesInBuiltOrder(built, all, ' '), Split(built, ' '));
    EXPECT_EQ(Split(CompletionListInEditorOrder(built, ' ', '?', kMostCompletionEntries), ' ').size(),
              kMostCompletionEntries);
    // A limit above the list's length keeps every entry.
    EXPECT_EQ(CompletionListInEditorOrder("b?1 a?1", ' ', '?', 5), "a?1 b?1");
}

} // namespace
