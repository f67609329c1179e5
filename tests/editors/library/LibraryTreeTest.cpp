// The library view's tree for a small catalogue, the search walk through
// it, what a selection hands to the description pane, and taking a
// description text apart.

#include "editors/library/LibraryTree.h"

#include "editors/catalog/ApiCatalog.h"

#include <gtest/gtest.h>

namespace {

// Every test function gets the same "()" as its second value, so only the name, description and
// source differ between them.
ApiFunction function(std::u16string name, std::u16string description = {}, std::u16string source = {})
{
    return {std::move(name), u"()", std::move(description), std::move(source)};
}

class LibraryTreeTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Two categories: 基础 holds the groups Text and Math, and 网络 holds Http and a group Empty
        // with no functions. Only TextLength carries a description text.
        ApiCatalogContent content;
        content.categories = {
            {u"基础", {{u"Text", {function(u"TextLength", std::u16string(kLengthText)), function(u"Replace")}},
                       {u"Math", {function(u"Abs"), function(u"TextToNumber")}}}},
            {u"网络", {{u"Http", {function(u"HttpGet")}}, {u"Empty", {}}}},
        };
        content.defaultInterfaces = {function(u"TextHelper", u"函数原型:|TextHelper()\n函数说明:|帮助\n调用例子:|x", u"功能 TextHelper()\n结束\n")};
        // The catalogue must be installed before Fill, because the tree is built from what the
        // catalogue holds at that moment.
        m_catalog.Install(std::move(content));
        m_tree.Fill(m_catalog);
    }

    std::size_t find(std::u16string_view text) const
    {
        // Linear scan that returns the first node whose text matches exactly, so a duplicate text
        // further down is never reached.
        for (std::size_t i = 0; i < m_tree.Nodes().size(); ++i) {
            if (m_tree.Nodes()[i].text == text)
                return i;
        }
        // On a miss the test is marked failed but goes on with index 0.
        ADD_FAILURE() << "no node";
        return 0;
    }

    std::vector<std::u16string> childTexts(std::size_t node) const
    {
        std::vector<std::u16string> texts;
        // Children are indexes into Nodes(), kept in tree order.
        for (const std::size_t child : m_tree.Nodes()[node].children)
            texts.push_back(m_tree.Nodes()[child].text);
        return texts;
    }

    // A search step followed by the selection it causes, as in the window.
    std::u16string step(std::u16string_view text)
    {
        const auto node = m_tree.Search(text);
        // "-" stands for "nothing found"; no node in this fixture has that text.
        if (!node)
            return u"-";
        m_tree.Select(*node, m_catalog);
        return m_tree.Nodes()[*node].text;
    }

    // Lines end in CRLF, and each marker is followed by "|". The unmarked line "文本:要计算的文本" belongs
    // to the description.
    static constexpr std::u16string_view kLengthText
        = u"函数原型:|TextLength(变量 文本)\r\n函数说明:|取文本长度\r\n文本:要计算的文本\r\n调用例子:|变量 n = TextLength(\"abc\")\r\n";

    ApiCatalog m_catalog;
    LibraryTree m_tree;
};

TEST_F(LibraryTreeTest, HoldsTheCatalogueTheFixedNodesAndTheDefaultInterfaces)
{
    // The first root holds the catalogue, the second the default interfaces.
    const std::vector<std::size_t> roots = m_tree.Roots();
    ASSERT_EQ(roots.size(), 2u);
    const LibraryNode& root = m_tree.Nodes()[roots[0]];
    EXPECT_EQ(root.text, u"Lumivaret库");
    EXPECT_TRUE(root.bold);
    EXPECT_TRUE(root.expanded);
    EXPECT_EQ(root.image, kImageRoot);
    // Catalogue categories come first, followed by the three fixed nodes.
    EXPECT_EQ(childTexts(roots[0]), (std::vector<std::u16string>{u"基础", u"网络", u"数据类型", u"转义字符", u"时间格式"}));
    EXPECT_EQ(childTexts(find(u"基础")), (std::vector<std::u16string>{u"Text", u"Math"}));
    EXPECT_EQ(childTexts(find(u"Math")), (std::vector<std::u16string>{u"Abs", u"TextToNumber"}));
    // The data value tells groups, functions and interfaces apart; a category carries 0.
    EXPECT_EQ(m_tree.Nodes()[find(u"Math")].data, kLibraryGroupData);
    EXPECT_EQ(m_tree.Nodes()[find(u"Math")].image, kImageGroup);
    EXPECT_EQ(m_tree.Nodes()[find(u"Abs")].data, kLibraryFunctionData);
    EXPECT_EQ(m_tree.Nodes()[find(u"Abs")].image, kImageFunction);
    EXPECT_EQ(m_tree.Nodes()[find(u"基础")].data, 0u);
    EXPECT_EQ(m_tree.Nodes()[find(u"基础")].image, kImageCategory);

    // The data-type and escape lists each have seven fixed entries.
    const std::vector<std::u16string> dataTypes = childTexts(find(u"数据类型"));
    ASSERT_EQ(dataTypes.size(), 7u);
    EXPECT_EQ(dataTypes[1], u"整型(-2147483647 ~ 2147483647)");
    EXPECT_EQ(dataTypes[6], u"null(空值)");
    const std::vector<std::u16string> escapes = childTexts(find(u"转义字符"));
    ASSERT_EQ(escapes.size(), 7u);
    for (const std::u16string& escape : escapes)
        EXPECT_EQ(escape.front(), u'\\');
    EXPECT_EQ(escapes[2], u"\\r\\n(回车换行(CRLF) ，有些文件编辑器,需要\\r\\n 才能有换行效果)");
    EXPECT_EQ(escapes[4], u"\\\\  (代表一个反斜线字符 \\)");
    EXPECT_EQ(escapes[5], u"\\\"  (代表一个双引号字符 \")");
    EXPECT_EQ(childTexts(find(u"时间格式")), (std::vector<std::u16string>{u"时间格式  2012/12/3 11:20:30"}));
    // Fixed reference entries carry no data, which is why selecting one shows nothing.
    for (const std::size_t child : m_tree.Nodes()[find(u"转义字符")].children) {
        EXPECT_EQ(m_tree.Nodes()[child].data, 0u);
        EXPECT_EQ(m_tree.Nodes()[child].image, kImageReference);
    }

    const LibraryNode& interfaces = m_tree.Nodes()[roots[1]];
    EXPECT_EQ(interfaces.text, u"Lumivaret默认接口");
    EXPECT_TRUE(interfaces.bold);
    EXPECT_TRUE(interfaces.expanded);
    EXPECT_EQ(childTexts(roots[1]), (std::vector<std::u16string>{u"TextHelper"}));
    EXPECT_EQ(m_tree.Nodes()[find(u"TextHelper")].data, kLibraryInterfaceData);
}

TEST_F(LibraryTreeTest, AnEmptyCatalogueKeepsTheFixedNodes)
{
    ApiCatalog empty;
    m_tree.Fill(empty);
    ASSERT_EQ(m_tree.Roots().size(), 2u);
    // With no categories, only the fixed nodes remain under the first root.
    EXPECT_EQ(childTexts(m_tree.Roots()[0]), (std::vector<std::u16string>{u"数据类型", u"转义字符", u"时间格式"}));
    EXPECT_TRUE(m_tree.Nodes()[m_tree.Roots()[1]].children.empty());
}

TEST_F(LibraryTreeTest, SearchWalksGroupsAndFunctionsInTreeOrderAndWraps)
{
    // There are three matches, in tree order: the group Text, then TextLength, then TextToNumber.
    // Replace, Abs and the interface TextHelper are skipped, and the fourth step wraps back to the
    // first match.
    EXPECT_EQ(step(u"Text"), u"Text");
    EXPECT_EQ(step(u"Text"), u"TextLength");
    EXPECT_EQ(step(u"Text"), u"TextToNumber");
    EXPECT_EQ(step(u"Text"), u"Text");
    EXPECT_EQ(m_tree.SearchResults().size(), 3u);
    EXPECT_EQ(m_tree.SearchText(), u"Text");
}

TEST_F(LibraryTreeTest, SearchTextDifferingOnlyInCaseReusesTheResults)
{
    // Two comparisons differ here. The new text is compared with the stored search text ignoring
    // case, but matching against node texts is case-sensitive. So "abs" finds nothing and clears
    // the stored state.
    EXPECT_EQ(step(u"Text"), u"Text");
    // Same text ignoring case: the walk goes on.
    EXPECT_EQ(step(u"TEXT"), u"TextLength");
    // A new text that only matches in another letter case finds nothing,
    // and the next press searches anew.
    EXPECT_EQ(step(u"abs"), u"-");
    EXPECT_TRUE(m_tree.SearchText().empty());
    EXPECT_TRUE(m_tree.SearchResults().empty());
    EXPECT_EQ(step(u"Abs"), u"Abs");
}

TEST_F(LibraryTreeTest, SearchNeverFindsDefaultInterfacesFixedNodesOrAnEmptyText)
{
    // Only groups and catalogue functions are searched.
    EXPECT_EQ(step(u"Helper"), u"-");
    EXPECT_EQ(step(u"数据"), u"-");
    EXPECT_EQ(step(u"网络"), u"-"); // a category is no match either
    EXPECT_EQ(step(u""), u"-");
    // A group is searched even when it has no functions.
    EXPECT_EQ(step(u"Empty"), u"Empty"); // a group without functions is found
}

TEST_F(LibraryTreeTest, SelectingAMatchMovesTheWalkBehindIt)
{
    ASSERT_EQ(step(u"Text"), u"Text");
    // The user clicks the last match; the next step goes to the first.
    m_tree.Select(find(u"TextToNumber"), m_catalog);
    EXPECT_EQ(step(u"Text"), u"Text");
}

TEST_F(LibraryTreeTest, SelectingAFunctionGivesItsFiveTexts)
{
    // The group is the text of the function's parent group. The prototype, description and example
    // are split out of the description text.
    const auto texts = m_tree.Select(find(u"TextLength"), m_catalog);
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->group, u"Text");
    EXPECT_EQ(texts->name, u"TextLength");
    EXPECT_EQ(texts->prototype, u"TextLength(变量 文本)");
    // The description's lines are joined with a bare LF and lose their CR. The example keeps its
    // trailing CRLF.
    EXPECT_EQ(texts->description, u"取文本长度\n文本:要计算的文本");
    EXPECT_EQ(texts->example, u"变量 n = TextLength(\"abc\")\r\n");
}

TEST_F(LibraryTreeTest, DefaultInterfacesShowTheirDescriptionAndAreInserted)
{
    const auto texts = m_tree.Select(find(u"TextHelper"), m_catalog);
    ASSERT_TRUE(texts);
    // For an interface, the group is the text of the interfaces root.
    EXPECT_EQ(texts->group, u"Lumivaret默认接口");
    EXPECT_EQ(texts->prototype, u"TextHelper()");
    EXPECT_EQ(texts->description, u"帮助");
    // Only an interface node yields a name to insert.
    EXPECT_EQ(m_tree.InterfaceToInsert(find(u"TextHelper")), std::optional<std::u16string>(u"TextHelper"));
    EXPECT_FALSE(m_tree.InterfaceToInsert(find(u"Abs")));
}

TEST_F(LibraryTreeTest, GroupsAndFixedNodesDoNotTouchTheDescription)
{
    // An empty result means the description pane keeps what it shows.
    EXPECT_FALSE(m_tree.Select(find(u"Math"), m_catalog));
    EXPECT_FALSE(m_tree.Select(find(u"数据类型"), m_catalog));
    EXPECT_FALSE(m_tree.Select(find(u"null(空值)"), m_catalog));
    EXPECT_FALSE(m_tree.Select(m_tree.Roots()[0], m_catalog));
}

TEST_F(LibraryTreeTest, ClearingForgetsTheSearch)
{
    ASSERT_EQ(step(u"Text"), u"Text");
    // Clear empties both the nodes and the search state, so a later Search has nothing to walk.
    m_tree.Clear();
    EXPECT_TRUE(m_tree.Nodes().empty());
    EXPECT_TRUE(m_tree.SearchText().empty());
    EXPECT_TRUE(m_tree.SearchResults().empty());
    EXPECT_FALSE(m_tree.Search(u"Text"));
}

struct PartsCase {
    // Each case pairs a description text with its expected prototype, description and example.
    const char16_t* text;
    const char16_t* prototype;
    const char16_t* description;
    const char16_t* example;
};

// A case is shown by its length in UTF-16 units rather than by its text.
void PrintTo(const PartsCase& c, std::ostream* os)
{
    *os << std::u16string_view(c.text).size() << " units";
}

class DescriptionTextSplit : public testing::TestWithParam<PartsCase> {};

TEST_P(DescriptionTextSplit, TakesTheThreePartsApart)
{
    const DescriptionTextParts parts = SplitDescriptionText(GetParam().text);
    EXPECT_EQ(parts.prototype, GetParam().prototype);
    EXPECT_EQ(parts.description, GetParam().description);
    EXPECT_EQ(parts.example, GetParam().example);
}

// Worked example for the first case. " f(a) " trims to "f(a)", and the lines "  说明  " and "   a:参数
// " trim and join to "说明\na:参数". The example "  x\n  y" is kept as written. In the fourth case a
// "\n" plays the separator's part.
INSTANTIATE_TEST_SUITE_P(
    Cases, DescriptionTextSplit,
    testing::Values(
        // Each line of the description is trimmed; the example is not.
        PartsCase{u"函数原型:| f(a) \n函数说明:|  说明  \n   a:参数  \n调用例子:|  x\n  y", u"f(a)", u"说明\na:参数", u"  x\n  y"},
        // Without "函数说明:" there is neither prototype nor description.
        PartsCase{u"函数原型:|f()\n调用例子:|x", u"", u"", u""},
        PartsCase{u"函数说明:|只有说明", u"", u"只有说明", u""},
        // The separator after a marker is any one character.
        PartsCase{u"函数原型:\nf()\n函数说明:\n说明\n调用例子:\nx()", u"f()", u"说明", u"x()"},
        PartsCase{u"", u"", u"", u""}));

} // namespace
