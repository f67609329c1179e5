/*
 * Tests two line readers against tables of cases. readFunctionHeader splits a function header into
 * a name, its parameter text and a fault, and functionHeaderMessage turns that result into the
 * message for a function or an exported function. readVariableItems splits a variable definition
 * into items, with a fault and a message worded for the global or local scope. Each test loops
 * over its table, labels every case with SCOPED_TRACE, and compares enums and item lists through
 * the describe helpers, so a failure prints readable text.
 */
#include "compiler/FunctionHeader.h"
#include "compiler/VariableItems.h"

#include "../TestText.h"

#include <scrivcore/MyException.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using testtext::toUtf8;

// Maps each fault to its name so EXPECT_EQ prints the name on a mismatch; any value outside the
// listed ones gives "?".
std::string describe(HeaderFault fault)
{
    switch (fault) {
    case HeaderFault::None: return "None";
    case HeaderFault::BadName: return "BadName";
    case HeaderFault::NoOpenParen: return "NoOpenParen";
    case HeaderFault::LineEnded: return "LineEnded";
    case HeaderFault::BadParameter: return "BadParameter";
    case HeaderFault::MissingComma: return "MissingComma";
    case HeaderFault::ExtraText: return "ExtraText";
    }
    return "?";
}

// Same mapping for the variable-item faults.
std::string describe(VariableItemFault fault)
{
    switch (fault) {
    case VariableItemFault::None: return "None";
    case VariableItemFault::BadName: return "BadName";
    case VariableItemFault::BadEscape: return "BadEscape";
    case VariableItemFault::OpenString: return "OpenString";
    case VariableItemFault::OpenInParens: return "OpenInParens";
    case VariableItemFault::StrayText: return "StrayText";
    }
    return "?";
}

// --- function headers ------------------------------------------------------

struct HeaderCase {
    std::u16string_view line;
    HeaderFault fault;
    std::u16string_view name;       // with BadName: the characters read
    // On success the expected parameter text, parentheses included; for other faults it stays
    // empty.
    std::u16string_view parameters; // with ExtraText: the extra text
};

// 63 characters is the longest name read; 64 is already refused as BadName.
const std::u16string kName63(63, u'n');
const std::u16string kName64(64, u'n');
const std::u16string kName70(70, u'n');

const std::u16string kLong63 = kName63 + u"()";
const std::u16string kLong64 = kName64 + u"()";
// The 70-character name is cut at 64 characters, so its BadName case expects kName64, not the
// whole name.
const std::u16string kLong70 = kName70 + u"(a)";

// A name read before a fault is kept, e.g. "main x()" gives NoOpenParen with name "main". A line
// ending where a parameter is due is LineEnded ("main(a,"), but one ending after a parameter is
// MissingComma ("main(a"). Extra text loses its leading blanks but keeps trailing ones: "main(a))
// " gives ") ".
const HeaderCase kHeaderCases[] = {
    {u"main()", HeaderFault::None, u"main", u"()"},
    {u" \tmain \t( \t)\t ", HeaderFault::None, u"main", u"()"},
    {u"add(a,b)", HeaderFault::None, u"add", u"(a,b)"},
    // Parameters keep their blanks as written.
    {u"add( a , &b = 5 )", HeaderFault::None, u"add", u"( a , &b = 5 )"},
    {u"f(&\tx,y=\"a,b)\",z = -1.5)", HeaderFault::None, u"f", u"(&\tx,y=\"a,b)\",z = -1.5)"},
    {u"加法(甲, 乙=真)", HeaderFault::None, u"加法", u"(甲, 乙=真)"},
    {u"_x1()", HeaderFault::None, u"_x1", u"()"},
    {kLong63, HeaderFault::None, kName63, u"()"},
    {u"", HeaderFault::BadName, u"", u""},
    {u"   ", HeaderFault::BadName, u"", u""},
    {u"1main()", HeaderFault::BadName, u"", u""},
    {u"(a)", HeaderFault::BadName, u"", u""},
    {kLong64, HeaderFault::BadName, kName64, u""},
    {kLong70, HeaderFault::BadName, kName64, u""},
    {u"main", HeaderFault::NoOpenParen, u"main", u""},
    {u"main x()", HeaderFault::NoOpenParen, u"main", u""},
    {u"main)", HeaderFault::NoOpenParen, u"main", u""},
    {u"main(", HeaderFault::LineEnded, u"main", u""},
    {u"main(  \t", HeaderFault::LineEnded, u"main", u""},
    {u"main(a,", HeaderFault::LineEnded, u"main", u""},
    {u"main(a, ", HeaderFault::LineEnded, u"main", u""},
    {u"main(1)", HeaderFault::BadParameter, u"main", u""},
    {u"main(a,)", HeaderFault::BadParameter, u"main", u""},
    {u"main(,a)", HeaderFault::BadParameter, u"main", u""},
    {u"main(&)", HeaderFault::BadParameter, u"main", u""},
    {u"main(a b)", HeaderFault::MissingComma, u"main", u""},
    {u"main(a;b)", HeaderFault::MissingComma, u"main", u""},
    // A line that ends after a parameter lacks its "," or ")".
    {u"main(a", HeaderFault::MissingComma, u"main", u""},
    {u"main() x", HeaderFault::ExtraText, u"main", u"x"},
    {u"main(a)) ", HeaderFault::ExtraText, u"main", u") "},
    {u"main()\tend", HeaderFault::ExtraText, u"main", u"end"},
};

TEST(FunctionHeaderTest, ReadsHeadersAndNamesTheirFaults)
{
    for (const HeaderCase& c : kHeaderCases) {
        SCOPED_TRACE(toUtf8(c.line));
        const FunctionHeader header = readFunctionHeader(c.line);
        EXPECT_EQ(describe(header.fault), describe(c.fault));
        EXPECT_EQ(toUtf8(header.name), toUtf8(c.name));
        // Only a successful read fills the parameter text; every fault leaves it empty and makes
        // ok() false.
        if (c.fault == HeaderFault::None) {
            EXPECT_TRUE(header.ok());
            EXPECT_EQ(toUtf8(header.parameters), toUtf8(c.parameters));
        } else {
            EXPECT_FALSE(header.ok());
            EXPECT_TRUE(header.parameters.empty());
        }
        // For ExtraText the parameters column holds the expected extra text rather than
        // parameters.
        if (c.fault == HeaderFault::ExtraText) {
            EXPECT_EQ(toUtf8(header.extraText), toUtf8(c.parameters));
        }
    }
}

// Default values are checked by the header cursor, which raises its own
// message; the compiler lets it through, the outline treats it as an error.
TEST(FunctionHeaderTest, BadDefaultValuesRaiseTheCursorsMessage)
{
    struct Case {
        std::u16string_view line;
        std::u16string_view message;
    };
    const Case cases[] = {
        {u"f(a = b)", u"错误的函数默认参数定义 b"},
        {u"f(a, b = 1 + 2)", u"错误的函数默认参数定义 1 + 2"},
        {u"f(a = ", u"错误的函数默认参数定义 a =  没有默认值"},
        {u"f(a=", u"错误的函数默认参数定义 a= 没有默认值"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.line));
        // readFunctionHeader must throw MyException for each of these lines; returning normally
        // counts as a failure.
        try {
            readFunctionHeader(c.line);
            ADD_FAILURE() << "no exception";
        } catch (const MyException& error) {
            // The message quotes the default value as written, e.g. "1 + 2". With nothing after
            // the "=", it quotes the text read, blanks included.
            EXPECT_EQ(toUtf8(error.getMessage()), toUtf8(c.message));
        }
    }
}

// One header line with the messages expected for both header kinds; empty messages mean the header
// is fine.
struct HeaderMessageCase {
    std::u16string_view line;
    std::u16string_view functionMessage;
    std::u16string_view exportMessage;
};

// The message starts with the 64 characters read, not the whole 70-character name.
const std::u16string kLongNameFunction = kName64 + u" 函数定义使用了错误的名称,长度为0或者大于 64";
const std::u16string kLongNameExport = kName64 + u" 导出功能定义使用了错误的名称,长度为0或者大于 64";

// For "1x()" no name character is read, so both messages begin with an empty name.
const HeaderMessageCase kHeaderMessages[] = {
    {u"main()", u"", u""},
    {u"1x()", u" 函数定义使用了错误的名称,长度为0或者大于 64", u" 导出功能定义使用了错误的名称,长度为0或者大于 64"},
    {kLong70, kLongNameFunction, kLongNameExport},
    {u"main x", u"main 函数定义没有发现函数定义列表的左括号 '('", u"main 导出功能定义没有发现功能定义列表的左括号 '('"},
    {u"main(a,", u"main 函数定义的时候 遇到了源代码结尾符", u"main 导出功能定义的时候 遇到了源代码结尾符"},
    {u"main(1)", u"main 函数定义错误的参数列表", u"main 导出功能定义错误的参数列表"},
    {u"main(a b)", u"main 函数定义参数列表错误,参数之间应该用逗号隔开",
     u"main 导出功能定义参数列表错误,参数之间应该用逗号隔开"},
    {u"main(a) b c", u"main 函数头定义出现多余的字符 b c", u"main 导出功能头定义出现多余的字符 b c"},
};

TEST(FunctionHeaderTest, MessagesForFunctionsAndExportedFunctions)
{
    for (const HeaderMessageCase& c : kHeaderMessages) {
        SCOPED_TRACE(toUtf8(c.line));
        const FunctionHeader header = readFunctionHeader(c.line);
        // The same reading gives both messages; only the kind argument changes the wording.
        EXPECT_EQ(toUtf8(functionHeaderMessage(HeaderKind::Function, header)), toUtf8(c.functionMessage));
        EXPECT_EQ(toUtf8(functionHeaderMessage(HeaderKind::TllExport, header)), toUtf8(c.exportMessage));
    }
}

// --- variable items --------------------------------------------------------

struct Item {
    // Expected item; initialValue is compared only when hasInitialValue is set.
    std::u16string_view name;
    bool hasInitialValue;
    std::u16string_view initialValue;
};

// Items as "[name = {value}]", with a "," after those a comma finished.
std::string describe(const std::vector<VariableItem>& items)
{
    // Prints the reader's own followedByComma, so a missing or extra comma mark shows in the diff.
    std::string out;
    for (const VariableItem& item : items) {
        out += "[" + toUtf8(item.name);
        if (item.hasInitialValue)
            out += " = {" + toUtf8(item.initialValue) + "}";
        out += item.followedByComma ? "]," : "]";
    }
    return out;
}

// Every item is finished by a comma except the last of a line read to its
// end; a fault stops the line before its end.
std::string describe(const std::vector<Item>& items, bool lineReadToItsEnd)
{
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        out += "[" + toUtf8(items[i].name);
        if (items[i].hasInitialValue)
            out += " = {" + toUtf8(items[i].initialValue) + "}";
        out += lineReadToItsEnd && i + 1 == items.size() ? "]" : "],";
    }
    return out;
}

struct VariableCase {
    std::u16string_view line;
    std::vector<Item> items;
    // The global and local messages differ only in wording for BadName and StrayText; string
    // faults give the same text in both scopes.
    VariableItemFault fault;
    std::u16string_view globalMessage;
    std::u16string_view localMessage;
};

// Only items finished by a comma before a fault are kept. "a = 1, b; c" keeps a, while "a b" keeps
// nothing. BadName and StrayText messages quote the rest of the line from where reading stopped,
// e.g. "2b = 1".
const VariableCase kVariableCases[] = {
    {u"a", {{u"a", false, u""}}, VariableItemFault::None, u"", u""},
    {u" \t a \t ", {{u"a", false, u""}}, VariableItemFault::None, u"", u""},
    {u"a, b = 5, c = \"x,y\"", {{u"a", false, u""}, {u"b", true, u"5"}, {u"c", true, u"\"x,y\""}},
     VariableItemFault::None, u"", u""},
    {u"a\t=\t-1.5\t,\tb", {{u"a", true, u"-1.5"}, {u"b", false, u""}}, VariableItemFault::None, u"", u""},
    {u"a = f(1, g(2, 3)), b = 4", {{u"a", true, u"f(1, g(2, 3))"}, {u"b", true, u"4"}}, VariableItemFault::None,
     u"", u""},
    {u"a = array(\"k\" = \"v,w\", 2)", {{u"a", true, u"array(\"k\" = \"v,w\", 2)"}}, VariableItemFault::None, u"",
     u""},
    {u"s = \"a\\\"b\\\\\\n\\r\\t\\'\"", {{u"s", true, u"\"a\\\"b\\\\\\n\\r\\t\\'\""}}, VariableItemFault::None, u"",
     u""},
    {u"计数 = 1, 名字_2", {{u"计数", true, u"1"}, {u"名字_2", false, u""}}, VariableItemFault::None, u"", u""},
    // An "=" with nothing after it gives an empty initial value.
    {u"a =, b", {{u"a", true, u""}, {u"b", false, u""}}, VariableItemFault::None, u"", u""},
    // A parenthesis left open runs to the end of the line.
    {u"a = (1, 2", {{u"a", true, u"(1, 2"}}, VariableItemFault::None, u"", u""},
    // A closing parenthesis without its opening one splits nothing.
    {u"a = 1), b", {{u"a", true, u"1)"}, {u"b", false, u""}}, VariableItemFault::None, u"", u""},
    // A comma at the end finishes the last item a second time.
    {u"a,", {{u"a", false, u""}, {u"a", false, u""}}, VariableItemFault::None, u"", u""},
    {u"a, b = 2 ,  ", {{u"a", false, u""}, {u"b", true, u"2"}, {u"b", true, u"2"}}, VariableItemFault::None, u"",
     u""},
    // Nothing after the keyword: one item with an empty name, for the name
    // check to reject.
    {u"", {{u"", false, u""}}, VariableItemFault::None, u"", u""},
    {u"1a", {}, VariableItemFault::BadName, u"1a 全局变量定义,不正确的变量名", u"1a 变量定义,不正确的变量名"},
    {u"a, 2b = 1", {{u"a", false, u""}}, VariableItemFault::BadName, u"2b = 1 全局变量定义,不正确的变量名",
     u"2b = 1 变量定义,不正确的变量名"},
    {u"a, , b", {{u"a", false, u""}}, VariableItemFault::BadName, u", b 全局变量定义,不正确的变量名",
     u", b 变量定义,不正确的变量名"},
    {u"a b", {}, VariableItemFault::StrayText, u"全局变量定义遇见不可识别的字符 b", u"变量定义遇见不可识别的字符 b"},
    {u"a = 1, b; c", {{u"a", true, u"1"}}, VariableItemFault::StrayText, u"全局变量定义遇见不可识别的字符 ; c",
     u"变量定义遇见不可识别的字符 ; c"},
    {u"a = \"x\\q\", b", {}, VariableItemFault::BadEscape, u"错误的字符串常量,不正确的转义字符 \\q\", b",
     u"错误的字符串常量,不正确的转义字符 \\q\", b"},
    {u"a = 1, b = \"abc", {{u"a", true, u"1"}}, VariableItemFault::OpenString, u"错误的字符串常量,\"abc",
     u"错误的字符串常量,\"abc"},
    {u"a = \"abc\\", {}, VariableItemFault::OpenString, u"错误的字符串常量,\"abc\\", u"错误的字符串常量,\"abc\\"},
    {u"a = f(\"abc", {}, VariableItemFault::OpenInParens, u"变量a 赋初值时遇到了意外的源文件结尾 f(\"abc",
     u"变量a 赋初值时遇到了意外的源文件结尾 f(\"abc"},
};

TEST(VariableItemsTest, GlobalAndLocalLinesAlike)
{
    for (const VariableCase& c : kVariableCases) {
        // Every case runs in both scopes, and only the expected message depends on the scope.
        for (const VariableScope scope : {VariableScope::Global, VariableScope::Local}) {
            const bool global = scope == VariableScope::Global;
            SCOPED_TRACE(toUtf8(c.line) + (global ? " (global)" : " (local)"));
            const VariableItems reading = readVariableItems(c.line, scope);
            // A case without a fault counts as read to its end, so its last expected item gets no
            // comma.
            EXPECT_EQ(describe(reading.items), describe(c.items, c.fault == VariableItemFault::None));
            EXPECT_EQ(describe(reading.fault), describe(c.fault));
            EXPECT_EQ(reading.ok(), c.fault == VariableItemFault::None);
            EXPECT_EQ(toUtf8(reading.message), toUtf8(global ? c.globalMessage : c.localMessage));
        }
    }
}

// Inside parentheses a global definition only pairs the quotes, while a
// local one reads strings with their escapes.
TEST(VariableItemsTest, StringsInsideParenthesesDifferByScope)
{
    struct Case {
        std::u16string_view line;
        VariableScope scope;
        std::vector<Item> items;
        std::u16string_view message;
    };
    // With "f(\"x\\\"y\")", a global read closes the string at the backslash-quote, leaving the
    // last quote open (OpenInParens). A local read takes \" as an escape. Likewise "\\q" passes
    // globally but is BadEscape locally.
    const Case cases[] = {
        {u"a = f(\"x\\\"y\")", VariableScope::Local, {{u"a", true, u"f(\"x\\\"y\")"}}, u""},
        {u"a = f(\"x\\\"y\")", VariableScope::Global, {},
         u"变量a 赋初值时遇到了意外的源文件结尾 f(\"x\\\"y\")"},
        {u"a = f(\"\\q\"), b", VariableScope::Global, {{u"a", true, u"f(\"\\q\")"}, {u"b", false, u""}}, u""},
        {u"a = f(\"\\q\"), b", VariableScope::Local, {}, u"错误的字符串常量,不正确的转义字符 \\q\"), b"},
        {u"a = f(\"x,)\", 1), b", VariableScope::Global, {{u"a", true, u"f(\"x,)\", 1)"}, {u"b", false, u""}}, u""},
        {u"a = f(\"x,)\", 1), b", VariableScope::Local, {{u"a", true, u"f(\"x,)\", 1)"}, {u"b", false, u""}}, u""},
        {u"a = f(\"x\\", VariableScope::Local, {}, u"变量a 赋初值时遇到了意外的源文件结尾 f(\"x\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.line) + (c.scope == VariableScope::Global ? " (global)" : " (local)"));
        const VariableItems reading = readVariableItems(c.line, c.scope);
        // An empty message stands for a line read to its end, which sets the comma of the last
        // expected item.
        EXPECT_EQ(describe(reading.items), describe(c.items, c.message.empty()));
        EXPECT_EQ(toUtf8(reading.message), toUtf8(c.message));
    }
}

} // namespace
