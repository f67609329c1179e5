/*
 * Tests FileSymbolTable, which keeps one record per file path, built from an outline text (globals
 * as name:line, then ####, then functions as prototype:line) or from a module's bar-separated
 * export list. A malformed text is reported through the message sink and drops that file's record.
 * A reparse moves the record to the end of the table, while clearing leaves an empty record in
 * place. After each change the change listener is told the path. Lookups for completion,
 * prototypes, known names and definitions scan the records in table order.
 */
#include "editors/symbols/FileSymbolTable.h"

#include "editors/PinyinFixture.h"
#include "editors/symbols/TllDescriptionStore.h"
#include "support/SupportTestUtil.h"

#include <gtest/gtest.h>

using editorstest::FixtureTable;
using supporttest::TemporaryFolder;
using supporttest::U16;
using supporttest::Utf8;
using supporttest::WriteBytes;

namespace {

// A symbol as "name@line" (globals) or "prototype@line" (functions).
std::vector<std::string> describe(const std::vector<GlobalSymbol>& symbols)
{
    std::vector<std::string> out;
    for (const GlobalSymbol& symbol : symbols)
        out.push_back(Utf8(symbol.name) + "@" + Utf8(symbol.line));
    return out;
}

// Functions are written as name=prototype@line, so one string checks both the name the table cut
// from the prototype and the prototype itself.
std::vector<std::string> describe(const std::vector<FunctionSymbol>& symbols)
{
    std::vector<std::string> out;
    for (const FunctionSymbol& symbol : symbols)
        out.push_back(Utf8(symbol.name) + "=" + Utf8(symbol.prototype) + "@" + Utf8(symbol.line));
    return out;
}

using Symbols = std::vector<std::string>;

class SymbolTableTest : public ::testing::Test {
protected:
    // Every report from the table is collected, so tests can assert on the exact messages or on
    // there being none.
    SymbolTableTest()
    {
        m_table.SetMessageSink([this](std::u16string_view text) { m_messages.push_back(Utf8(text)); });
    }

    PinyinTable m_pinyin = FixtureTable();
    FileSymbolTable m_table{m_pinyin};
    std::vector<std::string> m_messages;
};

struct OutlineCase {
    const char16_t* outline;
    Symbols globals;
    Symbols functions;
    Symbols exports;
};

class OutlineParseTest : public SymbolTableTest, public ::testing::WithParamInterface<OutlineCase> {};

} // namespace

// The record keeps the path it was stored under and splits the entries into globals, plain
// functions and exported functions.
TEST_P(OutlineParseTest, ReadsEveryEntryOfBothParts)
{
    const OutlineCase& c = GetParam();
    ASSERT_EQ(m_table.ParseFileSymbols(u"/p/a.t", c.outline), FileSymbolTable::ParseOutcome::Stored);
    EXPECT_TRUE(m_messages.empty());
    const FileSymbolInfo record = m_table.GetFileSymbols(u"/p/a.t");
    EXPECT_EQ(Utf8(record.path), "/p/a.t");
    EXPECT_EQ(describe(record.globals), c.globals);
    EXPECT_EQ(describe(record.functions), c.functions);
    EXPECT_EQ(describe(record.exports), c.exports);
}

// A leading # moves a function to the exports and is removed once, so ##k():3 yields the exported
// name #k while h#x keeps its inner #.
INSTANTIATE_TEST_SUITE_P(
    Outlines, OutlineParseTest,
    ::testing::Values(
        OutlineCase{u"|####|", {}, {}, {}},
        OutlineCase{u"|count:3|max:10|####|add(a, b):12|#api(x):20|",
                    {"count@3", "max@10"},
                    {"add=add(a, b)@12"},
                    {"api=api(x)@20"}},
        // Quotes guard "|" and ":"; an escaped quote does not end the string.
        OutlineCase{u"|####|f(a = \"x|y:z\\\"w\", b):7|", {}, {"f=f(a = \"x|y:z\\\"w\", b)@7"}, {}},
        // An escaped bar does not end the entry, an escaped colon does not split it.
        OutlineCase{u"|####|g(a\\|b\\:c):8|", {}, {"g=g(a\\|b\\:c)@8"}, {}},
        // The last colon splits a global.
        OutlineCase{u"|a:b:5|####|", {"a:b@5"}, {}, {}},
        // Text after the last bar of each part is ignored.
        OutlineCase{u"|a:1|b####|f():2|g", {"a@1"}, {"f=f()@2"}, {}},
        // An empty entry clears the export mark; a "#" inside an entry stays.
        OutlineCase{u"|####|#|f():1||#h#x():2|##k():3|", {}, {"f=f()@1"}, {"h#x=h#x()@2", "#k=#k()@3"}},
        // The name is the prototype up to its first "(".
        OutlineCase{u"|####|m(a(b)):4|", {}, {"m=m(a(b))@4"}, {}},
        OutlineCase{u"|中文:1|####|长度(值):2|", {"中文@1"}, {"长度=长度(值)@2"}, {}}));

// Initials cover each choice of reading and both the short and long forms of zh and ch. 长度 gives
// cd, chd, zd and zhd because its first character has two readings.
TEST_F(SymbolTableTest, EachSymbolCarriesThePinyinFormsOfItsName)
{
    m_table.ParseFileSymbols(u"/p/a.t", u"|中文:1|####|长度():2|");
    const FileSymbolInfo record = m_table.GetFileSymbols(u"/p/a.t");
    ASSERT_EQ(record.globals.size(), 1u);
    EXPECT_EQ(record.globals[0].forms.fullPinyin, (std::vector<std::u16string>{u"zhongwen"}));
    EXPECT_EQ(record.globals[0].forms.initials, (std::vector<std::u16string>{u"zw", u"zhw"}));
    ASSERT_EQ(record.functions.size(), 1u);
    EXPECT_EQ(record.functions[0].forms.initials, (std::vector<std::u16string>{u"cd", u"chd", u"zd", u"zhd"}));
}

namespace {

struct MalformedCase {
    const char16_t* outline;
    const char* message;
};

class MalformedOutlineTest : public SymbolTableTest, public ::testing::WithParamInterface<MalformedCase> {};

} // namespace

// Two records are stored first to show that the malformed reparse drops only its own file's
// record. The message is sent once through the sink and also kept as the last error.
TEST_P(MalformedOutlineTest, ReportsAndLeavesTheFileWithoutARecord)
{
    ASSERT_EQ(m_table.ParseFileSymbols(u"/p/a.t", u"|old:1|####|"), FileSymbolTable::ParseOutcome::Stored);
    m_table.ParseFileSymbols(u"/p/b.t", u"|other:1|####|");

    EXPECT_EQ(m_table.ParseFileSymbols(u"/p/a.t", GetParam().outline), FileSymbolTable::ParseOutcome::Malformed);
    EXPECT_EQ(m_messages, std::vector<std::string>{GetParam().message});
    EXPECT_EQ(Utf8(m_table.lastError()), GetParam().message);
    EXPECT_TRUE(m_table.GetFileSymbols(u"/p/a.t").path.empty());
    EXPECT_EQ(m_table.CopyAllFileSymbols().size(), 1u); // the other file keeps its record
}

// An outline without #### is reported together with its whole text. A global or function entry
// without a colon, a function without a parenthesis, a 64-character name or a 12-digit line each
// make its part malformed.
INSTANTIATE_TEST_SUITE_P(
    Outlines, MalformedOutlineTest,
    ::testing::Values(
        MalformedCase{u"|a:1|f():2|", "出现异常数据:\n|a:1|f():2|"},
        MalformedCase{u"|a:1|b|####|", "全局变量数据出现异常"},
        MalformedCase{u"|####|f()|", "自定义函数的数据出现异常"},
        MalformedCase{u"|####|f:3|", "自定义函数的数据出现异常"},
        // The colon inside quotes does not count.
        MalformedCase{u"|####|f(\"a:1\")|", "自定义函数的数据出现异常"},
        // Names and lines longer than the engine writes them.
        MalformedCase{u"|aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa:1|####|",
                      "全局变量数据出现异常"},
        MalformedCase{u"|a:123456789012|####|", "全局变量数据出现异常"},
        MalformedCase{u"|####|aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa():1|",
                      "自定义函数的数据出现异常"}));

TEST_F(SymbolTableTest, NamesAndLinesAtTheEnginesLimitsAreRead)
{
    // 63 characters and 11 digits are still read, so with the malformed cases the limits lie just
    // below 64 and 12.
    const std::u16string name(63, u'n');
    ASSERT_EQ(m_table.ParseFileSymbols(u"/p/a.t", u"|" + name + u":12345678901|####|" + name + u"(x):1|"),
              FileSymbolTable::ParseOutcome::Stored);
    EXPECT_EQ(m_table.GetFileSymbols(u"/p/a.t").globals.size(), 1u);
    EXPECT_EQ(m_table.GetFileSymbols(u"/p/a.t").functions.size(), 1u);
}

TEST_F(SymbolTableTest, AnEmptyTextChangesNothing)
{
    m_table.ParseFileSymbols(u"/p/a.t", u"|x:1|####|");
    // An empty text returns Ignored from both parsers, keeps the stored record and sends no
    // message.
    EXPECT_EQ(m_table.ParseFileSymbols(u"/p/a.t", u""), FileSymbolTable::ParseOutcome::Ignored);
    EXPECT_EQ(m_table.ParseTllExports(u"/p/a.t", u""), FileSymbolTable::ParseOutcome::Ignored);
    EXPECT_EQ(describe(m_table.GetFileSymbols(u"/p/a.t").globals), Symbols{"x@1"});
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(SymbolTableTest, ParsingAgainReplacesTheRecordAtTheEnd)
{
    // Reparsing a.t removes its old record and appends the new one, so b.t now comes first and the
    // last record holds only z.
    m_table.ParseFileSymbols(u"/p/a.t", u"|x:1|####|");
    m_table.ParseFileSymbols(u"/p/b.t", u"|y:1|####|");
    m_table.ParseFileSymbols(u"/p/a.t", u"|z:2|####|");
    const std::vector<FileSymbolInfo> all = m_table.CopyAllFileSymbols();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(Utf8(all[0].path), "/p/b.t");
    EXPECT_EQ(describe(all[1].globals), Symbols{"z@2"});
}

// The file system is case-sensitive: a.t and A.t are two files.
TEST_F(SymbolTableTest, PathsCompareWithLetterCase)
{
    m_table.ParseFileSymbols(u"/p/a.t", u"|x:1|####|");
    m_table.ParseFileSymbols(u"/p/A.t", u"|y:1|####|");
    EXPECT_EQ(m_table.CopyAllFileSymbols().size(), 2u);
    EXPECT_EQ(describe(m_table.GetFileSymbols(u"/p/a.t").globals), Symbols{"x@1"});

    // A path that differs only in case does not clear a.t. A path that was never parsed yields a
    // record with an empty path.
    m_table.ClearFileSymbols(u"/P/a.t");
    EXPECT_EQ(describe(m_table.GetFileSymbols(u"/p/a.t").globals), Symbols{"x@1"});
    EXPECT_TRUE(m_table.GetFileSymbols(u"/p/b.t").path.empty());
}

TEST_F(SymbolTableTest, ClearingAFileKeepsAnEmptyRecordInItsPlace)
{
    m_table.ParseFileSymbols(u"/p/a.t", u"|x:1|####|f():2|#g():3|");
    m_table.ParseFileSymbols(u"/p/b.t", u"|y:1|####|");
    // The cleared file's slot stays at index 0 with an empty path and no symbols, and its function
    // is no longer known.
    m_table.ClearFileSymbols(u"/p/a.t");
    const std::vector<FileSymbolInfo> all = m_table.CopyAllFileSymbols();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(all[0].path.empty());
    EXPECT_TRUE(all[0].globals.empty() && all[0].functions.empty() && all[0].exports.empty());
    EXPECT_FALSE(m_table.IsKnownSymbol(u"f"));
}

// The listener hears of each file whose record changed, once the table
// holds what replaced it (the script view of the file then lists the new
// members); an empty text changes nothing and is not told.
TEST_F(SymbolTableTest, TheChangeListenerHearsOfEachReplacedRecordAfterwards)
{
    std::vector<std::string> heard;
    m_table.SetChangeListener([&](std::u16string_view path) {
        const FileSymbolInfo record = m_table.GetFileSymbols(path);
        std::string functions;
        for (const FunctionSymbol& symbol : record.functions)
            functions += Utf8(symbol.prototype) + ";";
        for (const FunctionSymbol& symbol : record.exports)
            functions += Utf8(symbol.prototype) + ";";
        heard.push_back(Utf8(path) + "=" + functions);
    });
    m_table.ParseFileSymbols(u"/p/a.t", u"|####|f300(a):6|");
    m_table.ParseFileSymbols(u"/p/a.t", u"|####|renamedf300(a):6|");
    // The empty text makes no call. The malformed text drops the record, so the listener sees a.t
    // with nothing, just as it sees b.t after clearing.
    m_table.ParseFileSymbols(u"/p/a.t", u"");
    m_table.ParseFileSymbols(u"/p/a.t", u"no separator");
    m_table.ParseTllExports(u"/p/m.tll", u"|open(path)|");
    m_table.ParseFileSymbols(u"/p/b.t", u"|####|g():1|");
    m_table.ClearFileSymbols(u"/p/b.t");
    EXPECT_EQ(heard, (std::vector<std::string>{"/p/a.t=f300(a);", "/p/a.t=renamedf300(a);", "/p/a.t=",
                                                "/p/m.tll=open(path);", "/p/b.t=g();", "/p/b.t="}));
}

namespace {

struct ExportCase {
    const char16_t* exportList;
    Symbols exports;
};

class ExportListTest : public SymbolTableTest, public ::testing::WithParamInterface<ExportCase> {};

} // namespace

TEST_P(ExportListTest, ReadsEveryExport)
{
    ASSERT_EQ(m_table.ParseTllExports(u"/p/m.tll", GetParam().exportList), FileSymbolTable::ParseOutcome::Stored);
    const FileSymbolInfo record = m_table.GetFileSymbols(u"/p/m.tll");
    EXPECT_TRUE(record.globals.empty());
    EXPECT_TRUE(record.functions.empty());
    EXPECT_EQ(describe(record.exports), GetParam().exports);
}

// Blanks around the outer bars are trimmed and exports carry no line. A lone bar or only blanks
// still store an empty module.
INSTANTIATE_TEST_SUITE_P(
    Lists, ExportListTest,
    ::testing::Values(ExportCase{u" \t|open(path)|close()|\r\n ", {"open=open(path)@", "close=close()@"}},
                      ExportCase{u"|", {}},
                      ExportCase{u"   ", {}},
                      // "#" and ":" mean nothing here; quotes still guard bars.
                      ExportCase{u"|#a(x:1)|b(s = \"|\")|", {"#a=#a(x:1)@", "b=b(s = \"|\")@"}},
                      ExportCase{u"|打开(路径)|", {"打开=打开(路径)@"}}));

TEST_F(SymbolTableTest, AnExportWithoutParenthesisDropsTheModule)
{
    m_table.ParseTllExports(u"/p/m.tll", u"|open(path)|");
    EXPECT_EQ(m_table.ParseTllExports(u"/p/m.tll", u"|open|"), FileSymbolTable::ParseOutcome::Malformed);
    EXPECT_EQ(m_messages, std::vector<std::string>{"TLL导出函数的数据出现异常"});
    // The failed parse removes the module's earlier record, leaving the table with no records at
    // all.
    EXPECT_TRUE(m_table.GetFileSymbols(u"/p/m.tll").path.empty());
    EXPECT_TRUE(m_table.CopyAllFileSymbols().empty());
}

TEST_F(SymbolTableTest, CompletionsListGlobalsFunctionsAndExportsWithTheirImages)
{
    // Images differ by kind: 4 for globals, 3 for functions and 6 for exports, whether marked with
    // # in a file or listed by a module. other is skipped by the prefix, and the two tell entries
    // are not merged.
    m_table.ParseFileSymbols(u"/p/a.t", u"|total:1|tmp:2|####|tell():3|#tick():4|other():5|");
    m_table.ParseTllExports(u"/p/m.tll", u"|tell(x)|");
    std::u16string list = u"before?2";
    m_table.CollectSymbolCompletions(list, u"t", true);
    EXPECT_EQ(Utf8(list), "before?2 total?4 tmp?4 tell?3 tick?6 tell?6");

    list.clear();
    m_table.CollectSymbolCompletions(list, u"tel", true);
    EXPECT_EQ(Utf8(list), "tell?3 tell?6");

    list.clear();
    m_table.CollectSymbolCompletions(list, u"T", true); // letter case counts
    m_table.CollectSymbolCompletions(list, u"totals", true); // longer than the name
    EXPECT_EQ(Utf8(list), "");
}

TEST_F(SymbolTableTest, ChineseNamesAreOfferedForTheirPinyinOnlyWhenPinyinMatchingIsOn)
{
    m_table.ParseFileSymbols(u"/p/a.t", u"|中文:1|####|长度():2|");
    struct Case {
        const char16_t* prefix;
        bool pinyin;
        const char* expected;
    };
    // zw and zhw match 中文 by initials and zhongwen by its full reading, and changduo also reaches
    // 长度. An uppercase Zw, or any pinyin prefix with matching turned off, finds nothing.
    const Case cases[] = {
        {u"zw", true, "中文?4"},       {u"zhw", true, "中文?4"},     {u"zhongwen", true, "中文?4"},
        {u"zw", false, ""},            {u"中", false, "中文?4"},     {u"zhd", true, "长度?3"},
        {u"changduo", true, "长度?3"}, {u"z", true, "中文?4 长度?3"}, {u"Zw", true, ""},
    };
    for (const Case& c : cases) {
        std::u16string list;
        m_table.CollectSymbolCompletions(list, c.prefix, c.pinyin);
        EXPECT_EQ(Utf8(list), c.expected) << Utf8(c.prefix) << (c.pinyin ? " with pinyin" : "");
    }
}

TEST_F(SymbolTableTest, PrototypesComeFromFunctionsAndExportsOnly)
{
    m_table.ParseFileSymbols(u"/p/a.t", u"|g:1|####|f(a, b):2|");
    m_table.ParseTllExports(u"/p/m.tll", u"|e(x)|f(other)|");
    // Leading blanks are stripped before lookup and letter case counts. Globals give no prototype,
    // and on a miss the output keeps its old value. f exists in both a.t and m.tll, and the record
    // parsed first wins.
    std::u16string prototype = u"unchanged";
    EXPECT_FALSE(m_table.FindSymbolPrototype(prototype, u"g"));
    EXPECT_FALSE(m_table.FindSymbolPrototype(prototype, u" \t"));
    EXPECT_FALSE(m_table.FindSymbolPrototype(prototype, u"F"));
    EXPECT_EQ(Utf8(prototype), "unchanged");
    EXPECT_TRUE(m_table.FindSymbolPrototype(prototype, u"  f"));
    EXPECT_EQ(Utf8(prototype), "f(a, b)"); // the first file's
    EXPECT_TRUE(m_table.FindSymbolPrototype(prototype, u"e"));
    EXPECT_EQ(Utf8(prototype), "e(x)");

    // IsKnownSymbol follows the same rules: functions and exports only, with leading blanks
    // stripped and trailing ones kept.
    EXPECT_TRUE(m_table.IsKnownSymbol(u"\te"));
    EXPECT_TRUE(m_table.IsKnownSymbol(u"f"));
    EXPECT_FALSE(m_table.IsKnownSymbol(u"g"));
    EXPECT_FALSE(m_table.IsKnownSymbol(u""));
    EXPECT_FALSE(m_table.IsKnownSymbol(u"f ")); // only leading blanks go
}

TEST_F(SymbolTableTest, DefinitionsAreFoundInFilesThatExist)
{
    TemporaryFolder folder;
    const std::u16string first = U16(folder / "first.t");
    const std::u16string second = U16(folder / "second.t");
    const std::u16string gone = U16(folder / "gone.t");
    WriteBytes(folder / "first.t", "");
    WriteBytes(folder / "second.t", "");
    // gone.t is parsed first and never written, so it comes first in the table but does not exist
    // on disk.
    m_table.ParseFileSymbols(gone, u"|lost:1|####|");
    m_table.ParseFileSymbols(first, u"|count:7|####|run():12|#api():20|");
    m_table.ParseFileSymbols(second, u"|lost:3|odd:15x|####|");

    std::u16string path;
    // Blanks on both sides of the name are stripped. The returned line is read from the leading
    // digits of the stored line, so 15x gives 15.
    EXPECT_EQ(m_table.FindDefinition(u" run \t", path), 12);
    EXPECT_EQ(path, first);
    EXPECT_EQ(m_table.FindDefinition(u"count", path), 7);
    EXPECT_EQ(m_table.FindDefinition(u"odd", path), 15); // leading digits
    EXPECT_EQ(path, second);

    // The first declaration's file is gone: the search ends there.
    EXPECT_EQ(m_table.FindDefinition(u"lost", path), -1);
    // The path is still set to the file found missing, even though the result is -1.
    EXPECT_EQ(path, gone);

    // On any other miss the path keeps its value: exported functions are not searched, and an
    // all-blank name finds nothing.
    path = u"kept";
    EXPECT_EQ(m_table.FindDefinition(u"api", path), -1); // exports are not searched
    EXPECT_EQ(m_table.FindDefinition(u"  ", path), -1);
    EXPECT_EQ(Utf8(path), "kept");
}

TEST(ClearSymbolTablesTest, EmptiesTheSymbolsAndTheModuleDescriptions)
{
    const PinyinTable pinyin = FixtureTable();
    FileSymbolTable symbols(pinyin);
    TllDescriptionStore descriptions;
    symbols.ParseFileSymbols(u"/p/a.t", u"|x:1|####|");
    descriptions.ParseTllDescription(u"/p/m.tll", u"{\"fileDesc\": \"m\"}");
    // ClearSymbolTables removes every record, unlike ClearFileSymbols, which leaves an empty one
    // in place.
    ClearSymbolTables(symbols, descriptions);
    EXPECT_TRUE(symbols.CopyAllFileSymbols().empty());
    EXPECT_TRUE(descriptions.records().empty());
}
