// The completion list: its sources in order, pinyin matching of Chinese
// names, local names, the "?N" image suffixes, when a list is shown, the
// resource-name list of "rc:", and the order the editor shows entries in.

#include "AssistFixture.h"

#include "editors/assist/CompletionList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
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
    m_locals.Add(u"中文"); // built again: the list shown offers it once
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
        // A name is offered once, with the image of its first entry (the
        // image is no part of the name); names differing in letter case
        // only keep their order, as the editor's sort leaves them.
        OrderCase{"var?5 var?1 va?3", ' ', "va?3 var?5"}, OrderCase{"b?1 B?2 b?3", ' ', "b?1 B?2"},
        // Names without an image; empty entries dropped.
        OrderCase{"gamma  beta alpha ", ' ', "alpha beta gamma"},
        // The resource list's separator.
        OrderCase{"logo.png?4:Icon.ico?4:a b.gif?4", ':', "a b.gif?4:Icon.ico?4:logo.png?4"}));

// A file of many names: for each prefix the list holds every name built
// for it once, with its first entry, in the editor's order.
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
        std::vector<std::string> built;
        std::set<std::string> names;
        for (const std::string& entry : list.empty() ? std::vector<std::string>() : Split(list, ' '))
            if (names.insert(entry.substr(0, entry.find('?'))).second)
                built.push_back(entry);
        const std::vector<std::string> shown = ordered.empty() ? std::vector<std::string>() : Split(ordered, ' ');
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end(), EditorSortsBefore)) << Utf8(prefix);
        std::vector<std::string> sortedShown = shown;
        std::sort(built.begin(), built.end());
        std::sort(sortedShown.begin(), sortedShown.end());
        EXPECT_EQ(sortedShown, built) << Utf8(prefix);
    }
    EXPECT_EQ(Split(CompletionListInEditorOrder(Utf8(BuildCompletionList(u"g1999", true, Sources())), ' ', '?'), ' '),
              (std::vector<std::string>{"g1999?4", "g19990?4", "g19991?4", "g19993?4", "g19994?4",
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
    const std::string ordered = CompletionListInEditorOrder(built, ' ', '?', {}, 5);
    EXPECT_EQ(Split(ordered, ' '), (std::vector<std::string>{"\xE4\xB8\xAD?2", "g0?4", "g1?4", "g10?4", "g100?4"}));
    const std::vector<std::string> kept = ShownEntriesInBuiltOrder(built, ordered, ' ');
    EXPECT_EQ(kept, (std::vector<std::string>{"g100?4", "g10?4", "g1?4", "g0?4", "\xE4\xB8\xAD?2"}));

    const std::string all = CompletionListInEditorOrder(built, ' ', '?');
    EXPECT_EQ(Split(all, ' ').size(), 3001u); // g0 and 中 once
    std::vector<std::string> builtOnce = Split(built, ' ');
    builtOnce.erase(std::find(builtOnce.begin(), builtOnce.end(), "g0?3"));
    builtOnce.pop_back(); // 中?5
    EXPECT_EQ(ShownEntriesInBuiltOrder(built, all, ' '), builtOnce);
    EXPECT_EQ(Split(CompletionListInEditorOrder(built, ' ', '?', {}, kMostCompletionEntries), ' ').size(),
              kMostCompletionEntries);
    // A limit above the list's length keeps every entry.
    EXPECT_EQ(CompletionListInEditorOrder("b?1 a?1", ' ', '?', {}, 5), "a?1 b?1");
}

struct ShortenedCase {
    const char* what;
    const char* built;
    const char* typed;
    std::size_t mostEntries;
    const char* shown;
};

class CompletionShortenedTest : public ::testing::TestWithParam<ShortenedCase> {};

// A list with more names than it holds keeps the best matches of what was
// typed: the names that start with it, then those found by pinyin, each
// name once, wherever the sources put them.
TEST_P(CompletionShortenedTest, KeepsTheNamesThatStartWithWhatWasTypedFirst)
{
    const ShortenedCase& c = GetParam();
    EXPECT_EQ(CompletionListInEditorOrder(c.built, ' ', '?', c.typed, c.mostEntries), c.shown) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, CompletionShortenedTest,
    ::testing::Values(
        ShortenedCase{"names found by pinyin built first and first in the editor's order",
                      "函数0?3 函数1?3 函数2?3 h2?3 h0?3 h1?3 h3?3", "h", 3, "h0?3 h1?3 h2?3"},
        ShortenedCase{"room left after the names that start with it",
                      "函数0?3 函数1?3 函数2?3 h1?3 h0?3", "h", 3, "函数0?3 h0?3 h1?3"},
        ShortenedCase{"letter case aside, as the editor matches", "函数0?3 函数1?3 H2?3 h1?3", "h", 2, "h1?3 H2?3"},
        ShortenedCase{"a Chinese name typed", "zw?5 中文?4 中国?4 中?5", "中", 2, "中?5 中国?4"},
        ShortenedCase{"a global of the open file is also one of its locals",
                      "g0?4 g1?4 g2?4 g0?5 g1?5 g2?5", "g", 4, "g0?4 g1?4 g2?4"},
        ShortenedCase{"a name once in a full list too", "中文?4 中文?5", "zw", 1000, "中文?4"},
        ShortenedCase{"a short list keeps every name", "函数0?3 函数1?3 h1?3 h0?3", "h", 1000,
                      "函数0?3 函数1?3 h0?3 h1?3"},
        ShortenedCase{"nothing typed: the first names in the editor's order", "b?1 函数0?3 a?1", "", 2,
                      "函数0?3 a?1"}));

// The file of the slow first letter: 1,500 functions named in Chinese,
// 1,500 whose names start with "h" and 3,000 globals, each also a local.
TEST_F(CompletionListTest, AFullListForAFirstLetterHoldsOnlyDifferentNamesThatStartWithIt)
{
    std::string builtForH;
    std::string builtForG;
    for (int i = 0; i < 1500; ++i)
        builtForH += "函数" + std::to_string(i) + "?3 ";
    for (int i = 0; i < 1500; ++i)
        builtForH += "h" + std::to_string(i) + "?3 ";
    for (const char* image : {"?4 ", "?5 "})
        for (int i = 0; i < 3000; ++i)
            builtForG += "g" + std::to_string(i) + image;

    const std::vector<std::string> forH =
        Split(CompletionListInEditorOrder(builtForH, ' ', '?', "h", kMostCompletionEntries), ' ');
    ASSERT_EQ(forH.size(), kMostCompletionEntries);
    EXPECT_TRUE(std::all_of(forH.begin(), forH.end(), [](const std::string& entry) { return entry[0] == 'h'; }));
    EXPECT_EQ(forH.front(), "h0?3");

    const std::vector<std::string> forG =
        Split(CompletionListInEditorOrder(builtForG, ' ', '?', "g", kMostCompletionEntries), ' ');
    std::set<std::string> names;
    for (const std::string& entry : forG)
        names.insert(entry.substr(0, entry.find('?')));
    EXPECT_EQ(names.size(), kMostCompletionEntries);
    EXPECT_EQ(forG.size(), kMostCompletionEntries);
}

} // namespace
