/*
 * Tests that the outline scanner turns source text into a global list and a function list, in two
 * output forms, and that the file-level query built on it reads a file from disk. Each scan adds
 * globals and functions with their line numbers. Exported functions are marked with "#", and found
 * parameter text is kept verbatim. A raised error stops a scan but leaves the entries found so far
 * readable. Lookups trim the queried name, and when one name is both a plain and an exported
 * function, they prefer the first plain function. The file query catches scanner errors and
 * reports nothing for a missing file or null path.
 */
#include "compiler/MyInforScanner.h"

#include "../TestText.h"

#include <scrivcore/MyException.h>
#include <scrivcore/TGetFunAndGlobalvarInfo.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace {

using testtext::fromUtf8;
using testtext::toUtf8;

// The outline as the IDE shows it: globals, "####", functions.
std::u16string outlineOf(std::u16string_view source)
{
    // A fresh scanner per call, so cases never see each other's entries, since scans add up in one
    // scanner.
    MyInforScanner scanner(MyInforScanner::Outline);
    scanner.scan(source);
    // The separator is added here, not by the scanner: globals() gives "|count:1|name:2|" and
    // functions() gives "|main():4|#add(a,b):9|".
    return scanner.globals() + u"####" + scanner.functions();
}

// One table row: a label for the trace, the input text, and the expected joined outline.
struct OutlineCase {
    const char* what;
    std::u16string_view source;
    std::u16string_view outline;
};

const OutlineCase kOutlineCases[] = {
    {"globals, a function and an exported function",
     u"var count = 0\nvar name = \"名字\"\n\nfunction main()\n    if (count > 0)\n        count = count - 1\n"
     u"    end\nend\ntllexport add(a,b)\n    return a + b\nend\n",
     u"|count:1|name:2|####|main():4|#add(a,b):9|"},
    {"a first statement that is an expression ends the outline at once", u"print(1)\nvar a = 1\nfunction f()\nend\n",
     u"|####|"},
    {"an empty text", u"", u"|####|"},
    {"comments and blank lines only", u"// nothing\n\n   \t\n", u"|####|"},
    {"several items on one line share its line", u"\n\nvar a, b = 2, c = \"x\"\n", u"|a:3|b:3|c:3|####|"},
    {"a function whose body is not closed is listed, nothing after it",
     u"var a\nfunction f()\n    var b\nfunction g()\nvar c\n", u"|a:1|####|f():2|"},
    {"an unclosed exported function is listed and the outline goes on",
     u"tllexport f()\n    if (1)\n    end\n", u"|####|#f():1|"},
    {"a malformed exported-function header is skipped, its body read as the global level",
     u"tllexport bad(\n    var inner = 1\nend\nvar after = 2\n", u"|inner:2|####|"},
    {"an exported function whose name is a keyword is skipped",
     u"tllexport if()\n    var x\nend\n", u"|x:2|####|"},
    {"a malformed function header ends the outline", u"var a\nfunction main(\nend\nvar b\n", u"|a:1|####|"},
    {"a function whose name is a keyword ends the outline", u"function while()\nend\nvar b\n", u"|####|"},
    {"an item whose initial value is an expression ends its line, not the outline",
     u"var a = 1, b = a + 1, c = 3\nvar d\n", u"|a:1|d:2|####|"},
    {"a malformed item keeps the items before it", u"var a, b c, d\nvar e = \"x\\q\"\nvar f\n",
     u"|a:1|f:3|####|"},
    {"constant array literals are constants", u"var list = array(1, \"two\", 3.5)\n", u"|list:1|####|"},
    {"compound statements nest inside a body",
     u"function f()\n    while (1)\n        if (1)\n        elseif (2)\n        else\n        end\n"
     u"        for (var i = 0; i < 2; i = i + 1)\n            foreach (v : a)\n            end\n        end\n"
     u"        select (1)\n        case 1\n        default\n        end\n    end\nend\nfunction g(x)\nend\n",
     u"|####|f():1|g(x):17|"},
    {"statements that open no body are read and ignored",
     u"function f()\n    var a = 1\n    return a\n    break\n    continue\n    function g()\nend\nvar b\n",
     u"|b:8|####|f():1|"},
    {"the rest of an end line is the next statement", u"function f()\nend var x = 1\n", u"|x:2|####|f():1|"},
    {"a last line without a line break", u"var a = 1\nfunction f()\nend", u"|a:1|####|f():2|"},
    {"a last var line without a line break", u"function f()\nend\nvar a = 1", u"|a:3|####|f():1|"},
    {"lines end with CR LF", u"var a\r\n\r\nfunction f(x)\r\nend\r\n", u"|a:1|####|f(x):3|"},
    {"a string in a body may hold what looks like an end",
     u"function f()\n    s = \"end\" // end\nend\nvar a\n", u"|a:4|####|f():1|"},
    {"Chinese keywords",
     u"变量 计数 = 1\n功能 主函数()\n    如果 (计数 > 0)\n    结束\n结束\n导出功能 加(甲,乙)\n    返回 甲 + 乙\n结束\n",
     u"|计数:1|####|主函数():2|#加(甲,乙):6|"},
    {"parameters keep their blanks and defaults",
     u"function f( a , &b = \"x:y\" )\nend\n", u"|####|f( a , &b = \"x:y\" ):1|"},
    {"two functions of one name give two entries", u"\n\n\nfunction main()\nend\n\n\n\n\n\n\nfunction main(a)\nend\n",
     u"|####|main():4|main(a):12|"},
};

TEST(OutlineTest, OutlineTexts)
{
    for (const OutlineCase& c : kOutlineCases) {
        // Names the failing row in the report, since every row runs under the same test.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(toUtf8(outlineOf(c.source)), toUtf8(c.outline));
    }
}

// The errors of the cursor and of the validator end the scan and reach the
// caller; the entries found before stay.
TEST(OutlineTest, ErrorsEndTheScanKeepingWhatWasFound)
{
    // The source is an owning string here, because the long-line case is built by concatenation at
    // run time.
    struct Case {
        const char* what;
        std::u16string source;
        std::u16string_view message;
        std::u16string_view outline;
    };
    // The messages are compared whole, including any leading blank, so a change to the wording of
    // an error breaks these cases.
    const Case cases[] = {
        {"a global name the validator rejects", u"var a\nvar if\nvar b\n", u"if 不能用关键字定义 函数名或者变量名",
         u"|a:1|####|"},
        {"a var line with nothing after the keyword", u"function f()\nend\nvar \nvar b\n",
         u" 不正确的名称定义,名称定义要以字母,下划线或者中文开头", u"|####|f():1|"},
        {"a header default that is no constant", u"var a\nfunction f(x = y)\nend\n", u"错误的函数默认参数定义 y",
         u"|a:1|####|"},
        {"a line too long", u"var a\nvar b = \"" + std::u16string(1100, u'x') + u"\"\n",
         u"单行源码过长,超过了最大长度 1024", u"|a:1|####|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MyInforScanner scanner(MyInforScanner::Outline);
        try {
            scanner.scan(c.source);
            // Reached only if scan returns normally; the outline check below still runs either
            // way.
            ADD_FAILURE() << "no exception";
        } catch (const MyException& error) {
            EXPECT_EQ(toUtf8(error.getMessage()), toUtf8(c.message));
        }
        // Checked after the catch, so entries found before the error must survive the exception.
        // In the first case, a:1 stays and b after the rejected line is never read.
        EXPECT_EQ(toUtf8(scanner.globals() + u"####" + scanner.functions()), toUtf8(c.outline));
    }
}

// A build outlines every source of the folder into one scanner.
TEST(OutlineTest, ScansAddUp)
{
    MyInforScanner scanner(MyInforScanner::Outline);
    // The second argument names the source file; in this form it is not shown in the output.
    scanner.scan(u"var a\nfunction f()\nend\n", u"one.t");
    scanner.scan(u"x = 1\n", u"two.t");
    scanner.scan(u"\nvar b\ntllexport g(p)\nend\n", u"three.t");
    EXPECT_EQ(toUtf8(scanner.globals()), "|a:1|b:2|");
    EXPECT_EQ(toUtf8(scanner.functions()), "|f():2|#g(p):3|");
    EXPECT_TRUE(scanner.findGlobal(u"b"));
    EXPECT_TRUE(scanner.findFunction(u"g", nullptr));
}

TEST(OutlineTest, QuotedListForm)
{
    // The quoted form starts empty, not with any separator, before anything is scanned.
    MyInforScanner scanner(MyInforScanner::QuotedList);
    EXPECT_EQ(scanner.globals(), u"");
    EXPECT_EQ(scanner.functions(), u"");
    scanner.scan(u"var a = 1, b\nfunction main(x)\nend\ntllexport add(a,b)\nend\n", u"/Work/Src/Main.t");
    // Each item of one line carries that line and the path exactly as passed; items are joined by
    // commas with no surrounding bars.
    EXPECT_EQ(toUtf8(scanner.globals()), "'a':[1,'/Work/Src/Main.t'],'b':[1,'/Work/Src/Main.t']");
    EXPECT_EQ(toUtf8(scanner.functions()),
              "'main':[2,'/Work/Src/Main.t','(x)'],'add':[4,'/Work/Src/Main.t','(a,b)']");
}

// One shared text with deliberate name clashes: add is exported first and then plain, main is
// plain twice, and only is exported only.
class OutlineLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scanner_.scan(u"var count = 0, 名字\n"
                      u"tllexport add(x)\nend\n"
                      u"function main(a)\nend\n"
                      u"function add(y = \"a:b\")\nend\n"
                      u"function main(b, c)\nend\n"
                      u"tllexport only(&z)\nend\n");
    }

    std::string parametersOf(std::u16string_view name)
    {
        // Seeded with a marker, so a failed lookup can be shown to leave the output parameter
        // unchanged.
        std::u16string parameters = u"untouched";
        if (!scanner_.findFunction(name, &parameters))
            return "<absent, " + toUtf8(parameters) + ">";
        return toUtf8(parameters);
    }

    // The outline form is used for lookups; findFunction and findGlobal read the same entries
    // whatever the output form.
    MyInforScanner scanner_{MyInforScanner::Outline};
};

TEST_F(OutlineLookupTest, FindsFunctionsPreferringPlainOnesAndTheFirst)
{
    EXPECT_EQ(parametersOf(u"main"), "(a)");
    // Blanks and tabs around the queried name are trimmed before matching.
    EXPECT_EQ(parametersOf(u" \tmain\t "), "(a)");
    EXPECT_EQ(parametersOf(u"add"), "(y = \"a:b\")");
    EXPECT_EQ(parametersOf(u"only"), "(&z)");
    EXPECT_EQ(parametersOf(u"mai"), "<absent, untouched>");
    // Only whole names match; a trailing parenthesis is not stripped.
    EXPECT_EQ(parametersOf(u"main("), "<absent, untouched>");
    // Globals are a separate table, so a global name is not found as a function.
    EXPECT_EQ(parametersOf(u"count"), "<absent, untouched>");
    EXPECT_EQ(parametersOf(u""), "<absent, untouched>");
    // A null output pointer is allowed and only the found-or-not result is returned.
    EXPECT_TRUE(scanner_.findFunction(u"main", nullptr));
    EXPECT_FALSE(scanner_.findFunction(u"nothing", nullptr));
}

TEST_F(OutlineLookupTest, FindsGlobals)
{
    EXPECT_TRUE(scanner_.findGlobal(u"count"));
    // Trimming also drops CR and LF.
    EXPECT_TRUE(scanner_.findGlobal(u"\t count \r\n"));
    EXPECT_TRUE(scanner_.findGlobal(u"名字"));
    EXPECT_FALSE(scanner_.findGlobal(u"coun"));
    EXPECT_FALSE(scanner_.findGlobal(u"main"));
    EXPECT_FALSE(scanner_.findGlobal(u""));
}

// A header as long as a line may be comes out whole.
TEST(OutlineTest, LongParameterListsComeOutWhole)
{
    // Builds "(p0, p1, …)" until it reaches 1000 units. Each step adds at most six units, so the
    // whole line with "function f" stays under the 1024 limit named in the error test above.
    std::u16string parameters = u"(";
    for (int i = 0; parameters.size() < 1000; ++i)
        parameters += (i ? u", p" : u"p") + fromUtf8(std::to_string(i));
    parameters += u")";
    MyInforScanner scanner(MyInforScanner::Outline);
    scanner.scan(u"function f" + parameters + u"\nend\n");
    std::u16string found;
    ASSERT_TRUE(scanner.findFunction(u"f", &found));
    EXPECT_EQ(found, parameters);
}

// --- the IDE's query -------------------------------------------------------

std::u16string fixture(const char* name)
{
    // ENGINE_FIXTURES must be defined by the build as the folder holding the fixture sources.
    return fromUtf8(std::string(ENGINE_FIXTURES) + "/" + name);
}

TEST(FunAndGlobalvarInfoTest, OutlineOfAFile)
{
    EXPECT_EQ(toUtf8(TGetFunAndGlobalvarInfo(fixture("outline.t").c_str()).getBuff()),
              "|count:1|name:2|####|main():4|#add(a,b):9|");
    // The fixture stray.t is expected to give nothing, like a text whose first statement is an
    // expression.
    EXPECT_EQ(toUtf8(TGetFunAndGlobalvarInfo(fixture("stray.t").c_str()).getBuff()), "|####|");
    // A missing file and a null path both give the empty outline instead of an exception.
    EXPECT_EQ(toUtf8(TGetFunAndGlobalvarInfo(fixture("no-such-file.t").c_str()).getBuff()), "|####|");
    EXPECT_EQ(toUtf8(TGetFunAndGlobalvarInfo(nullptr).getBuff()), "|####|");
}

TEST(FunAndGlobalvarInfoTest, QuotedListOfAFileNamesTheEntryPathAsGiven)
{
    // The third argument 1 selects the quoted form, and the second is the path written into every
    // entry.
    const TGetFunAndGlobalvarInfo listed(fixture("outline.t").c_str(), u"Src/Outline.T", 1);
    EXPECT_EQ(toUtf8(listed.getBuff()), "'count':[1,'Src/Outline.T'],'name':[2,'Src/Outline.T'],"
                                        "'main':[4,'Src/Outline.T','()'],'add':[9,'Src/Outline.T','(a,b)']");
    // Only functions: no leading separator.
    EXPECT_EQ(toUtf8(TGetFunAndGlobalvarInfo(fixture("stray.t").c_str(), u"s.t", 1).getBuff()), "");
    // With 0 or 2 the result for a file that has entries is empty.
    EXPECT_EQ(toUtf8(TGetFunAndGlobalvarInfo(fixture("outline.t").c_str(), u"x", 0).getBuff()), "");
    EXPECT_EQ(toUtf8(TGetFunAndGlobalvarInfo(fixture("outline.t").c_str(), u"x", 2).getBuff()), "");
    // A null entry path becomes an empty quoted path.
    EXPECT_EQ(toUtf8(TGetFunAndGlobalvarInfo(fixture("outline.t").c_str(), nullptr, 1).getBuff()),
              "'count':[1,''],'name':[2,''],'main':[4,'','()'],'add':[9,'','(a,b)']");
}

class FunAndGlobalvarInfoFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "scrivcore-outline-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place, so pattern holds the created folder's
        // name only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    // Deletes the folder and every file written into it after each test.
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::u16string write(const std::string& name, std::string_view bytes)
    {
        const std::filesystem::path path = folder_ / name;
        // Binary mode writes the bytes unchanged, so a byte order mark and UTF-8 text reach the
        // file as given. The temporary stream closes at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return fromUtf8(path.string());
    }

    std::filesystem::path folder_;
};

TEST_F(FunAndGlobalvarInfoFileTest, AnErrorKeepsWhatWasFoundBeforeIt)
{
    const std::u16string path = write("broken.t", "var a\nfunction f()\nend\nvar if\nvar b\n");
    EXPECT_EQ(toUtf8(TGetFunAndGlobalvarInfo(path.c_str()).getBuff()), "|a:1|####|f():2|");
    EXPECT_EQ(toUtf8(TGetFunAndGlobalvarInfo(path.c_str(), u"b.t", 1).getBuff()),
              "'a':[1,'b.t'],'f':[2,'b.t','()']");
}

TEST_F(FunAndGlobalvarInfoFileTest, UnicodeFileWithByteOrderMark)
{
    // The file starts with the UTF-8 byte order mark, which must not become part of the first
    // name.
    const std::u16string path = write("中文.t", "\xEF\xBB\xBF变量 甲 = 1\n功能 乙()\n结束");
    EXPECT_EQ(toUtf8(TGetFunAndGlobalvarInfo(path.c_str()).getBuff()), "|甲:1|####|乙():2|");
}

TEST(FunAndGlobalvarInfoTest, CopiesOwnTheirText)
{
    auto original = std::make_unique<TGetFunAndGlobalvarInfo>(fixture("outline.t").c_str());
    const TGetFunAndGlobalvarInfo copy(*original);
    TGetFunAndGlobalvarInfo assigned(fixture("stray.t").c_str());
    assigned = *original;
    // The buffers must differ in address even though their text is equal, so each object owns its
    // own text.
    EXPECT_NE(copy.getBuff(), original->getBuff());
    EXPECT_NE(assigned.getBuff(), original->getBuff());
    // Destroying the original proves that the copy and the assigned object still read valid text
    // of their own.
    original.reset();
    EXPECT_EQ(toUtf8(copy.getBuff()), "|count:1|name:2|####|main():4|#add(a,b):9|");
    EXPECT_EQ(toUtf8(assigned.getBuff()), "|count:1|name:2|####|main():4|#add(a,b):9|");
}

} // namespace
