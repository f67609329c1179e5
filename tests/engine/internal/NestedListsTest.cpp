// Argument lists and array literals written inside one another, closed or
// left open: what the compile reports, and what evaluation gives or raises
// and which calls it makes on the way. An array literal's items are read
// both as its call arguments and as its items; each reading must act as
// if it were read on its own, whatever the other one shares with it.

#include "ProgramFixture.h"
#include "program/ExpressionContext.h"
#include "runtime/MyExpEvaluator.h"

#include <scrivcore/CMyJsonParse.h>
#include <scrivcore/MyException.h>
#include <scrivcore/StringHash.h>
#include <scrivcore/TString.h>
#include <scrivcore/TValue.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

std::string utf8(std::u16string_view text)
{
    return TString::toUtf8(text);
}

std::string describe(const TValue& raw)
{
    const TValue& value = raw.target();
    if (value.type() == TVAR_NULL)
        return "null";
    if (value.type() == TVAR_ARRAY)
        return utf8(value.getArray()->toText());
    TValue text(value);
    text.ChangeType(TVAR_STRING);
    return utf8(text.stringStorage());
}

// Variables by name, natives by name, and one script function f that gives
// how many arguments it was passed. Every call is recorded by name, with
// its argument count for f.
class ListRuntime : public ExpressionRuntime {
public:
    explicit ListRuntime(std::set<std::u16string> natives) : natives_(std::move(natives))
    {
        variables_[u"v"] = int32_t(9);
    }

    TValue* findVariable(std::u16string_view name) override
    {
        const auto it = variables_.find(std::u16string(name));
        return it == variables_.end() ? nullptr : &it->second;
    }
    const char16_t* statementFile() const override { return u"/p/main.t"; }
    int32_t statementLine() const override { return 3; }
    bool isNativeFunction(std::u16string_view name) override
    {
        const bool native = natives_.count(std::u16string(name)) != 0;
        if (native)
            calls.push_back(utf8(name));
        return native;
    }
    BaseBlock* findFunction(std::u16string_view name) override
    {
        return name == u"f" ? reinterpret_cast<BaseBlock*>(this) : nullptr;
    }
    void callFunction(BaseBlock*, TValue*, std::size_t count, TValue& result) override
    {
        calls.push_back("f" + std::to_string(count));
        result = static_cast<int32_t>(count);
    }

    std::vector<std::string> calls;

private:
    std::map<std::u16string, TValue> variables_;
    std::set<std::u16string> natives_;
};

// The value or the message, then the calls made: "value | call call".
std::string outcome(std::u16string_view text, std::set<std::u16string> natives)
{
    ListRuntime runtime(std::move(natives));
    std::string result;
    try {
        TValue value;
        MyExpEvaluator::evaluate(runtime, text, value);
        result = describe(value);
    } catch (const MyException& error) {
        result = "error " + utf8(error.getMessage());
    }
    result += " |";
    for (const std::string& call : runtime.calls)
        result += " " + call;
    return result;
}

struct EvaluationCase {
    const char16_t* text;
    const char* plain;        // array is the built-in literal
    const char* arrayNative;  // array is a native function as well
};

TEST(NestedListsTest, EvaluationOfOpenAndNestedLists)
{
    const EvaluationCase cases[] = {
        {u"array(1, array(2, array(3",
         "array(\"0\"=1,\"1\"=array(\"0\"=2,\"1\"=array(\"0\"=3))) |",
         "null | array array array"},
        {u"array(1 = array(2 = array(3 = 4",
         "array(\"1\"=array(\"2\"=array(\"3\"=4))) |",
         "null | array array array"},
        {u"array(1, array(2, 3)",
         "array(\"0\"=1,\"1\"=array(\"0\"=2,\"1\"=3)) |",
         "null | array array"},
        {u"array(\"k\" = f(1, array(2",
         "array(\"k\"=2) | f2",
         "null | array array f2"},
        {u"f(1, array(2, f(3, array(4, 5))))",
         "2 | f2 f2",
         "2 | array array f2 f2"},
        {u"array(1 = f(1), 2 = array(3 = f(2)), f(3))",
         "array(\"1\"=1,\"2\"=array(\"3\"=1),\"3\"=1) | f1 f1 f1",
         "null | array f1 array f1 f1"},
        {u"array(1, array(2,)  ",
         "error 错误的表达式语句  |",
         "null | array array"},
        {u"array(v[1, array(2",
         "error 变量v不是数组类型的变量 |",
         "error 变量v不是数组类型的变量 | array"},
        {u"array(1, \"x",
         "error 错误的表达式 array(1, \"x |",
         "error 错误的表达式 array(1, \"x |"},
        {u"array(1 = array(2 = ",
         "error 错误的表达式语句  |",
         "error 错误的表达式语句  | array array"},
        {u"array( array( array(",
         "array(\"0\"=array(\"0\"=array())) |",
         "null | array array array"},
        {u"array(1, array(2, \"a\\q\"",
         "error (1, array(2, \"a\\q\" 错误的全局数组定义,不正确的转义字符 \\q\" |",
         "error (1, array(2, \"a\\q\" 错误的函数调用实参列表,不正确的转义字符 \\q\" | array"},
        {u"array(#1F = array(1.5 = array(\"s\" = v",
         "array(\"31\"=array(\"1\"=array(\"s\"=9))) |",
         "null | array array array"},
        {u"数组(1, 数组(2 = 数组(v, 3)",
         "array(\"0\"=1,\"1\"=array(\"2\"=array(\"0\"=9,\"1\"=3))) |",
         "array(\"0\"=1,\"1\"=array(\"2\"=array(\"0\"=9,\"1\"=3))) |"},
        {u"array(1 = (array(2 = (array(3 = v",
         "array(\"1\"=null) |",
         "null | array array array"},
        {u"array(1, nothere, array(2, alsonot",
         "error 没有定义的变量名 nothere |",
         "error 没有定义的变量名 nothere | array"},
        {u"f(array(1 = f(2), array(3 = f(4)",
         "1 | f1 f1 f1",
         "1 | array f1 array f1 f1"},
        {u"array(1, array(2, 3)) + array(4, array(5",
         "error 数组或插件对象不能参与算术或比较运算 |",
         "0 | array array array array"},
        {u"array(1, (array(2, array(3",
         "array(\"0\"=1,\"1\"=null) |",
         "null | array array array"},
        {u"array(\"a\" = 1, \"b\" = array(\"c\" = f(v, array(1, 2)), \"d\" = 3), 4)",
         "array(\"a\"=1,\"b\"=array(\"c\"=2,\"d\"=3),\"0\"=4) | f2",
         "null | array array array f2"},
        {u"array(5 = v, 6 = array(7 = v++, v), v)",
         "array(\"5\"=9,\"6\"=array(\"7\"=10,\"8\"=10),\"7\"=10) |",
         "null | array array"},
        {u"array(1, 2 = array(3, 4 = f(array(5, 6 = v",
         "array(\"0\"=1,\"2\"=array(\"0\"=3,\"4\"=1)) | f1",
         "null | array array array f1"},
        {u"c(1, ar array(n array(1, aa(y(n array(2, array(0(1, are",
         "error 函数调用不存在:c |",
         "error 函数调用不存在:c |"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outcome(c.text, {}), c.plain) << utf8(c.text);
        EXPECT_EQ(outcome(c.text, {u"array"}), c.arrayNative) << utf8(c.text) << " (array native)";
    }
}

// The text of `levels` lists, each opened by `opening` inside the one
// before and left open, around the variable v.
std::u16string nested(std::u16string_view opening, int levels)
{
    std::u16string text;
    for (int i = 0; i < levels; ++i)
        text += opening;
    return text + u"v";
}

// "value" or the message of the error.
std::string valueOrError(std::u16string_view text, std::set<std::u16string> natives)
{
    const std::string result = outcome(text, std::move(natives));
    return result.starts_with("error ") ? result.substr(0, result.find(" |")) : "value";
}

// The expression nests 200 deep at most: the expression itself, and one
// more for each list and each parenthesis it is read inside. The limit
// falls at the same place whether an array literal's item is read as an
// argument or as an item, with or without a key.
TEST(NestedListsTest, NestingLimitFallsAtTheSameDepthInEveryReading)
{
    struct Opening {
        const char16_t* text;
        int deepestFine; // levels
    };
    const Opening openings[] = {
        {u"f(1, ", 199},        {u"array(1, ", 199},    {u"array(1 = ", 199},    {u"数组(\"k\" = ", 199},
        {u"array(1 = (", 99},   {u"f((", 99},           {u"array(#2=f(1, ", 99}, {u"array(f(1, 2 = ", 99},
    };
    const std::string tooDeep = "error 表达式嵌套层次过深";
    for (const Opening& opening : openings) {
        for (const auto& natives : {std::set<std::u16string>{}, std::set<std::u16string>{u"array"}}) {
            const char* const note = natives.empty() ? "" : " (array native)";
            EXPECT_EQ(valueOrError(nested(opening.text, opening.deepestFine), natives), "value")
                << utf8(opening.text) << note;
            EXPECT_EQ(valueOrError(nested(opening.text, opening.deepestFine + 1), natives), tooDeep)
                << utf8(opening.text) << note;
        }
    }
}

struct CompileCase {
    const char* line;
    const char* plain;
    const char* arrayNative;
};

// Compiles the line as a statement of a function and, when that compiles,
// runs the function: the error, or what the function returned.
std::string compiledOutcome(const std::string& line)
{
    const auto compiled = testprogram::compile("function f(a, b = 0)\n  return a\nend\nfunction main()\n  var v = 9\n  " +
                                               line + "\nend\n");
    if (!compiled->error.empty())
        return compiled->error;
    try {
        compiled->program->initialGlobalVar();
        TValue result;
        if (!compiled->program->execute(u"main", &result))
            return "no function";
        return "ran: " + describe(result);
    } catch (const MyException& error) {
        return "error: " + utf8(error.getMessage());
    }
}

TEST(NestedListsTest, CompileOfOpenAndNestedLists)
{
    const CompileCase cases[] = {
        {"v = array(1, array(2, array(3",
         "/p/main.t 行号:6 错误信息:错误的函数调用 array(1, array(2, array(3",
         "/p/main.t 行号:6 错误信息:错误的函数调用 array(1, array(2, array(3"},
        {"v = array(1 = array(2 = array(3 = 4",
         "/p/main.t 行号:6 错误信息:错误的函数调用 array(1 = array(2 = array(3 = 4",
         "/p/main.t 行号:6 错误信息:错误的函数调用 array(1 = array(2 = array(3 = 4"},
        {"return array(1 = f(1), 2 = array(3 = f(2)), f(3))",
         "ran: array(\"1\"=1,\"2\"=array(\"3\"=2),\"3\"=3)",
         "/p/main.t 行号:6 错误信息:赋值语句中 =号左边必须是变量"},
        {"v = array(1, array(2, 3)",
         "/p/main.t 行号:6 错误信息:错误的函数调用 array(2, 3",
         "/p/main.t 行号:6 错误信息:错误的函数调用 array(2, 3"},
        {"if (array(1, array(2",
         "/p/main.t 行号:6 错误信息:if 语句的条件表达式要用()括起来",
         "/p/main.t 行号:6 错误信息:if 语句的条件表达式要用()括起来"},
        {"v = array(1 = (array(2 = (array(3 = v",
         "/p/main.t 行号:6 错误信息:错误的函数调用 array(1 = (array(2 = (array(3 = v",
         "/p/main.t 行号:6 错误信息:错误的函数调用 array(1 = (array(2 = (array(3 = v"},
        {"v = array(1, \"x",
         "/p/main.t 行号:6 错误信息:错误的表达式 array(1, \"x",
         "/p/main.t 行号:6 错误信息:错误的表达式 array(1, \"x"},
        {"v = array(1, array(2,)  ",
         "/p/main.t 行号:6 错误信息:错误的函数调用 array(2,",
         "/p/main.t 行号:6 错误信息:错误的函数调用 array(2,"},
        {"v = 数组(1, 数组(2 = 数组(v, 3)",
         "/p/main.t 行号:6 错误信息:错误的函数调用 数组(2 = 数组(v, 3",
         "/p/main.t 行号:6 错误信息:错误的函数调用 数组(2 = 数组(v, 3"},
        {"return array(1, array(2, array(3)))",
         "ran: array(\"0\"=1,\"1\"=array(\"0\"=2,\"1\"=array(\"0\"=3)))",
         "/p/main.t 行号:6 错误信息:过多的函数调用实参:(2, array(3)),请参考函数参数声明的原型:(...)"},
        {"return array(1 = array(2 = 3), 4)",
         "ran: array(\"1\"=array(\"2\"=3),\"2\"=4)",
         "/p/main.t 行号:6 错误信息:赋值语句中 =号左边必须是变量"},
        {"return array(1, array(2, nothere))",
         "/p/main.t 行号:6 错误信息:没有定义的变量名 nothere",
         "/p/main.t 行号:6 错误信息:没有定义的变量名 nothere"},
        {"return array(1 = array(2 = array(3 = nothere)))",
         "/p/main.t 行号:6 错误信息:没有定义的变量名 nothere",
         "/p/main.t 行号:6 错误信息:没有定义的变量名 nothere"},
        {"return f(array(1, f(2, array(3",
         "/p/main.t 行号:6 错误信息:错误的函数调用 f(array(1, f(2, array(3",
         "/p/main.t 行号:6 错误信息:错误的函数调用 f(array(1, f(2, array(3"},
        {"veturn f(1, ar array(n array(1, aa(y(n array(2, array(0(1, are",
         "/p/main.t 行号:6 错误信息:没有定义的变量名 veturn",
         "/p/main.t 行号:6 错误信息:没有定义的变量名 veturn"},
        {"v = array(1, 2 = array(3, 4 = f(array(5, 6 = v",
         "/p/main.t 行号:6 错误信息:错误的函数调用 array(1, 2 = array(3, 4 = f(array(5, 6 = v",
         "/p/main.t 行号:6 错误信息:错误的函数调用 array(1, 2 = array(3, 4 = f(array(5, 6 = v"},
    };
    for (const auto& c : cases) {
        CMyJsonParse::clear();
        EXPECT_EQ(compiledOutcome(c.line), c.plain) << c.line;
        CMyJsonParse::AddDataToMap(u"array", u"(...)");
        EXPECT_EQ(compiledOutcome(c.line), c.arrayNative) << c.line << " (array native)";
        CMyJsonParse::clear();
    }
}

} // namespace
