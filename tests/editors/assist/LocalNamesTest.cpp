// The local names of the function around the caret.

#include "PinyinFixture.h"

#include "editors/assist/LocalNames.h"

#include "support/text/Utf8Codec.h"

#include <gtest/gtest.h>

namespace {

// Feeds the lines through a reader that returns an empty string past the last line. Returns the
// collected names as UTF-8 in the order they were found.
std::vector<std::string> collect(const std::vector<std::string>& lines, int caretLine, bool moduleProject = false)
{
    const PinyinTable pinyin = editorstest::FixtureTable();
    LocalNameList names(pinyin);
    names.BeginScan(1);
    CollectLocalNames([&](int line) { return line < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(line)] : std::string(); },
                      caretLine, moduleProject, names);
    std::vector<std::string> out;
    for (const std::u16string& name : names.names())
        out.push_back(support::ToUtf8(name));
    return out;
}

using Names = std::vector<std::string>;

TEST(LocalNamesTest, NearestLinesFirstThenTheHeadersParameters)
{
    const std::vector<std::string> lines = {"var top = 1", "function f(a, b = 1, &c)", "    var x = 1, y",
                                            "    foreach (k = v : arr)", "        ", "    end", "end"};
    EXPECT_EQ(collect(lines, 4), (Names{"k", "v", "x", "y", "a", "b", "c"}));
    // Above the header nothing counts; without a header nothing is collected.
    EXPECT_EQ(collect(lines, 0), Names{});
}

TEST(LocalNamesTest, ChineseFormsAndModuleHeaders)
{
    const std::vector<std::string> lines = {"功能 入口(甲, 乙)", "    变量 丙 = 1", "    遍历(变量 i = 0; i < 3; i++)",
                                            "        数组遍历(键 = 值 : 表)", "        x"};
    // The "变量 i" inside 遍历's parentheses counts as a declaration. The order is again nearest line
    // first, parameters last.
    EXPECT_EQ(collect(lines, 4), (Names{"键", "值", "i", "丙", "甲", "乙"}));
    const std::vector<std::string> module = {"tllexport g(p, q)", "    var r", ""};
    // A "tllexport" header is recognised only when the module-project flag is set.
    EXPECT_EQ(collect(module, 2, false), Names{});
    EXPECT_EQ(collect(module, 2, true), (Names{"r", "p", "q"}));
}

TEST(LocalNamesTest, ShortAndLongLinesAreNeverExamined)
{
    // "var a" is shorter than 7 bytes ("var bbb" is not); a long header is skipped, so the
    // earlier header is the one found.
    const std::vector<std::string> lines = {"function f(p)", "function g(" + std::string(1100, 'z') + ")",
                                            "var a", "var bbb", ""};
    // "var a" is 5 bytes and is ignored. The 1100-byte header is skipped, so "function f(p)"
    // supplies p.
    EXPECT_EQ(collect(lines, 4), (Names{"bbb", "p"}));
}

struct DeclarationCase {
    const char* list;
    Names names;
};

class DeclaredNamesTest : public ::testing::TestWithParam<DeclarationCase> {};

TEST_P(DeclaredNamesTest, NamesOfADeclarationList)
{
    // Names are split at commas outside strings, parentheses and brackets. A "= value" part is
    // dropped. Everything after "//" is ignored. An escaped quote does not end a string.
    EXPECT_EQ(DeclaredNames(GetParam().list), GetParam().names) << GetParam().list;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, DeclaredNamesTest,
    ::testing::Values(DeclarationCase{"a, b = 1, &c", {"a", "b", "c"}}, DeclarationCase{"x = 1, y", {"x", "y"}},
                      DeclarationCase{"s = \"p, q\"", {"s"}}, DeclarationCase{"t = f(1, 2), u", {"t", "u"}},
                      DeclarationCase{"m = a[1, 2], n", {"m", "n"}}, DeclarationCase{"a // b, c", {"a"}},
                      DeclarationCase{"  \t&a,\tb \r\n", {"a", "b"}}, DeclarationCase{"", {}},
                      DeclarationCase{"w = \"x\\\"y, z\", v", {"w", "v"}}));

} // namespace
