// The member list: entries by kind, the member around the caret line and
// the kind of a member.

#include "PinyinFixture.h"

#include "editors/assist/MemberList.h"

#include "support/text/Utf8Codec.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

class MemberListTest : public ::testing::Test {
protected:
    MemberListTest()
    {
        m_symbols.ParseFileSymbols(u"/p/a.t", u"|g1:1|g2:2|####|f1(a):4|f2(b, c):9|#e1(x):14|");
        m_file = m_symbols.GetFileSymbols(u"/p/a.t");
    }

    static std::vector<std::string> texts(const std::vector<MemberEntry>& entries)
    {
        std::vector<std::string> out;
        for (const MemberEntry& entry : entries)
            out.push_back(support::ToUtf8(entry.text) + "@" + std::to_string(entry.line) + "#" +
                          std::to_string(entry.image));
        return out;
    }

    PinyinTable m_pinyin = editorstest::FixtureTable();
    FileSymbolTable m_symbols{m_pinyin};
    FileSymbolInfo m_file;
};

TEST_F(MemberListTest, ExportsThenGlobalsThenFunctionsByKind)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(texts(BuildMemberEntries(m_file, kMembersAll)),
              (V{"e1(x)@14#17", "g1@1#8", "g2@2#8", "f1(a)@4#7", "f2(b, c)@9#7"}));
    EXPECT_EQ(texts(BuildMemberEntries(m_file, kMembersGlobals)), (V{"g1@1#8", "g2@2#8"}));
    EXPECT_EQ(texts(BuildMemberEntries(m_file, kMembersFunctions)), (V{"f1(a)@4#7", "f2(b, c)@9#7"}));
    EXPECT_EQ(texts(BuildMemberEntries(m_file, kMembersExports)), (V{"e1(x)@14#17"}));
    EXPECT_TRUE(BuildMemberEntries(FileSymbolInfo{}, kMembersAll).empty());
}

TEST_F(MemberListTest, TheCaretLineSelectsTheNearestMemberAboveIt)
{
    const std::vector<MemberEntry> entries = BuildMemberEntries(m_file, kMembersAll);
    const std::pair<int, int> table[] = {
        {1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 3}, {9, 4}, {13, 4}, {14, 0}, {200, 0}, {0, -1}};
    for (const auto& [line, index] : table)
        EXPECT_EQ(MemberForLine(entries, line), index) << line;
    // Of two equally near members, the first listed.
    const std::vector<MemberEntry> twins = {{u"a", 8, 3}, {u"b", 8, 3}, {u"c", 8, 1}};
    EXPECT_EQ(MemberForLine(twins, 5), 0);
    const std::vector<MemberEntry> below = {{u"a", 8, 7}};
    EXPECT_EQ(MemberForLine(below, 5), -1); // before the first member nothing is selected
}

TEST_F(MemberListTest, KindsAndLineTexts)
{
    EXPECT_EQ(KindOfMember(m_file, u"g2"), kMembersGlobals);
    EXPECT_EQ(KindOfMember(m_file, u"f2(b, c)"), kMembersFunctions);
    EXPECT_EQ(KindOfMember(m_file, u"e1(x)"), kMembersExports);
    EXPECT_EQ(KindOfMember(m_file, u"f2"), kMembersAll);
    EXPECT_EQ(SymbolLineNumber(u"12"), 12);
    EXPECT_EQ(SymbolLineNumber(u" 7x"), 7);
    EXPECT_EQ(SymbolLineNumber(u"x"), 0);
    EXPECT_EQ(SymbolLineNumber(u"99999999999"), INT_MAX);
}

} // namespace
