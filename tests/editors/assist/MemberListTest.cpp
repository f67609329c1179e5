// The member list: entries by kind, the member around the caret line and
// the kind of a member.

#include "PinyinFixture.h"

#include "editors/assist/MemberList.h"

#include "support/text/Utf8Codec.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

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

// A function holds its lines down to its "end"; past it the caret is in no
// member until the next one, while a global holds the lines down to the
// next member.
TEST_F(MemberListTest, TheCaretAfterAFunctionsEndIsInNoMember)
{
    const std::vector<std::u16string> text = {
        u"var g1 = 1",        // 1
        u"",                  // 2
        u"function f1(a)",    // 3
        u"    if (a)",        // 4
        u"        x = 1",     // 5
        u"    else",          // 6
        u"        x = 2",     // 7
        u"    end",           // 8
        u"end",               // 9
        u"",                  // 10
        u"功能 f2()",          // 11
        u"    elsewhere = 1", // 12: no block keyword
        u"结束 // f2",         // 13
        u"",                  // 14
        u"var g2 = 2",        // 15
        u"",                  // 16
        u"function f3()",     // 17
        u"    while (1)",     // 18
        u"    end",           // 19
        u"    x = 3",         // 20: f3 has no end yet
        u"",                  // 21
    };
    const MemberLineReader readLine = [&](int line) {
        return line >= 0 && line < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(line)]
                                                                  : std::u16string();
    };
    FileSymbolTable symbols{m_pinyin};
    symbols.ParseFileSymbols(u"/p/b.t", u"|g1:1|g2:15|####|f1(a):3|f2():11|f3():17|");
    const std::vector<MemberEntry> entries = BuildMemberEntries(symbols.GetFileSymbols(u"/p/b.t"), kMembersAll);
    ASSERT_EQ(texts(entries), (std::vector<std::string>{"g1@1#8", "g2@15#8", "f1(a)@3#7", "f2()@11#7", "f3()@17#7"}));
    const std::pair<int, int> table[] = {
        {1, 0},  {2, 0},   {3, 2},   {4, 2},   {8, 2},  {9, 2},  {10, -1}, {11, 3}, {12, 3},
        {13, 3}, {14, -1}, {15, 1},  {16, 1},  {17, 4}, {19, 4}, {20, 4},  {21, 4}, {0, -1},
    };
    for (const auto& [line, index] : table)
        EXPECT_EQ(MemberAroundLine(entries, line, readLine), index) << line;

    // Symbols older than the text: a header line that opens no block keeps
    // the nearest member above.
    const std::vector<MemberEntry> stale = {{u"f1(a)", kFunctionMemberImage, 2}};
    EXPECT_EQ(MemberAroundLine(stale, 10, readLine), 0);
    // An exported function ends the same way.
    const std::vector<MemberEntry> exported = {{u"f1(a)", kExportMemberImage, 3}};
    EXPECT_EQ(MemberAroundLine(exported, 9, readLine), 0);
    EXPECT_EQ(MemberAroundLine(exported, 10, readLine), -1);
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

// The member list's window as the presenter sees it: what it was given,
// and how often.
class RecordingMemberList final : public IMemberListControl {
public:
    void ShowEntries(const std::vector<MemberEntry>& entries, int selected) override
    {
        ++fills;
        shown = &entries;
        count = entries.size();
        chosen = selected;
    }
    void ShowSelection(int index) override { chosen = index; }

    int fills = 0;
    const std::vector<MemberEntry>* shown = nullptr;
    std::size_t count = 0;
    int chosen = -1;
};

// The window is filled in one call however many members there are, and
// again only when the members changed: every way the list is asked to
// refill (the save point of the load, the view's first update, a save, a
// drop-down, the kind filter) leaves the window alone when the same
// members come back.
TEST_F(MemberListTest, TheWindowIsFilledOnceAndOnlyAgainWhenTheMembersChange)
{
    std::u16string outline = u"|g1:1|####|";
    for (int i = 0; i < 20000; ++i)
        outline += u"f" + support::FromUtf8(std::to_string(i)) + u"(a):" + support::FromUtf8(std::to_string(i * 3 + 2)) + u"|";
    m_symbols.ParseFileSymbols(u"/p/big.t", outline);
    const std::vector<std::u16string> lines(60010, u"    x = 1");
    RecordingMemberList window;
    MemberListPresenter members(
        window, [&] { return m_symbols.GetFileSymbols(u"/p/big.t"); },
        [&](int line) { return lines[static_cast<std::size_t>(line)]; });

    struct Step {
        const char* route;
        std::function<void()> act;
        int fills;           // fills of the window so far
        std::size_t count;   // entries it shows
        int chosen;          // its chosen entry
    };
    const Step steps[] = {
        {"the load reaches the save point", [&] { members.Fill(kMembersAll); }, 1, 20001, -1},
        {"the view's first update", [&] { members.Fill(kMembersAll); }, 1, 20001, -1},
        {"the caret in f5", [&] { members.SyncToCaretLine(17); }, 1, 20001, 6},
        {"a save with no member changed", [&] { members.Fill(kMembersAll); }, 1, 20001, 6},
        {"the list drops down", [&] { members.Fill(kMembersAll); }, 1, 20001, 6},
        {"a save that renamed f0",
         [&] {
             m_symbols.ParseFileSymbols(u"/p/big.t", u"|g1:1|####|f0x(a):2|" + outline.substr(outline.find(u"f1(")));
             members.Fill(kMembersAll);
         },
         2, 20001, 6},
        {"a save that moved f1 a line down",
         [&] {
             m_symbols.ParseFileSymbols(u"/p/big.t", u"|g1:1|####|f0x(a):2|f1(a):6|" + outline.substr(outline.find(u"f2(")));
             members.Fill(kMembersAll);
         },
         3, 20001, 6},
        {"the functions only", [&] { members.Fill(kMembersFunctions); }, 4, 20000, 5},
        {"the same kind again", [&] { members.Fill(kMembersFunctions); }, 4, 20000, 5},
        {"the globals only", [&] { members.Fill(kMembersGlobals); }, 5, 1, -1},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(window.fills, step.fills) << step.route;
        EXPECT_EQ(window.count, step.count) << step.route;
        EXPECT_EQ(window.chosen, step.chosen) << step.route;
        EXPECT_EQ(members.Selection(), step.chosen) << step.route;
        EXPECT_EQ(window.shown, &members.Entries()) << step.route;
    }
}

// The caret chooses the member it is in, once; the kind of the chosen member
// comes with it; a choice in the window leads to the member's line.
TEST_F(MemberListTest, TheCaretAndTheUserChooseMembers)
{
    const std::vector<std::u16string> text(20, u"    x = 1");
    RecordingMemberList window;
    MemberListPresenter members(
        window, [&] { return m_file; }, [&](int line) { return text[static_cast<std::size_t>(line)]; });
    members.Fill(kMembersAll); // e1(x)@14, g1@1, g2@2, f1(a)@4, f2(b, c)@9
    const auto chosen = members.SyncToCaretLine(4); // line 5, in f1
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->text, u"f1(a)");
    EXPECT_EQ(chosen->kind, kMembersFunctions);
    EXPECT_EQ(window.chosen, 3);
    EXPECT_FALSE(members.SyncToCaretLine(5).has_value()); // still f1
    const auto global = members.SyncToCaretLine(1);
    ASSERT_TRUE(global.has_value());
    EXPECT_EQ(global->kind, kMembersGlobals);
    EXPECT_EQ(members.Choose(0), 14);
    EXPECT_EQ(members.Selection(), 0);
    EXPECT_EQ(members.Choose(5), -1);
    // The caret on line 1 (g1) after the user chose e1.
    EXPECT_TRUE(members.SyncToCaretLine(0).has_value());
    EXPECT_EQ(window.chosen, 1);
    // Above every member nothing is chosen.
    EXPECT_FALSE(members.SyncToCaretLine(-1).has_value());
    EXPECT_EQ(window.chosen, -1);
    EXPECT_EQ(members.Selection(), -1);
}

} // namespace
