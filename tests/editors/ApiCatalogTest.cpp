/*
 * Exercises ApiCatalog on JSON catalogues written into a temporary folder. It checks the parsed
 * categories, groups, functions and default interfaces, the space-separated name list,
 * case-insensitive lookups and completion lists. It also checks the engine's native-function
 * table, observed through CMyJsonParse::validateFuncName. That table outlives any one catalogue
 * object, so each test loads its own file before checking it. Failed loads must leave the earlier
 * catalogue and table as they were.
 */
#include "editors/catalog/ApiCatalog.h"

#include "support/SupportTestUtil.h"

#include <scrivcore/CMyJsonParse.h>

#include <gtest/gtest.h>

using supporttest::TemporaryFolder;
using supporttest::U16;
using supporttest::Utf8;
using supporttest::WriteBytes;

namespace {

// Asks the engine's table for a name's parameter text. "<not native>" stands for a name the table
// lacks, so each check compares a single string.
std::string nativePrototype(std::u16string_view name)
{
    std::u16string prototype;
    if (!CMyJsonParse::validateFuncName(name, &prototype))
        return "<not native>";
    return Utf8(prototype);
}

// Two categories with two groups; "print" occurs twice, and "main" is
// both a default interface and (in the second file) a category function.
const char* const kCatalogue = R"json({
  "version": "2.1", "updata": "更新日志",
  "api": [
    {"a_name": "中文", "data": [
      {"a_namespace": "输出", "data": [
        {"a_funName": "打印", "b_pram": "(文本)", "c_example": "函数原型:\n打印(文本)"},
        {"a_funName": "print", "b_pram": "(first)", "c_example": "first print"}]}]},
    {"a_name": "English", "data": [
      {"a_namespace": "Output", "data": [
        {"a_funName": "print", "b_pram": "(second,extra)", "c_example": "second print"},
        {"a_funName": "Sleep", "b_pram": "(ms)", "c_example": "sleep text"}]}]}],
  "default_interface": {"data": [
    {"a_funName": "main", "b_pram": "()", "c_example": "main text", "d_source": "function main()\nend\n"},
    {"a_funName": "print", "b_pram": "()", "c_example": "interface print", "d_source": "x"}]}
})json";

class ApiCatalogTest : public ::testing::Test {
protected:
    // Writes the bytes into the test's temporary folder and returns the path as UTF-16, the form
    // that Load takes.
    std::u16string write(const char* name, std::string_view bytes)
    {
        WriteBytes(m_folder / name, bytes);
        return U16(m_folder / name);
    }
    TemporaryFolder m_folder;
    ApiCatalog m_catalog;
};

} // namespace

// The updata key feeds updateLog. The MD5 is checked only by its 32-character length, and a
// function without d_source has empty source.
TEST_F(ApiCatalogTest, LoadsCategoriesGroupsFunctionsAndDefaultInterfaces)
{
    ASSERT_TRUE(m_catalog.Load(write("api.json", kCatalogue)));
    EXPECT_EQ(Utf8(m_catalog.version()), "2.1");
    EXPECT_EQ(Utf8(m_catalog.updateLog()), "更新日志");
    EXPECT_EQ(m_catalog.fileMd5().size(), 32u);
    ASSERT_EQ(m_catalog.categories().size(), 2u);
    EXPECT_EQ(Utf8(m_catalog.categories()[0].name), "中文");
    const ApiGroup& group = m_catalog.categories()[1].groups.at(0);
    EXPECT_EQ(Utf8(group.nameSpace), "Output");
    ASSERT_EQ(group.functions.size(), 2u);
    EXPECT_EQ(Utf8(group.functions[1].parameters), "(ms)");
    EXPECT_TRUE(group.functions[1].source.empty());
    ASSERT_EQ(m_catalog.defaultInterfaces().size(), 2u);
    EXPECT_EQ(Utf8(m_catalog.defaultInterfaces()[0].source), "function main()\nend\n");
    EXPECT_TRUE(m_catalog.lastError().empty());
}

TEST_F(ApiCatalogTest, ARepeatedNameIsListedOnceAndTheEngineKeepsItsFirstParameters)
{
    ASSERT_TRUE(m_catalog.Load(write("api.json", kCatalogue)));
    // Each name appears once, in first-seen order and followed by a space; the second print and
    // both default interfaces add nothing.
    EXPECT_EQ(Utf8(m_catalog.GetFunctionNames()), "打印 print Sleep ");
    ASSERT_EQ(m_catalog.nameForms().size(), 3u);
    // The engine keeps the parameters from print's first occurrence, not (second,extra).
    EXPECT_EQ(nativePrototype(u"print"), "(first)");
    EXPECT_EQ(nativePrototype(u"打印"), "(文本)");
    EXPECT_EQ(nativePrototype(u"Sleep"), "(ms)");
    EXPECT_EQ(nativePrototype(u"main"), "<not native>"); // default interfaces are no native functions
}

TEST_F(ApiCatalogTest, LookupsIgnoreLetterCaseAndFallBackToDefaultInterfaces)
{
    ASSERT_TRUE(m_catalog.Load(write("api.json", kCatalogue)));
    // PRINT matches print's first occurrence. Main is absent from the categories, so it is found
    // among the default interfaces.
    EXPECT_EQ(Utf8(m_catalog.FindFunctionText(u"PRINT")), "first print");
    EXPECT_EQ(Utf8(m_catalog.FindFunctionText(u"Main")), "main text");
    EXPECT_EQ(Utf8(m_catalog.FindFunctionText(u"absent")), "");
    // The group lookup ignores case for both the group and the function. An existing group that
    // lacks the function gives empty text. A missing group falls back to the default interface
    // print, not to the category's print.
    EXPECT_EQ(Utf8(m_catalog.FindGroupFunctionText(u"output", u"Print")), "second print");
    EXPECT_EQ(Utf8(m_catalog.FindGroupFunctionText(u"输出", u"sleep")), "");
    EXPECT_EQ(Utf8(m_catalog.FindGroupFunctionText(u"nowhere", u"print")), "interface print");
    // FindDefaultInterfaceText returns d_source and searches only default interfaces, so Sleep is
    // not found.
    EXPECT_EQ(Utf8(m_catalog.FindDefaultInterfaceText(u"MAIN")), "function main()\nend\n");
    EXPECT_EQ(Utf8(m_catalog.FindDefaultInterfaceText(u"Sleep")), "");
}

TEST_F(ApiCatalogTest, AByteOrderMarkAndATrailingZeroByteChangeNothing)
{
    ASSERT_TRUE(m_catalog.Load(write("plain.json", kCatalogue)));
    const std::u16string names = m_catalog.GetFunctionNames();
    ApiCatalog withMark;
    // The length argument keeps the zero byte, where a plain literal would end; the junk after
    // that byte must not change the result.
    ASSERT_TRUE(withMark.Load(write("mark.json", std::string("\xEF\xBB\xBF") + kCatalogue + std::string("\0junk{", 6))));
    EXPECT_EQ(withMark.GetFunctionNames(), names);
    EXPECT_EQ(withMark.defaultInterfaces().size(), 2u);
}

TEST_F(ApiCatalogTest, AnEmptyCatalogueLoads)
{
    ASSERT_TRUE(m_catalog.Load(write("api.json", R"json({"api": []})json")));
    EXPECT_TRUE(m_catalog.categories().empty());
    EXPECT_TRUE(m_catalog.defaultInterfaces().empty());
    EXPECT_EQ(Utf8(m_catalog.GetFunctionNames()), "");
    EXPECT_EQ(nativePrototype(u"print"), "<not native>");
}

TEST_F(ApiCatalogTest, AFailedLoadKeepsTheCatalogueAndTheEngineTable)
{
    ASSERT_TRUE(m_catalog.Load(write("api.json", kCatalogue)));
    const std::u16string md5 = m_catalog.fileMd5();
    // 5000 nested arrays, used as the input for the too-deep case.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    const struct {
        const char* why;
        std::string text;
    } broken[] = {
        {"empty file", ""},
        {"not JSON", "api: none"},
        {"cut short", R"json({"api": [{"a_name": "x", )json"},
        {"root is an array", "[]"},
        {"api is an object", R"json({"api": {"a_name": "x"}})json"},
        {"category is a string", R"json({"api": ["x"]})json"},
        {"name is a number", R"json({"api": [{"a_name": 5}]})json"},
        {"group data is a string", R"json({"api": [{"a_name": "x", "data": [{"data": "y"}]}]})json"},
        {"function is an array", R"json({"api": [{"data": [{"data": [[1]]}]}]})json"},
        {"parameters are an object", R"json({"api": [{"data": [{"data": [{"a_funName": "f", "b_pram": {}}]}]}]})json"},
        {"default_interface is an array", R"json({"api": [], "default_interface": []})json"},
        {"source is true", R"json({"default_interface": {"data": [{"d_source": true}]}})json"},
        {"version is an array", R"json({"version": [1]})json"},
        {"nested too deep", deep},
    };
    // Every case overwrites the same file. After each failure, the error text must be set, and the
    // categories, default interfaces, MD5 and engine table must still match the first load.
    for (const auto& c : broken) {
        EXPECT_FALSE(m_catalog.Load(write("broken.json", c.text))) << c.why;
        EXPECT_FALSE(m_catalog.lastError().empty()) << c.why;
        EXPECT_EQ(m_catalog.categories().size(), 2u) << c.why;
        EXPECT_EQ(m_catalog.defaultInterfaces().size(), 2u) << c.why;
        EXPECT_EQ(m_catalog.fileMd5(), md5) << c.why;
        EXPECT_EQ(nativePrototype(u"print"), "(first)") << c.why;
    }
}

TEST_F(ApiCatalogTest, AFileThatCannotBeOpenedIsReported)
{
    std::u16string shown;
    m_catalog.SetMessageSink([&](std::u16string_view text) { shown = text; });
    const std::u16string path = U16(m_folder / "missing.json");
    EXPECT_FALSE(m_catalog.Load(path));
    // The sink receives the fixed failure message followed by the path. A folder with a .json name
    // also fails to load.
    EXPECT_EQ(shown, u"文件打开失败!文件路径：" + path);
    std::filesystem::create_directory(m_folder / "folder.json");
    EXPECT_FALSE(m_catalog.Load(U16(m_folder / "folder.json")));
}

TEST_F(ApiCatalogTest, NamesOfEarlierLoadsStayButTheEngineTableIsReplaced)
{
    ASSERT_TRUE(m_catalog.Load(write("api.json", kCatalogue)));
    int installs = 0;
    // Set after the first load, so only the second load counts; the listener already sees the new
    // catalogue with its single category.
    m_catalog.SetInstallListener([&](const ApiCatalog& catalog) {
        ++installs;
        EXPECT_EQ(catalog.categories().size(), 1u);
    });
    ASSERT_TRUE(m_catalog.Load(write("new.json", R"json({"api": [{"data": [{"data": [
        {"a_funName": "Sleep", "b_pram": "(seconds)"}, {"a_funName": "wait", "b_pram": "()"}]}]}]})json")));
    EXPECT_EQ(installs, 1);
    // Names from earlier loads stay: wait is appended and Sleep is not repeated.
    EXPECT_EQ(Utf8(m_catalog.GetFunctionNames()), "打印 print Sleep wait ");
    // The engine table now holds only the new file's functions, so print is gone and Sleep has the
    // new parameters.
    EXPECT_EQ(nativePrototype(u"print"), "<not native>");
    EXPECT_EQ(nativePrototype(u"Sleep"), "(seconds)");
    EXPECT_TRUE(m_catalog.defaultInterfaces().empty());
}

TEST_F(ApiCatalogTest, CompletionMatchesNamesAndWithPinyinTheirForms)
{
    // Supplies full and initial pinyin forms for 打印 only; every other name gets none.
    m_catalog.SetNameFormsProvider([](std::u16string_view name, std::vector<std::string>& full,
                                      std::vector<std::string>& initials) {
        if (name == u"打印") {
            full = {"dayin"};
            initials = {"dy"};
        }
    });
    ASSERT_TRUE(m_catalog.Load(write("api.json", kCatalogue)));
    ASSERT_EQ(m_catalog.nameForms()[0].initials.size(), 1u);

    // Leading spaces in the prefix are ignored, but letter case is not, and pinyin forms match
    // only when pinyin is on. Each match is appended to the existing list after a separating
    // space, with the ?2 suffix. An empty prefix lists every name.
    const struct {
        const char* prefix;
        bool pinyin;
        const char* list;
    } cases[] = {
        {"  pr", true, "start print?2"},
        {"Pr", true, "start"},          // letter case counts
        {"dy", true, "start 打印?2"},   // initials
        {"day", true, "start 打印?2"},  // full pinyin
        {"dy", false, "start"},
        {"打", false, "start 打印?2"},
        {"", false, "start 打印?2 print?2 Sleep?2"},
    };
    for (const auto& c : cases) {
        std::u16string list = u"start";
        m_catalog.CollectCompletions(list, support::FromUtf8(c.prefix), c.pinyin);
        EXPECT_EQ(Utf8(list), c.list) << c.prefix;
    }
    // Appending to an empty list adds no leading space.
    std::u16string empty;
    m_catalog.CollectCompletions(empty, u"Sl", false);
    EXPECT_EQ(Utf8(empty), "Sleep?2");
}

TEST_F(ApiCatalogTest, TheShippedSampleCatalogueLoads)
{
    // Loads the sample catalogue from the path the build supplies.
    ASSERT_TRUE(m_catalog.Load(U16(LUMIVARET_SAMPLE_API_JSON)));
    ASSERT_GE(m_catalog.categories().size(), 2u);
    const auto& chinese = m_catalog.categories()[0];
    const auto& english = m_catalog.categories()[1];
    // The first two categories run parallel, group by group.
    ASSERT_EQ(chinese.groups.size(), english.groups.size());
    for (std::size_t i = 0; i < chinese.groups.size(); ++i)
        EXPECT_EQ(chinese.groups[i].functions.size(), english.groups[i].functions.size());
    // The text found for 消息框 contains the same 函数原型: heading that kCatalogue uses.
    EXPECT_NE(Utf8(m_catalog.FindFunctionText(u"消息框")).find("函数原型:"), std::string::npos);
    EXPECT_FALSE(m_catalog.FindDefaultInterfaceText(u"main").empty());
}
