// The keyword conversion between the English and the Chinese form of the
// script language.

#include "editors/catalog/ApiCatalog.h"
#include "editors/convert/KeywordConverter.h"

#include "support/SupportTestUtil.h"
#include "support/text/Utf8Codec.h"

#include <scrivcore/GlobalRunTime.h>
#include <scrivcore/TGetFunAndGlobalvarInfo.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Builds a category with one ApiGroup per inner list. Each function gets "(x)" as its second field
// and empty strings for the other two.
ApiCategory category(std::u16string name, std::vector<std::vector<std::u16string>> groups)
{
    ApiCategory result;
    result.name = std::move(name);
    for (const auto& functions : groups) {
        ApiGroup group;
        for (const std::u16string& function : functions)
            group.functions.push_back({function, u"(x)", u"", u""});
        result.groups.push_back(std::move(group));
    }
    return result;
}

// The platform's functions under their Chinese names, then the same ones
// under their English names; the second group has one English name fewer.
std::shared_ptr<const KeywordCatalogNames> catalogNames()
{
    // Functions pair by position across the two categories: 打印 with print, 延时 with sleep, 读文件 with
    // readFile. 写文件 has no English partner.
    const std::vector<ApiCategory> categories{
        category(u"中文", {{u"打印", u"延时"}, {u"读文件", u"写文件"}}),
        category(u"English", {{u"print", u"sleep"}, {u"readFile"}}),
    };
    return std::make_shared<const KeywordCatalogNames>(categories);
}

// name becomes the gtest case name. Each row is checked in both directions, so the two texts must
// convert into each other exactly.
struct ConversionCase {
    const char* name;
    const char16_t* english;
    const char16_t* chinese;
};

class BothWaysTest : public ::testing::TestWithParam<ConversionCase> {
protected:
    // Each test builds its own converter over a fresh catalogue.
    KeywordConverter m_converter{catalogNames()};
};

TEST_P(BothWaysTest, ConvertsToChineseAndBack)
{
    EXPECT_EQ(m_converter.Convert(GetParam().english, KeywordLanguage::ToChinese), GetParam().chinese);
    EXPECT_EQ(m_converter.Convert(GetParam().chinese, KeywordLanguage::ToEnglish), GetParam().english);
}

// Statement keywords, block words and true/false convert, but null does not. Catalogue calls
// convert through the pairing above, and array through the converter's own names. Strings,
// comments, colour literals and numbers are left alone.
INSTANTIATE_TEST_SUITE_P(
    Lines, BothWaysTest,
    ::testing::Values(
        ConversionCase{"IfWithComment", u"if (a == true) // check if true", u"如果 (a == 真) // check if true"},
        ConversionCase{"VarAndArray", u"var x = array(1, 2)", u"变量 x = 数组(1, 2)"},
        ConversionCase{"ReturnAlone", u"return", u"返回"},
        ConversionCase{"ReturnValue", u"    return false", u"    返回 假"},
        ConversionCase{"BlockWords", u"else", u"否则"}, ConversionCase{"End", u"  end  ", u"  结束  "},
        ConversionCase{"Break", u"\tbreak", u"\t跳出"}, ConversionCase{"Continue", u"continue", u"继续"},
        ConversionCase{"Default", u"default", u"默认"},
        ConversionCase{"Function", u"function f(a, b = null)", u"功能 f(a, b = null)"},
        ConversionCase{"Export", u"tllexport g()", u"导出功能 g()"},
        ConversionCase{"Loops", u"while (i < 10)", u"循环 (i < 10)"},
        ConversionCase{"For", u"for (var i = 1; i <= n; i++)", u"遍历 (变量 i = 1; i <= n; i++)"},
        ConversionCase{"Foreach", u"foreach (k : list)", u"数组遍历 (k : list)"},
        ConversionCase{"Elseif", u"elseif (x == true)", u"否则如果 (x == 真)"},
        ConversionCase{"ElseifWithoutParentheses", u"elseif x >= 60", u"否则如果 x >= 60"},
        ConversionCase{"SelectCase", u"case 1", u"条件 1"}, ConversionCase{"Select", u"select (n % 3)", u"选择 (n % 3)"},
        ConversionCase{"CatalogueCall", u"print(x)", u"打印(x)"},
        ConversionCase{"NestedCalls", u"print(sleep(true))", u"打印(延时(真))"},
        ConversionCase{"CallThenRest", u"x = print(1) + sleep(2) & true", u"x = 打印(1) + 延时(2) & 真"},
        ConversionCase{"StatementBodyIsALine", u"return print(false)", u"返回 打印(假)"},
        ConversionCase{"IndexIsConverted", u"t[true] = null", u"t[真] = null"},
        ConversionCase{"StringsKept", u"s = \"if true end\" & true", u"s = \"if true end\" & 真"},
        ConversionCase{"EscapedQuote", u"s = \"a\\\"true\" & false", u"s = \"a\\\"true\" & 假"},
        ConversionCase{"ColourAndNumbers", u"c = #FFaa00 + 1.5", u"c = #FFaa00 + 1.5"}),
    [](const ::testing::TestParamInfo<ConversionCase>& info) { return std::string(info.param.name); });

struct OneWayCase {
    const char16_t* input;
    KeywordLanguage direction;
    const char16_t* expected;
};

class OneWayTest : public ::testing::TestWithParam<OneWayCase> {
protected:
    KeywordConverter m_converter{catalogNames()};
};

TEST_P(OneWayTest, Converts)
{
    EXPECT_EQ(m_converter.Convert(GetParam().input, GetParam().direction), GetParam().expected);
}

// Short names for the two directions, shared by the tables and tests below.
constexpr auto toChinese = KeywordLanguage::ToChinese;
constexpr auto toEnglish = KeywordLanguage::ToEnglish;

// Only whole words convert. Every LF becomes CR LF, while a lone CR stays and a last line without
// an end gets none. A newline inside an open string stays LF. After a line that starts with a
// block word followed by code, no later word converts; that line's own end still becomes CR LF,
// but the next lines keep their LF. Member calls after a dot are not looked up.
INSTANTIATE_TEST_SUITE_P(
    Texts, OneWayTest,
    ::testing::Values(
        // Names that only begin with a keyword stay.
        OneWayCase{u"endCount = trueValue", toChinese, u"endCount = trueValue"},
        OneWayCase{u"结束标记 = 真值", toEnglish, u"结束标记 = 真值"},
        OneWayCase{u"ifx = 1", toChinese, u"ifx = 1"},
        // Comments and strings that hold keywords.
        OneWayCase{u"// if true then end\n", toChinese, u"// if true then end\r\n"},
        OneWayCase{u"x = \"return\" // else", toChinese, u"x = \"return\" // else"},
        // A string runs over line ends.
        OneWayCase{u"x = \"a\nif b\"\nend", toChinese, u"x = \"a\nif b\"\r\n结束"},
        // Line ends come out as CR LF; a final line keeps having none.
        OneWayCase{u"if (a)\nend", toChinese, u"如果 (a)\r\n结束"},
        OneWayCase{u"if (a)\r\nend\n", toChinese, u"如果 (a)\r\n结束\r\n"},
        OneWayCase{u"\n\n", toChinese, u"\r\n\r\n"}, OneWayCase{u"", toChinese, u""},
        OneWayCase{u"a = true\rb = true", toChinese, u"a = 真\rb = 真"},
        // A block word followed by code stops the conversion there.
        OneWayCase{u"x = true\nelse x = true // c\nif (true)\n", toChinese,
                   u"x = 真\r\nelse x = true // c\r\nif (true)\n"},
        OneWayCase{u"else x", toChinese, u"else x"},
        // Catalogue names: only lower-case English names are looked up on
        // the way to Chinese, a place the other category lacks keeps the
        // name, and unknown names stay.
        OneWayCase{u"Print(x)", toChinese, u"Print(x)"}, OneWayCase{u"readFile(p)", toChinese, u"读文件(p)"},
        OneWayCase{u"写文件(p)", toEnglish, u"写文件(p)"}, OneWayCase{u"myOwn(true)", toChinese, u"myOwn(真)"},
        OneWayCase{u"obj.print(1)", toChinese, u"obj.print(1)"},
        // Unmatched brackets and unclosed strings are copied as they are.
        OneWayCase{u"print(true", toChinese, u"print(true"}, OneWayCase{u"if (true", toChinese, u"如果 (真"},
        OneWayCase{u"x = \"open true", toChinese, u"x = \"open true"},
        // A keyword that is already in the target language stays.
        OneWayCase{u"如果 (真)", toChinese, u"如果 (真)"}));

TEST(KeywordConverterTest, WordLookupsUseTheirOwnRows)
{
    // Each static lookup uses only its own table. end is a block word rather than a statement
    // keyword, and capitalised True is no constant.
    EXPECT_EQ(KeywordConverter::ConvertStatementKeyword(u"if", toChinese), u"如果");
    EXPECT_EQ(KeywordConverter::ConvertStatementKeyword(u"end", toChinese), u"end");
    EXPECT_EQ(KeywordConverter::ConvertBlockWord(u"end", toChinese), u"结束");
    EXPECT_EQ(KeywordConverter::ConvertBlockWord(u"true", toChinese), u"true");
    EXPECT_EQ(KeywordConverter::ConvertConstant(u"真", toEnglish), u"true");
    EXPECT_EQ(KeywordConverter::ConvertConstant(u"True", toChinese), u"True");
    const KeywordConverter converter(catalogNames());
    // ConvertCallName knows array without any catalogue entry, besides the paired catalogue names
    // such as 延时.
    EXPECT_EQ(converter.ConvertCallName(u"数组", toEnglish), u"array");
    EXPECT_EQ(converter.ConvertCallName(u"延时", toEnglish), u"sleep");
}

TEST(KeywordConverterTest, CatalogueOfOneCategoryTranslatesNoCall)
{
    const std::vector<ApiCategory> one{category(u"中文", {{u"打印"}})};
    const KeywordConverter converter(std::make_shared<const KeywordCatalogNames>(one));
    // With a single category nothing can pair, so print stays. A default-built converter still
    // converts array and the constants.
    EXPECT_EQ(converter.Convert(u"print(true)", toChinese), u"print(真)");
    EXPECT_EQ(KeywordConverter().Convert(u"print(array())", toChinese), u"print(数组())");
}

TEST(KeywordConverterTest, ConverterKeepsTheCatalogueItWasMadeWith)
{
    // The two converters hold different catalogues, so building the second must not change what
    // the first produces.
    const KeywordConverter before(catalogNames());
    const std::vector<ApiCategory> replaced{category(u"中文", {{u"输出"}}), category(u"English", {{u"print"}})};
    const KeywordConverter after(std::make_shared<const KeywordCatalogNames>(replaced));
    EXPECT_EQ(before.Convert(u"print(1)", toChinese), u"打印(1)");
    EXPECT_EQ(after.Convert(u"print(1)", toChinese), u"输出(1)");
}

TEST(KeywordConverterTest, DeepAndLongLinesCostNoStack)
{
    const KeywordConverter converter(catalogNames());
    std::u16string calls;
    // 200000 calls on one line show that line length is handled without recursion.
    for (int i = 0; i < 200000; ++i)
        calls += u"print(true)";
    std::u16string expected;
    for (int i = 0; i < 200000; ++i)
        expected += u"打印(真)";
    EXPECT_EQ(converter.Convert(calls, toChinese), expected);

    // Brackets nested past the limit are copied as they are.
    const std::u16string deep = [] {
        std::u16string text;
        for (int i = 0; i < 100000; ++i)
            text += u"f(";
        text += u"true";
        for (int i = 0; i < 100000; ++i)
            text += u")";
        return text;
    }();
    const std::u16string converted = converter.Convert(deep, toChinese);
    // The size check gives a short failure message before the long text comparison.
    EXPECT_EQ(converted.size(), deep.size());
    EXPECT_EQ(converted, deep);
    // Within the limit everything is converted.
    EXPECT_EQ(converter.Convert(u"f(f(f(true)))", toChinese), u"f(f(f(真)))");
}

// ---- whole example projects ----

std::u16string readText(const fs::path& path)
{
    // Reads the raw bytes and decodes them as UTF-8 into UTF-16.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return support::FromUtf8(bytes.str());
}

void writeText(const fs::path& path, std::u16string_view text)
{
    // Binary mode writes the converter's CR LF unchanged, and trunc replaces any earlier content.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << support::ToUtf8(text);
}

std::u16string withCrLf(std::u16string_view text)
{
    // Turns each LF not already preceded by CR into CR LF, matching what Convert writes. "a\nb"
    // becomes "a\r\nb", "a\r\nb" stays, and a lone CR is untouched.
    std::u16string result;
    for (const char16_t c : text) {
        if (c == u'\n' && (result.empty() || result.back() != u'\r'))
            result += u'\r';
        result += c;
    }
    return result;
}

std::u16string outlineOf(const fs::path& path)
{
    // The path goes from UTF-8 into UTF-16 for the runtime's reader. The buffer it returns is the
    // outline text that gets compared.
    const std::u16string wide = support::FromUtf8(path.string());
    return TGetFunAndGlobalvarInfo(wide.c_str()).getBuff();
}

bool compiles(const fs::path& folder, std::u16string& error)
{
    // The compiler writes its message into this caller-owned, zero-filled buffer. c_str then
    // copies the message only up to its first terminator.
    std::u16string buffer(GlobalRunTime::kErrorBufferSize, u'\0');
    const std::u16string wide = support::FromUtf8(folder.string());
    const bool ok = GlobalRunTime::compiler(wide.c_str(), buffer.data());
    error = buffer.c_str();
    return ok;
}

class ExampleProjectTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        // The runtime is initialised before each test, ahead of any call to the compiler or the
        // outline reader.
        GlobalRunTime::initialize();
    }

    supporttest::TemporaryFolder m_folder;
    // A reference to m_folder's path. It is valid because m_folder is declared, and so
    // constructed, first.
    const fs::path& m_root = m_folder.path();
};

TEST_P(ExampleProjectTest, ConvertedProjectCompilesWithTheSameOutline)
{
    const fs::path source = fs::path(LUMIVARET_EXAMPLES_DIR) / GetParam();
    // A folder ending in -en holds English sources, which go to Chinese and back; any other folder
    // goes the opposite way.
    const bool english = std::string(GetParam()).ends_with("-en");
    const KeywordLanguage there = english ? toChinese : toEnglish;
    const KeywordLanguage back = english ? toEnglish : toChinese;
    const KeywordConverter converter(catalogNames());
    const fs::path converted = m_root / "converted";
    const fs::path returned = m_root / "returned";
    fs::create_directories(converted);
    fs::create_directories(returned);

    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
        if (entry.path().extension() != ".t")
            continue;
        ++files;
        const std::u16string original = readText(entry.path());
        const std::u16string other = converter.Convert(original, there);
        // Conversion must change each file, or the round trip would prove nothing. The round trip
        // itself must return the original with CR LF line ends.
        EXPECT_NE(other, withCrLf(original)) << entry.path();
        writeText(converted / entry.path().filename(), other);
        const std::u16string again = converter.Convert(other, back);
        writeText(returned / entry.path().filename(), again);
        EXPECT_EQ(again, withCrLf(original)) << entry.path();
        // The outline read from each written file must equal the source's, in both directions.
        EXPECT_EQ(outlineOf(converted / entry.path().filename()), outlineOf(entry.path())) << entry.path();
        EXPECT_EQ(outlineOf(returned / entry.path().filename()), outlineOf(entry.path())) << entry.path();
    }
    // Fails rather than passing with zero files when the examples folder is wrong or empty.
    ASSERT_GT(files, 0) << "no sources in " << source;
    std::u16string error;
    // Both written folders must compile, and on failure the compiler's message is printed as
    // UTF-8.
    EXPECT_TRUE(compiles(converted, error)) << support::ToUtf8(error);
    EXPECT_TRUE(compiles(returned, error)) << support::ToUtf8(error);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleProjectTest, ::testing::Values("hello-en", "hello-zh"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             // Removes the hyphen, which gtest names cannot contain: "hello-en"
                             // becomes "helloen".
                             name.erase(name.find('-'), 1);
                             return name;
                         });

} // namespace
