#include "editors/pinyin/PinyinTable.h"

#include "editors/PinyinFixture.h"
#include "support/SupportTestUtil.h"

#include <gtest/gtest.h>

#include <fstream>

using editorstest::FixtureTable;
using supporttest::TemporaryFolder;
using supporttest::U16;
using supporttest::WriteBytes;
using Forms = std::vector<std::string>;

namespace {

struct VariantsCase {
    std::u16string name;
    Forms fullPinyin;
    Forms initials;
};

class PinyinVariantsTest : public ::testing::TestWithParam<VariantsCase> {};

} // namespace

TEST_P(PinyinVariantsTest, GivesEveryCombinationInOrder)
{
    const PinyinTable table = FixtureTable();
    Forms fullPinyin;
    Forms initials;
    ASSERT_TRUE(table.PinyinVariants(fullPinyin, initials, GetParam().name));
    EXPECT_EQ(fullPinyin, GetParam().fullPinyin);
    EXPECT_EQ(initials, GetParam().initials);
}

INSTANTIATE_TEST_SUITE_P(
    Names, PinyinVariantsTest,
    ::testing::Values(
        // 中's second reading zhong4 adds nothing; its initial z brings zh.
        VariantsCase{u"中文", {"zhongwen"}, {"zw", "zhw"}},
        VariantsCase{u"长度", {"changdu", "changduo", "zhangdu", "zhangduo"}, {"cd", "chd", "zd", "zhd"}},
        VariantsCase{u"Ab_9", {"Ab_9"}, {"Ab_9"}},
        VariantsCase{u"a.b", {"ab"}, {"ab"}},
        // Mixed names keep the ASCII part with each reading.
        VariantsCase{u"get中", {"getzhong"}, {"getz", "getzh"}},
        // A character without reading drops what came before it.
        VariantsCase{u"中丨文", {"wen"}, {"w"}},
        // U+4E01 is not in the table: it counts as a character without reading.
        VariantsCase{u"中\u4E01x", {"x"}, {"x"}},
        // si before shi: the initial s is already there, so sh never comes.
        VariantsCase{u"似", {"si", "shi"}, {"s"}},
        VariantsCase{u"食", {"shi", "si", "yi"}, {"s", "sh", "y"}},
        // u: stands for u with diaeresis; ":" ends the syllable.
        VariantsCase{u"女", {"nu"}, {"n"}},
        // 〇 is in the table but is no name character; neither are
        // characters outside the BMP (each surrogate is skipped).
        VariantsCase{u"\u3007a\U0002000Bb", {"ab"}, {"ab"}},
        // Five characters of two readings make 32 combinations: the first
        // 16 stay. Initials of three characters of four make 64.
        VariantsCase{u"长长长长长",
                     {"changchangchangchangchang", "changchangchangchangzhang", "changchangchangzhangchang",
                      "changchangchangzhangzhang", "changchangzhangchangchang", "changchangzhangchangzhang",
                      "changchangzhangzhangchang", "changchangzhangzhangzhang", "changzhangchangchangchang",
                      "changzhangchangchangzhang", "changzhangchangzhangchang", "changzhangchangzhangzhang",
                      "changzhangzhangchangchang", "changzhangzhangchangzhang", "changzhangzhangzhangchang",
                      "changzhangzhangzhangzhang"},
                     {"ccccc", "ccccch", "ccccz", "cccczh", "cccchc", "cccchch", "cccchz", "cccchzh", "ccczc",
                      "ccczch", "ccczz", "ccczzh", "ccczhc", "ccczhch", "ccczhz", "ccczhzh"}},
        VariantsCase{u"...", {}, {}}));

TEST(PinyinTableTest, ThreeCharactersOfFourInitialsKeepTheFirstSixteen)
{
    const PinyinTable table = FixtureTable();
    Forms fullPinyin;
    Forms initials;
    table.PinyinVariants(fullPinyin, initials, u"长长长");
    const Forms expected = {"ccc",  "ccch",  "ccz", "cczh",  "cchc", "cchch", "cchz", "cchzh",
                            "czc",  "czch",  "czz", "czzh",  "czhc", "czhch", "czhz", "czhzh"};
    EXPECT_EQ(initials, expected);
    EXPECT_EQ(fullPinyin.size(), 8u);
}

TEST(PinyinTableTest, VariantsAppendToTheListsAndRefuseAnEmptyName)
{
    const PinyinTable table = FixtureTable();
    Forms fullPinyin = {"kept"};
    Forms initials = {"kept"};
    EXPECT_FALSE(table.PinyinVariants(fullPinyin, initials, u""));
    ASSERT_TRUE(table.PinyinVariants(fullPinyin, initials, u"文"));
    EXPECT_EQ(fullPinyin, (Forms{"kept", "wen"}));
    EXPECT_EQ(initials, (Forms{"kept", "w"}));
}

TEST(PinyinTableTest, InitialsSkipWhatTheListsAlreadyHold)
{
    const PinyinTable table = FixtureTable();
    Forms fullPinyin = {"shi"};
    Forms initials = {"s"};
    EXPECT_TRUE(table.PinyinInitials(fullPinyin, initials, u'食'));
    EXPECT_EQ(fullPinyin, (Forms{"shi", "si", "yi"}));
    EXPECT_EQ(initials, (Forms{"s", "y"}));

    Forms none;
    Forms noInitials;
    EXPECT_TRUE(table.PinyinInitials(none, noInitials, u'丨')); // a name character without reading
    EXPECT_FALSE(table.PinyinInitials(none, noInitials, u'.'));
    EXPECT_FALSE(table.PinyinInitials(none, noInitials, u'\u3007'));
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(noInitials.empty());
}

TEST(PinyinTableTest, MatchesAPrefixByInitialsOrFullPinyin)
{
    const PinyinTable table = FixtureTable();
    EXPECT_TRUE(table.MatchesPrefix(u"中文", u"zw"));
    EXPECT_TRUE(table.MatchesPrefix(u"中文", u"zhw"));
    EXPECT_TRUE(table.MatchesPrefix(u"中文", u"zhongw"));
    EXPECT_FALSE(table.MatchesPrefix(u"中文", u"Zw")); // letter case counts
    EXPECT_FALSE(table.MatchesPrefix(u"中文", u"中"));  // the name itself is not a form's prefix
    EXPECT_FALSE(table.MatchesPrefix(u"...", u""));     // no forms, no match
    EXPECT_TRUE(FormsStartWith(table.FormsOf(u"长度"), u"zhangd"));
}

TEST(PinyinTableTest, ReadsOnlyLinesOfTableCharactersAndTheLastLineWithoutLineFeed)
{
    PinyinTable table;
    EXPECT_TRUE(table.empty());
    table.LoadText("# 4E2D\tzhong1 in a comment\r\n"
                   "3400\tqiu1\n"        // below the table's characters
                   "9FA6\tgone1\n"       // above them
                   "4e2d\tzhong1\r\n"    // lower-case digits, a carriage return
                   "ZZZZ\tzzz1\n"        // no code point
                   "6587\twen2\twen2");  // a repeated reading, no line feed
    EXPECT_FALSE(table.empty());
    EXPECT_EQ(table.Readings(u'中'), (Forms{"zhong"}));
    EXPECT_EQ(table.Readings(u'文'), (Forms{"wen"}));
    EXPECT_TRUE(table.Readings(u'\u3400').empty());
    EXPECT_TRUE(table.Readings(u'\u9FA6').empty());

    // A later load replaces the table.
    table.LoadText("957F\tchang2\n");
    EXPECT_TRUE(table.Readings(u'中').empty());
    EXPECT_EQ(table.Readings(u'长'), (Forms{"chang"}));
}

TEST(PinyinTableTest, AFileThatCannotBeReadLeavesTheTableAsItWas)
{
    TemporaryFolder folder;
    PinyinTable table = FixtureTable();
    EXPECT_FALSE(table.LoadFile(U16(folder / "missing.txt")));
    EXPECT_FALSE(table.LoadFile(U16(folder.path()))); // a folder
    EXPECT_EQ(table.Readings(u'文'), (Forms{"wen"}));

    EXPECT_FALSE(table.LoadFromFolder(U16(folder.path())));
    EXPECT_EQ(table.Readings(u'文'), (Forms{"wen"}));

    WriteBytes(folder / "table.txt", "6587\twen2\n");
    ASSERT_TRUE(table.LoadFile(U16(folder / "table.txt")));
    EXPECT_TRUE(table.Readings(u'中').empty());

    WriteBytes(folder / "pinyin.txt", "4E2D\tzhong1\n");
    ASSERT_TRUE(table.LoadFromFolder(U16(folder.path())));
    EXPECT_EQ(table.Readings(u'中'), (Forms{"zhong"}));
    EXPECT_TRUE(table.Readings(u'文').empty());
}

// The table the build generates from the Unicode Character Database.
TEST(GeneratedPinyinTableTest, HoldsEveryCharacterWithItsReadings)
{
    std::ifstream file(LUMIVARET_PINYIN_TABLE);
    ASSERT_TRUE(file) << "the build did not generate " << LUMIVARET_PINYIN_TABLE;
    int characterLines = 0;
    for (std::string line; std::getline(file, line);) {
        if (!line.starts_with("#"))
            ++characterLines;
    }
    EXPECT_EQ(characterLines, 0x9FA5 - 0x4E00 + 1 + 1); // and U+3007

    PinyinTable table;
    ASSERT_TRUE(table.LoadFile(U16(LUMIVARET_PINYIN_TABLE)));
    Forms fullPinyin;
    Forms initials;
    table.PinyinVariants(fullPinyin, initials, u"长度");
    EXPECT_EQ(fullPinyin, (Forms{"changdu", "changduo", "zhangdu", "zhangduo"}));
    EXPECT_EQ(initials, (Forms{"cd", "chd", "zd", "zhd"}));
    EXPECT_EQ(table.Readings(u'中'), (Forms{"zhong"}));
    EXPECT_EQ(table.Readings(u'女'), (Forms{"nu"}));        // nǚ, written nu:3
    EXPECT_EQ(table.Readings(u'\u9FA5'), (Forms{"yu"}));    // only kMandarin gives it
    EXPECT_EQ(table.Readings(u'嗯'), (Forms{"n", "ng"}));   // ń ň ǹ ńg ňg ǹg
}
