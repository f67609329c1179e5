// The expression engine in both modes: evaluation over a small fake scope,
// and the compile-time check over fake program checks.

#include "program/CompiledExpression.h"
#include "program/ExpressionContext.h"
#include "runtime/MyExpEvaluator.h"
#include "runtime/NumberOps.h"
#include "runtime/NumericPath.h"
#include "runtime/ArrayPins.h"
#include "runtime/GlobalLookup.h"
#include "runtime/NumericTree.h"
#include "runtime/StatementErrors.h"
#include "runtime/Variables.h"

#include <scrivcore/MyException.h>
#include <scrivcore/StringHash.h>
#include <scrivcore/TString.h>
#include <scrivcore/TValue.h>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

std::string utf8(std::u16string_view text)
{
    // Turns UTF-16 text into UTF-8 for comparisons and failure messages.
    return TString::toUtf8(text);
}

// "int:7", "double:3.500000", "string:x1", "bool:true", "null", "array:...".
std::string describe(const TValue& raw)
{
    // target() follows a reference, so a variable passed by reference prints as the value it
    // refers to.
    const TValue& value = raw.target();
    switch (value.type()) {
    case TVAR_NULL:
        return "null";
    case TVAR_BOOL:
        return value.getBool() ? "bool:true" : "bool:false";
    case TVAR_ARRAY:
        return "array:" + utf8(value.getArray()->toText());
    // Other scalars are copied and converted to text; the type code indexes the names by position,
    // so codes 0 to 5 print as string, bool, int, int64, float and double, and any higher code as
    // "other". An int 7 gives "int:7", a double 3.5 "double:3.500000".
    default: {
        static const char* const names[] = {"string", "bool", "int", "int64", "float", "double"};
        TValue text(value);
        text.ChangeType(TVAR_STRING);
        const int type = value.type();
        return std::string(type <= 5 ? names[type] : "other") + ":" + utf8(text.stringStorage());
    }
    }
}

// A stand-in for the interpreter: named variables, native names and script
// functions given as callbacks. It records the calls it sees.
class FakeRuntime : public ExpressionRuntime {
public:
    using Function = std::function<void(std::span<TValue>, TValue&)>;

    // std::map::operator[] adds a null entry for an unknown name, so var both reads and defines a
    // variable.
    TValue& var(const std::u16string& name) { return variables_[name]; }
    void addNative(const std::u16string& name) { natives_.insert(name); }
    void addFunction(const std::u16string& name, Function body) { functions_[name] = std::move(body); }

    // An unknown name gives nullptr, which the engine reports as an undefined variable. Pointers
    // into the map stay valid as other names are added, since map entries do not move.
    TValue* findVariable(std::u16string_view name) override
    {
        const auto it = variables_.find(std::u16string(name));
        return it == variables_.end() ? nullptr : &it->second;
    }
    const char16_t* statementFile() const override { return u"/src/main.t"; }
    int32_t statementLine() const override { return 9; }
    bool isNativeFunction(std::u16string_view name) override
    {
        // Logs the name only when it is native, so calls shows the order in which native names
        // were asked about.
        if (natives_.count(std::u16string(name)))
            calls.push_back(utf8(name));
        return natives_.count(std::u16string(name)) != 0;
    }
    BaseBlock* findFunction(std::u16string_view name) override
    {
        const auto it = functions_.find(std::u16string(name));
        // The address of the stored std::function serves as the function handle; callFunction
        // casts it back, which works because map entries keep their addresses.
        return it == functions_.end() ? nullptr : reinterpret_cast<BaseBlock*>(&it->second);
    }
    void callFunction(BaseBlock* function, TValue* arguments, std::size_t count, TValue& result) override
    {
        // Finds the name by comparing addresses, logs it, and then runs the body with the
        // arguments as a span.
        for (const auto& [name, body] : functions_) {
            if (reinterpret_cast<const BaseBlock*>(&body) == function)
                calls.push_back(utf8(name));
        }
        (*reinterpret_cast<Function*>(function))(std::span<TValue>(arguments, count), result);
    }

    // Names in the order the engine asked about natives and ran script functions; tests clear it
    // between checks.
    std::vector<std::string> calls;

private:
    std::map<std::u16string, TValue> variables_;
    std::set<std::u16string> natives_;
    std::map<std::u16string, Function> functions_;
};

std::string evaluate(FakeRuntime& runtime, std::u16string_view text)
{
    // An exception from the engine is not caught here and fails the calling test.
    TValue result;
    MyExpEvaluator::evaluate(runtime, text, result);
    return describe(result);
}

// The message an evaluation raises, or "no error".
std::string evaluationError(FakeRuntime& runtime, std::u16string_view text)
{
    // Only MyException is turned into its message; any other exception still leaves the helper.
    try {
        TValue result;
        MyExpEvaluator::evaluate(runtime, text, result);
    } catch (const MyException& error) {
        return utf8(error.getMessage());
    }
    return "no error";
}

std::vector<std::string> argumentValues(std::span<TValue> arguments)
{
    // describe follows references, so arguments passed by reference show the values they point at.
    std::vector<std::string> values;
    for (const TValue& argument : arguments)
        values.push_back(describe(argument));
    return values;
}

// An expression's text and either the describe form of its result or an expected error message.
struct Case {
    const char16_t* text;
    const char* expected;
};

TEST(ExpressionTest, RanksAndAssociativity)
{
    // a = 1, b = 5 and c = 0 for the rows that use variables.
    FakeRuntime runtime;
    runtime.var(u"a") = int32_t(1);
    runtime.var(u"b") = int32_t(5);
    runtime.var(u"c") = int32_t(0);
    // Tracing two rows: 7 / 2 + 7 % 2 is 3 + 1 = 4, so / between two ints keeps an int; the
    // bitwise operators |, <<, ~ and ^ give null rather than an error.
    const Case cases[] = {
        {u"1 + 2 * 3", "int:7"},
        {u"(1 + 2) * 3", "int:9"},
        {u"8 - 3 - 2", "int:3"},
        {u"2 * -3 + 1", "int:-5"},
        {u"a < b < c", "bool:false"}, // (1 < 5) < 0: true < 0
        {u"!!b", "bool:true"},
        {u"!!c", "bool:false"},
        {u"- -b", "int:5"},
        {u"-(1 + 2) * 2", "int:-6"},
        {u"1 + 2 == 3 && 2 > 1", "bool:true"},
        {u"\"a\" & 1 & 2.5", "string:a12.500000"},
        {u"7 / 2 + 7 % 2", "int:4"},
        {u"1 | 2", "null"},
        {u"1 << 2", "null"},
        {u"~1", "null"},
        {u"1 ^ 2", "null"},
        {u"  3 // a comment", "int:3"},
        {u"(((7)))", "int:7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(evaluate(runtime, c.text), c.expected) << utf8(c.text);
}

TEST(ExpressionTest, LiteralsAsTheReaderTakesThem)
{
    FakeRuntime runtime;
    runtime.var(u"trueValue") = int32_t(42);
    // As the rows show, 2147483646 stays an int while 2147483647 and above become doubles;
    // #FFFFFFFF is capped at 2147483647; a lone # reads 0; 1.2.3 stops after 1.2; 假 and 空 read as
    // false and null; and trueValue is read as the variable, not as true followed by a name.
    const Case cases[] = {
        {u"2147483646", "int:2147483646"},
        {u"2147483647", "double:2147483647.000000"},
        {u"2147483648", "double:2147483648.000000"},
        {u"#FF", "int:255"},
        {u"#FFFFFFFF", "int:2147483647"},
        {u"#", "int:0"},
        {u"1.5", "double:1.500000"},
        {u"1.2.3", "double:1.200000"},
        {u"10", "int:10"},
        {u"007", "int:7"},
        {u"true", "bool:true"},
        {u"假", "bool:false"},
        {u"空", "null"},
        {u"trueValue", "int:42"},
        {u"\"a\\tb\\\"\"", "string:a\tb\""},
        {u"\"中文\"", "string:中文"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(evaluate(runtime, c.text), c.expected) << utf8(c.text);
}

TEST(ExpressionTest, OperandsRunInTextOrderBeforeAnyOperator)
{
    FakeRuntime runtime;
    // a = 1. a++ steps a to 2 first, then + reads a when it applies, so both sides are 2 and the
    // sum is 4. Next a-- makes a 1, giving 1 * 10 + 1 = 11, and a ++ steps it back to 2.
    runtime.var(u"a") = int32_t(1);
    EXPECT_EQ(evaluate(runtime, u"a++ + a"), "int:4");
    EXPECT_EQ(describe(runtime.var(u"a")), "int:2");
    EXPECT_EQ(evaluate(runtime, u"a-- * 10 + a"), "int:11");
    EXPECT_EQ(evaluate(runtime, u"a ++"), "int:2"); // the blank may stand before ++

    runtime.addFunction(u"f", [](std::span<TValue>, TValue& result) { result = int32_t(0); });
    runtime.addFunction(u"g", [](std::span<TValue>, TValue& result) { result = int32_t(1); });
    // f gives 0 and g gives 1, and both run in each expression: && and || do not skip their right
    // side, so the log reads f, g, g, f.
    EXPECT_EQ(evaluate(runtime, u"f() && g()"), "bool:false");
    EXPECT_EQ(evaluate(runtime, u"g() || f()"), "bool:true");
    EXPECT_EQ(runtime.calls, (std::vector<std::string>{"f", "g", "g", "f"}));

    // The operands before a syntax error have already run.
    runtime.calls.clear();
    // f and g have both run before the missing operator is noticed; the message carries the text
    // from the point where reading failed.
    EXPECT_EQ(evaluationError(runtime, u"f() g()"), "错误的表达式语句  g()");
    EXPECT_EQ(runtime.calls, (std::vector<std::string>{"f", "g"}));
    runtime.calls.clear();
    EXPECT_EQ(evaluationError(runtime, u"f() + )"), "错误的表达式语句 "); // a ) at depth 0: the rest after it
    // Only f ran: nothing after the ) was evaluated.
    EXPECT_EQ(runtime.calls, (std::vector<std::string>{"f"}));
}

TEST(ExpressionTest, AssignmentAndLogicalConversions)
{
    FakeRuntime runtime;
    runtime.var(u"x") = int32_t(3);
    runtime.var(u"b") = u"1";
    // x = 1 | 2 stores null in x: the assignment keeps the null that | gives.
    EXPECT_EQ(evaluate(runtime, u"x = 1 | 2"), "null");
    EXPECT_EQ(describe(runtime.var(u"x")), "null");
    // Assigning an array replaces the int; describe prints it with keys "0" and "1".
    EXPECT_EQ(evaluate(runtime, u"x = array(1, 2)"), "array:array(\"0\"=1,\"1\"=2)");
    EXPECT_EQ(describe(runtime.var(u"x")), "array:array(\"0\"=1,\"1\"=2)");
    // && reads a text variable's truth and turns it into an int in place.
    EXPECT_EQ(evaluate(runtime, u"b && 1"), "bool:true");
    EXPECT_EQ(describe(runtime.var(u"b")), "int:1");
}

TEST(ExpressionTest, AppendingToAVariableMatchesJoiningAndAssigning)
{
    FakeRuntime runtime;
    runtime.var(u"s") = u"ab";
    runtime.var(u"n") = int32_t(5);
    runtime.var(u"a") = u"";
    EXPECT_EQ(evaluate(runtime, u"s = s & \"c\""), "string:abc");
    EXPECT_EQ(evaluate(runtime, u"s = s & s"), "string:abcabc");
    EXPECT_EQ(evaluate(runtime, u"s = s & (s = \"x\")"), "string:xx"); // the join reads s after the inner assignment
    EXPECT_EQ(evaluate(runtime, u"n = n & 1"), "string:51");           // not a text: joined as usual
    // An element takes part as a variable does: a["k"] holds the text v, and joining 2.5 turns it
    // into v2.500000, the double printed with six decimals, which is then stored back.
    EXPECT_EQ(evaluate(runtime, u"a = array(\"k\" = \"v\")"), "array:array(\"k\"=\"v\")");
    EXPECT_EQ(evaluate(runtime, u"a[\"k\"] = a[\"k\"] & 2.5"), "string:v2.500000");
    EXPECT_EQ(describe(runtime.var(u"a")), "array:array(\"k\"=\"v2.500000\")");

    // As a statement the value is not needed; the variable changes alike.
    runtime.var(u"t") = u"1";
    TValue ignored;
    // The third argument false says the result is not wanted; the variable still changes, and an
    // array can replace text the same way.
    scriv::CompiledExpression::compile(u"t = t & 2")->evaluate(runtime, ignored, false);
    EXPECT_EQ(describe(runtime.var(u"t")), "string:12");
    scriv::CompiledExpression::compile(u"t = array(1)")->evaluate(runtime, ignored, false);
    EXPECT_EQ(describe(runtime.var(u"t")), "array:array(\"0\"=1)");
}

TEST(ExpressionTest, SyntaxErrorsAtRunTime)
{
    FakeRuntime runtime;
    runtime.var(u"a") = int32_t(1);
    runtime.var(u"b") = int32_t(2);
    runtime.var(u"s") = u"x";
    // With a = 1, b = 2 and s = "x": a stray comma, two names with no operator, a missing operand
    // and a blank before [ are syntax errors; an unknown variable or function is reported by name.
    const Case cases[] = {
        {u"a, b", "错误的表达式语句 , b"},
        {u"a b", "错误的表达式语句 b"}, // reading a name passes the blanks after it
        {u"a +", "错误的表达式语句 "},
        {u"", "错误的表达式语句 "},
        {u"()", "错误的表达式语句 )"},
        {u"a )", "错误的表达式语句 "},
        {u"a [1]", "错误的表达式语句 [1]"},
        {u"a (", "函数调用不存在:a"},
        {u"\"a\\qb\"", "字符串常量中错误的转义字符 \\qb\""},
        {u"\"open", "字符串常量中意外遇到结尾符号"},
        {u"zz + 1", "没有定义的变量名 zz"},
        {u"s & 1 + 2", "不能将字符串 x1 转换为小数型"}, // & and + share a rank: (s & 1) + 2
        {u"nofun(1)", "函数调用不存在:nofun"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(evaluationError(runtime, c.text), c.expected) << utf8(c.text);

    // An unclosed parenthesis gives no value and no error.
    TValue result;
    // The result holds 77 first, so leaving it untouched shows as int:77 rather than null.
    result = int32_t(77);
    MyExpEvaluator::evaluate(runtime, u"(a + b", result);
    EXPECT_EQ(describe(result), "int:77");
}

TEST(ExpressionTest, PlacedErrorsCarryTheStatement)
{
    FakeRuntime runtime;
    runtime.var(u"n") = int32_t(5);
    // Indexing an int is refused, and the error carries the file and line the runtime's
    // statementFile and statementLine give.
    try {
        TValue result;
        MyExpEvaluator::evaluate(runtime, u"n[1]", result);
        FAIL() << "no error";
    } catch (const MyException& error) {
        EXPECT_EQ(utf8(error.getMessage()), "变量n不是数组类型的变量");
        ASSERT_NE(error.getFile(), nullptr);
        EXPECT_EQ(utf8(error.getFile()), "/src/main.t");
        EXPECT_EQ(error.getLine(), 9);
    }
}

TEST(ExpressionTest, ElementAccess)
{
    FakeRuntime runtime;
    // b starts as text and becomes an array by assignment before being indexed.
    runtime.var(u"b") = u"";
    EXPECT_EQ(evaluate(runtime, u"b = array(\"x\" = 1)"), "array:array(\"x\"=1)");
    // Reading a missing key adds it; an integer key moves the auto index.
    EXPECT_EQ(evaluate(runtime, u"b[\"k\"]"), "null");
    EXPECT_EQ(evaluate(runtime, u"b[5]"), "null");
    EXPECT_EQ(evaluate(runtime, u"b[null] = 1"), "int:1"); // null: the empty key
    // Insertion order is kept: x, then the keys k and 5 that reads added, then the empty key.
    EXPECT_EQ(describe(runtime.var(u"b")), "array:array(\"x\"=1,\"k\"=null,\"5\"=null,\"\"=1)");
    EXPECT_EQ(evaluationError(runtime, u"b[]"), "错误的表达式语句 ");
    EXPECT_EQ(runtime.var(u"b").getArray()->nextAutoIndex(), 6);
    // 2.9 becomes the key 2.
    EXPECT_EQ(evaluate(runtime, u"b[2.9] = 7"), "int:7"); // truncated toward zero
    EXPECT_EQ(evaluate(runtime, u"b[\"X\"]"), "int:1");   // keys ignore ASCII case
    // true is the key 1, so reading "1" gives 3 back.
    EXPECT_EQ(evaluate(runtime, u"b[true] = 3"), "int:3");
    EXPECT_EQ(evaluate(runtime, u"b[\"1\"]"), "int:3");
    // x held 1; the step makes it 2 and + reads 2.
    EXPECT_EQ(evaluate(runtime, u"b[\"x\"]++ + 0"), "int:2");

    runtime.var(u"m") = u"";
    EXPECT_EQ(evaluate(runtime, u"m = array(\"in\" = array(1, 2))"), "array:array(\"in\"=array(\"0\"=1,\"1\"=2))");
    // Two levels: m["in"] is array(1, 2), and its element 1 is 2, times 10.
    EXPECT_EQ(evaluate(runtime, u"m[\"in\"][1] * 10"), "int:20");
    EXPECT_EQ(evaluate(runtime, u"m[\"in\"][1] = 5"), "int:5");
    EXPECT_EQ(describe(runtime.var(u"m")), "array:array(\"in\"=array(\"0\"=1,\"1\"=5))");
    EXPECT_EQ(evaluationError(runtime, u"m[\"in\"][0][2]"), "m[0] 不是数组变量");

    runtime.var(u"x") = u"";
    // array[3] is a fixed-length array of three nulls; indexes outside 0 to 2, and texts that are
    // no number in range, are refused with their own messages.
    EXPECT_EQ(evaluate(runtime, u"x = array[3]"), "array:array[3](null,null,null)");
    const Case outOfRange[] = {
        {u"x[3]", "无效的数组访问,可能是进行了越界访问 3"},
        {u"x[-1]", "无效的数组访问,可能是进行了越界访问 -1"},
        {u"x[\"a\"]", "无效的数组访问,越界访问或则是错误的数组访问下标 a"},
        {u"x[\"7\"]", "无效的数组访问,越界访问或则是错误的数组访问下标 7"},
    };
    for (const auto& c : outOfRange)
        EXPECT_EQ(evaluationError(runtime, c.text), c.expected) << utf8(c.text);
    // "1.5" rounds to index 2, the last place.
    EXPECT_EQ(evaluate(runtime, u"x[\"1.5\"] = 4"), "int:4"); // a text index rounds
    EXPECT_EQ(describe(runtime.var(u"x")), "array:array[3](null,null,4)");

    // Variable indexes, with and without a step of their own.
    runtime.var(u"i") = int32_t{1};
    EXPECT_EQ(evaluate(runtime, u"x[i] = 9"), "int:9");
    EXPECT_EQ(evaluate(runtime, u"x[i] + 0"), "int:9");
    // x is array[3](null, 9, 4) by now. i++ makes i 2 before either element is read, so both read
    // x[2]: 4 + 4 = 8.
    EXPECT_EQ(evaluate(runtime, u"x[i++] + x[i]"), "int:8"); // a step gives the stepped value: both read x[2]
    EXPECT_EQ(describe(runtime.var(u"i")), "int:2");
    EXPECT_EQ(evaluationError(runtime, u"x[nowhere]"), "没有定义的变量名 nowhere");
}

TEST(ExpressionTest, ArrayLiterals)
{
    FakeRuntime runtime;
    runtime.var(u"v") = int32_t(9);
    // In the first row "a" takes no automatic index, 2 gets key 0, #10 gives key 16, 5 is set
    // explicitly, and 6 gets 17, one past the highest integer key so far. In array(1.2.3=5, 7) the
    // malformed key drops its entry, so 7 gets key 0.
    const Case cases[] = {
        {u"array(\"a\" = 1, 2, #10=3, 5=4, 6)", "array:array(\"a\"=1,\"0\"=2,\"16\"=3,\"5\"=4,\"17\"=6)"},
        {u"数组()", "array:array()"},
        {u"array(1.9=v, v + 1)", "array:array(\"1\"=9,\"2\"=10)"},
        {u"array(1.2.3=5, 7)", "array:array(\"0\"=7)"},
        {u"array(\"k\"=array[2](v))", "array:array(\"k\"=array[2](9,null))"},
        {u"array[3](1, 2, 3, 4)", "array:array[3](1,2,3)"},
        {u"array[3](1)", "array:array[3](1,null,null)"},
        {u"array[](1, 2)", "array:array[2](1,2)"},
        {u"array[0]()", "array:array[0]()"},
        {u"array[]", "array:array[0]()"},
        {u"array[1 + 1](v, v)", "array:array[2](9,9)"},
        {u"array[3] (1, 2)", "array:array[3](1,2,null)"}, // blank before the list
        {u"数组[2](\"a,b\", \"(\")", "array:array[2](\"a,b\",\"(\")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(evaluate(runtime, c.text), c.expected) << utf8(c.text);

    // A malformed size, a bad escape in an item list and an unclosed string each give their own
    // message with the text where they were found.
    const Case errors[] = {
        {u"array[\"x\"]", "错误的序列数组定义,不正确的格式 \"x\""},
        {u"array(\"a\\q\")", "(\"a\\q\") 错误的全局数组定义,不正确的转义字符 \\q\""},
        {u"array[2](\"a\\q\")", "(\"a\\q\") 错误的全局数组定义,不正确的转义字符 \\q\""},
        {u"array(1, \"a)", "错误的表达式 array(1, \"a)"},
    };
    for (const auto& c : errors)
        EXPECT_EQ(evaluationError(runtime, c.text), c.expected) << utf8(c.text);
}

TEST(ExpressionTest, CallsAndTheirArguments)
{
    FakeRuntime runtime;
    runtime.var(u"a") = int32_t(1);
    std::vector<std::string> seen;
    // f records what it was given and returns the count, so rows can check both.
    runtime.addFunction(u"f", [&seen](std::span<TValue> arguments, TValue& result) {
        seen = argumentValues(arguments);
        result = int32_t(static_cast<int32_t>(seen.size()));
    });
    // Blanks inside arguments keep their meaning: a - -a is a minus -a.
    EXPECT_EQ(evaluate(runtime, u"f (a, \"x,y\", a - -a, (1 + 2) * 2)"), "int:4");
    EXPECT_EQ(seen, (std::vector<std::string>{"int:1", "string:x,y", "int:2", "int:6"}));
    EXPECT_EQ(evaluate(runtime, u"f()"), "int:0");
    // A trailing comma makes a second, null argument.
    EXPECT_EQ(evaluate(runtime, u"f(1,)"), "int:2");
    EXPECT_EQ(seen, (std::vector<std::string>{"int:1", "null"}));

    // Variables and elements arrive as references to the caller's storage.
    runtime.addFunction(u"setFirst", [](std::span<TValue> arguments, TValue& result) {
        // The first argument is a reference to a, so writing through it changes a itself.
        TValue* first = &arguments[0];
        ASSERT_EQ(first->type(), TVAR_REFERENCE);
        *first->getReference() = int32_t(50);
        result.Clear();
    });
    EXPECT_EQ(evaluate(runtime, u"setFirst(a)"), "null");
    EXPECT_EQ(describe(runtime.var(u"a")), "int:50");

    // A native function runs its arguments for their effects and gives null.
    runtime.addNative(u"print");
    runtime.calls.clear();
    // Both arguments run (a steps to 51 and f is called), while the native call itself gives null.
    // calls logs print when its name is looked up and f when it runs.
    EXPECT_EQ(evaluate(runtime, u"print(a++, f(1))"), "null");
    EXPECT_EQ(describe(runtime.var(u"a")), "int:51");
    EXPECT_EQ(runtime.calls, (std::vector<std::string>{"print", "f"}));

    // A bad escape in the argument list is reported with the list; an undefined variable and an
    // unknown function are reported by name.
    const Case errors[] = {
        {u"f(\"a\\q\")", "(\"a\\q\") 错误的函数调用实参列表,不正确的转义字符 \\q\""},
        {u"f(1, zz)", "没有定义的变量名 zz"},
        {u"g(1)", "函数调用不存在:g"},
    };
    for (const auto& c : errors)
        EXPECT_EQ(evaluationError(runtime, c.text), c.expected) << utf8(c.text);
}

// An expression keeps every text it reads -- names, indexes, argument
// lists, sizes, items -- in itself: the text it was read from may be gone
// when it is evaluated (the source's copy is overwritten and freed here).
TEST(ExpressionTest, KeepsItsTextsWhenTheSourceIsGone)
{
    FakeRuntime runtime;
    runtime.var(u"m") = u"";
    runtime.var(u"n") = int32_t(4);
    std::vector<std::string> seen;
    runtime.addFunction(u"f", [&seen](std::span<TValue> arguments, TValue& result) {
        seen = argumentValues(arguments);
        result = int32_t(static_cast<int32_t>(seen.size()));
    });
    // The source lives on the heap, is overwritten with '#' right after compiling and is freed
    // when the lambda returns, so evaluation can only use what the expression kept.
    const auto compiledFrom = [](const std::u16string& text) {
        auto source = std::make_unique<std::u16string>(text);
        auto expression = scriv::CompiledExpression::compile(*source);
        source->assign(source->size(), u'#');
        return expression;
    };
    // Errors become text so every row can be compared in the same way.
    const auto run = [&runtime](const scriv::CompiledExpressionPtr& expression) {
        try {
            TValue result;
            expression->evaluate(runtime, result);
            return describe(result);
        } catch (const MyException& error) {
            return "error " + utf8(error.getMessage());
        }
    };
    const Case cases[] = {
        {u"m = array(\"in\" = array(1, 2), \"k\" = n)", "array:array(\"in\"=array(\"0\"=1,\"1\"=2),\"k\"=4)"},
        {u"m[\"in\"][1] * 10", "int:20"},
        {u"m[\"in\"][0][2]", "error m[0] 不是数组变量"},
        {u"f (n, \"x,y\", n - -n)", "int:3"},
        {u"array[n - 2](n, \"t\")", "array:array[2](4,\"t\")"},
        {u"array[\"size\"]", "error 错误的序列数组定义,不正确的格式 \"size\""},
        {u"nothere + 1", "error 没有定义的变量名 nothere"},
        {u"g(1)", "error 函数调用不存在:g"},
        {u"n + ) 7", "error 错误的表达式语句  7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(compiledFrom(c.text)), c.expected) << utf8(c.text);
    // seen holds the arguments of the last call: n, the text, and n - -n = 4 + 4 = 8.
    EXPECT_EQ(seen, (std::vector<std::string>{"int:4", "string:x,y", "int:8"}));
}

TEST(ExpressionTest, DeepNestingEndsWithTheEngineError)
{
    FakeRuntime runtime;
    // 300 opening parentheses around 1, deeper than the engine accepts.
    std::u16string deep(300, u'(');
    deep += u"1";
    deep.append(300, u')');
    EXPECT_EQ(evaluationError(runtime, deep), "表达式嵌套层次过深");

    runtime.var(u"a") = u"";
    evaluate(runtime, u"a = array(1)");
    std::u16string indexes = u"a";
    // Each pass wraps the whole text in a[...], giving 300 levels of nested indexes.
    for (int i = 0; i < 300; ++i)
        indexes = u"a[" + indexes.substr(0) + u"]";
    EXPECT_EQ(evaluationError(runtime, indexes), "表达式嵌套层次过深");

    // 150 levels still evaluate, so the limit lies above that.
    std::u16string fine(150, u'(');
    fine += u"2";
    fine.append(150, u')');
    EXPECT_EQ(evaluate(runtime, fine), "int:2");
}

TEST(ExpressionTest, StatementErrorsArePlacedOnce)
{
    // runPlaced runs the work; its errors reach the caller as MyException with the file and line
    // given here.
    const auto messageOf = [](auto&& work) {
        try {
            scriv::runPlaced(u"/p/a.t", 4, work);
        } catch (const MyException& error) {
            return utf8(error.getMessage());
        }
        return std::string("no error");
    };
    // A plain message gets the file, line and message set into one text; one already in that form
    // passes unchanged, so a nested statement is not placed twice; any other exception gets a
    // fixed text; no exception gives nothing.
    EXPECT_EQ(messageOf([] { throw MyException(u"坏了"); }), "错误文件:/p/a.t,错误行号:4行,错误信息:坏了");
    EXPECT_EQ(messageOf([] { throw MyException(u"错误文件:/p/b.t,错误行号:2行,错误信息:x"); }),
              "错误文件:/p/b.t,错误行号:2行,错误信息:x");
    EXPECT_EQ(messageOf([] { throw std::runtime_error("boom"); }), "错误文件:/p/a.t,错误行号:4行,错误信息:未知异常!");
    EXPECT_EQ(messageOf([] {}), "no error");
}

// --- compile-time check --------------------------------------------------------

class FakeChecks : public ExpressionChecks {
public:
    // Names the check accepts as variables and as functions.
    std::set<std::u16string> variables{u"a", u"b", u"c", u"s", u"arr"};
    std::set<std::u16string> functions{u"f", u"g"};

    // Accepts only text of the form name(...) ending in ) where the name is array, 数组 or a listed
    // function; "f(1" has no closing ) and fails.
    bool validateCallLegality(std::u16string_view callText) override
    {
        const std::u16string text(callText);
        const std::size_t open = text.find(u'(');
        if (open == std::u16string::npos || text.back() != u')')
            return false;
        const std::u16string name = text.substr(0, open);
        return name == u"array" || name == u"数组" || functions.count(name) != 0;
    }
    bool validateIndexArrayInitialValue(std::u16string_view listText) override
    {
        // Any list containing "bad" is refused, which the row array[2](bad) relies on.
        return listText.find(u"bad") == std::u16string_view::npos;
    }
    bool validateVarNameExist(std::u16string_view name) override
    {
        return variables.count(std::u16string(name)) != 0;
    }
};

// "pass", "fail" or the message the check raises.
std::string checkOf(std::u16string_view text)
{
    // A new set of checks per call, so no row affects another; false gives "fail" and a raised
    // error gives its message.
    FakeChecks checks;
    try {
        return MyExpEvaluator::check(checks, text) ? "pass" : "fail";
    } catch (const MyException& error) {
        return utf8(error.getMessage());
    }
}

TEST(ExpressionCheckTest, AcceptsAndRejects)
{
    // The check reads 1e5 as the number 1 followed by the name e5, which is undefined. A leading
    // +, a missing operand, a comma or an unclosed parenthesis fail quietly, while bad numbers,
    // indexes, calls and array sizes raise messages naming the text.
    const Case cases[] = {
        {u"a = b + 1", "pass"},
        {u"a = f(1, 2) & \"x\"", "pass"},
        {u"f (1)", "pass"},
        {u"arr[a + 1][\"k\"]++", "pass"},
        {u"a = array[3] (1, 2)", "pass"},
        {u"a = array[](1)", "pass"},
        {u"a = 数组(1, \"k\" = 2)", "pass"},
        {u"!a && -b || ~c", "pass"},
        {u"a = #1F + 1.5", "pass"},
        {u"a = 1e5", "没有定义的变量名 e5"}, // 1 and then the name e5
        {u"+5", "fail"},
        {u"a * +b", "fail"},
        {u"a +", "fail"},
        {u"()", "fail"},
        {u"(a + b", "fail"},
        {u"a, b", "fail"},
        {u"", "fail"},
        {u"a [1]", "fail"},
        {u"a = b = c", "赋值语句中 =号左边必须是变量"},
        {u"1 = a", "赋值语句中 =号左边必须是变量"},
        {u"f() = 1", "赋值语句中 =号左边必须是变量"},
        {u"a = 1.2.3", "错误的数字常量表达式 1.2.3"},
        {u"a = #", "错误的16进制整形常量表达式 #"},
        {u"q + 1", "没有定义的变量名 q"},
        {u"arr[q]", "没有定义的变量名 q"},
        {u"arr[1 +]", "数组错误的下标值1 +"},
        {u"arr[1", "错误的表达式 arr[1"},
        {u"nofun(1)", "错误的函数调用 nofun(1)"},
        {u"f(1", "错误的函数调用 f(1"},
        {u"array[1 +]", "序列数组定义错误的长度值:1 +"},
        {u"array[2](bad)", "错误的序列数组初始化定义 (bad)"},
        {u"\"a\\qb\"", "字符串常量中错误的转义字符 \\qb\""},
        {u"arr[\"open]", "错误的表达式 arr[\"open]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkOf(c.text), c.expected) << utf8(c.text);
}

TEST(ExpressionCheckTest, LengthLimit)
{
    // "a = 1" is five characters and each "+1" adds two, so from position 5 on, plus signs sit at
    // odd positions and ones at even positions.
    std::u16string longest = u"a = 1";
    while (longest.size() < 1024)
        longest += u"+1";
    // Cut to 1024, position 1023 is a +, which becomes 1 so the text ends in a whole number:
    // "...+11".
    longest.resize(1024);
    if (longest.back() == u'+')
        longest.back() = u'1';
    EXPECT_EQ(checkOf(longest), "pass");
    // One more character, 1025 in all, is over the limit.
    EXPECT_EQ(checkOf(longest + u"1"), "表达式的长度超过 1025 ");
}

TEST(ExpressionCheckTest, WhatTheCheckAdmitsTheRunEvaluates)
{
    // Each text passes the check, and evaluates without a syntax error.
    const char16_t* const texts[] = {
        u"a = array[3] (1, 2)", u"a = f (b - -c, (1))", u"a = arr[b] - -c", u"a = array(\"k\" = 1, 2)",
    };
    for (const char16_t* text : texts) {
        EXPECT_EQ(checkOf(text), "pass") << utf8(text);
        // A fresh runtime per text with a = 0, b = 1, c = 2 and arr an array, so each run starts
        // alike.
        FakeRuntime runtime;
        runtime.var(u"a") = int32_t(0);
        runtime.var(u"b") = int32_t(1);
        runtime.var(u"c") = int32_t(2);
        runtime.var(u"arr") = int32_t(0);
        evaluate(runtime, u"arr = array(5, 6)");
        runtime.addFunction(u"f", [](std::span<TValue> arguments, TValue& result) {
            result = static_cast<int32_t>(argumentValues(arguments).size());
        });
        // Only the absence of errors is checked here; the values are not compared.
        EXPECT_EQ(evaluationError(runtime, text), "no error") << utf8(text);
    }
}

} // namespace

namespace {

// Local variables in slots, as the interpreter keeps them; the numeric
// path reads them directly. `general` turns that path off, so that the
// same expression can be run both ways.
class SlotRuntime : public ExpressionRuntime {
public:
    // The general runtime offers no slots, so only the other one takes the
    // numeric way.
    explicit SlotRuntime(bool general)
        : ExpressionRuntime(general ? LocalSlots{} : LocalSlots{slots, defined}), general_(general)
    {
    }

    // Slot 0 is a, 1 is b and 2 is c, as slotOf numbers them.
    TValue slots[3];
    // A false entry makes that variable missing to both lookups.
    bool defined[3] = {true, true, true};

    // Lookup by name: a name outside a, b and c, or a slot marked missing, gives nullptr.
    TValue* findVariable(std::u16string_view name) override
    {
        const int32_t slot = slotOf(name);
        return slot < 0 || !defined[slot] ? nullptr : &slots[slot];
    }
    // Lookup by the slot compiled into the operand; no slot (-1) or a slot marked missing gives
    // nullptr.
    TValue* variable(const scriv::Operand& operand) override
    {
        return operand.localSlot >= 0 && defined[operand.localSlot] ? &slots[operand.localSlot] : nullptr;
    }
    const char16_t* statementFile() const override { return u"/f.t"; }
    int32_t statementLine() const override { return 1; }
    bool isNativeFunction(std::u16string_view) override { return false; }
    BaseBlock* findFunction(std::u16string_view) override { return nullptr; }
    void callFunction(BaseBlock*, TValue*, std::size_t, TValue&) override {}

    // Serves both the lookups and the compile-time resolver, so compiled slot numbers and lookups
    // agree.
    static int32_t slotOf(std::u16string_view name)
    {
        return name == u"a" ? 0 : name == u"b" ? 1 : name == u"c" ? 2 : -1;
    }

private:
    [[maybe_unused]] bool general_;
};

// " | a | b | c": the variables as they are now.
std::string slotsText(const SlotRuntime& runtime)
{
    // One " | value" per slot, in the order a, b, c.
    std::string text;
    for (const TValue& slot : runtime.slots)
        text += " | " + describe(slot);
    return text;
}

// What a, b and c hold before an evaluation; a may not exist.
struct SlotValues {
    // Null unless set; placeIn copies them into the slots.
    TValue a, b, c;
    bool aDefined = true;

    void placeIn(SlotRuntime& runtime) const
    {
        runtime.slots[0] = a;
        runtime.slots[1] = b;
        runtime.slots[2] = c;
        // Only a can be made missing; b and c stay defined.
        runtime.defined[0] = aDefined;
    }
};

// Result, error and variables after one evaluation.
std::string outcome(SlotRuntime& runtime, const scriv::CompiledExpressionPtr& expression, bool resultNeeded)
{
    // The result, or "error" and the message, followed by the slots, so a difference in side
    // effects fails the comparison too.
    std::string text;
    try {
        TValue result;
        expression->evaluate(runtime, result, resultNeeded);
        text = describe(result);
    } catch (const MyException& error) {
        text = "error " + TString::toUtf8(error.getMessage());
    }
    return text + slotsText(runtime);
}

TEST(NumericPathTest, AgreesWithTheGeneralWay)
{
    // Arithmetic, comparisons, logic, steps, chained assignments, zero divisors, int overflow, and
    // rows where the right side assigns a variable the left side reads.
    const char16_t* const expressions[] = {
        u"a + b * c",      u"a - b / c",      u"a % b",          u"b % c",         u"a / b",
        u"c = a + b",      u"a = b = c",      u"a++ + a",        u"b-- - b",       u"-a * -b",
        u"!a || b && c",   u"a < b == b > c", u"a >= b != c <= a", u"c = a % 0",   u"c = b / 0",
        u"a = a * 2147483647", u"-(a < b)",   u"a = 7 / 2 + 7.0 / 2", u"(a + 1.5) % 2", u"!c",
        u"a = b % -1",     u"a = 2147483647 + b", u"b = #7FFFFFFF * 2", u"a",      u"a++",
        u"a % 7",          u"c = a % -3",     u"a % 2.5",        u"b % 1",         u"(a * b) % 2147483647",
        u"a = a + b * c",  u"b = b - 1",      u"c = c + c",      u"a = a + 0.5",   u"a = b + a",
        u"a * (a = 5)",    u"a = a + (a = 5)", u"a - (a = b)",   u"a / (a = 5)",   u"a < (a = 5)",
        u"a == (a = c)",   u"a && (a = 0)",   u"a + b * (a = 3)", u"a++ * (a = c)", u"(a = 5) * a",
    };
    // Each row gives a, b and c; -2147483648.0 is whole and becomes INT32_MIN, while values with a
    // fraction stay doubles.
    const std::vector<std::vector<double>> numbers = {{3, 4, 5}, {-7, 2, 0}, {2.5, -0.5, 3}, {0, 0, 1}, {-2147483648.0, -1, 2}};
    const scriv::NameResolver resolver = [](std::u16string_view name) { return SlotRuntime::slotOf(name); };
    for (const char16_t* text : expressions) {
        // The resolver gives a, b and c their slot numbers at compile time; one compiled
        // expression serves both runtimes.
        const auto expression = scriv::CompiledExpression::compile(text, true, &resolver);
        for (const auto& values : numbers) {
            for (bool resultNeeded : {true, false}) {
                SlotRuntime fast(false);
                SlotRuntime general(true);
                for (int i = 0; i < 3; ++i) {
                    const double v = values[i];
                    // Whole values go in as int32_t and others as double, so 3 becomes an int and
                    // 2.5 stays a double, exercising both kinds of path.
                    const bool whole = v == static_cast<int32_t>(v);
                    if (whole) {
                        fast.slots[i] = static_cast<int32_t>(v);
                        general.slots[i] = static_cast<int32_t>(v);
                    } else {
                        fast.slots[i] = v;
                        general.slots[i] = v;
                    }
                }
                // Both runtimes start from equal values; each outcome includes the slots
                // afterwards.
                EXPECT_EQ(outcome(fast, expression, resultNeeded), outcome(general, expression, resultNeeded))
                    << utf8(text) << " with " << values[0] << ", " << values[1] << ", " << values[2];
            }
        }
    }
}

// Nodes over two slots or constants, and sums into a variable, have a
// straight line for two ints and for two doubles: every operator over
// ints, doubles, the two mixed, the int limits, zero divisors, a slot
// holding a reference, text, null and a missing variable gives what the
// general way gives.
// Value sets for a, b and c: ints, the int limits, zero divisors, doubles,
// the two mixed, text, null, a missing variable and references (to
// outside).
std::vector<SlotValues> straightLineCases(TValue& outside)
{
    // outside is taken by reference, so the reference cases point at the caller's variable, which
    // the caller resets and prints.
    std::vector<SlotValues> cases;
    const auto add = [&cases](TValue a, TValue b, TValue c, bool aDefined = true) {
        SlotValues values;
        values.a = std::move(a);
        values.b = std::move(b);
        values.c = std::move(c);
        values.aDefined = aDefined;
        cases.push_back(std::move(values));
    };
    // Generic, so any type TValue can be assigned from becomes a case.
    const auto number = [](auto value) {
        TValue made;
        made = value;
        return made;
    };
    add(number(int32_t(7)), number(int32_t(-3)), number(int32_t(10)));
    add(number(int32_t(-7)), number(int32_t(2)), number(int32_t(2147483647)));
    // INT32_MIN with -1 for division at the int limit; the row below puts zero in both divisor
    // places.
    add(number(INT32_MIN), number(int32_t(-1)), number(INT32_MIN));
    add(number(int32_t(5)), number(int32_t(0)), number(int32_t(0)));
    add(number(2.5), number(-0.5), number(1.25));
    add(number(-1.5), number(0.0), number(0.5));
    add(number(3.0), number(3.0), number(int32_t(1)));
    add(number(int32_t(7)), number(2.5), number(int32_t(4)));
    add(number(2.5), number(int32_t(7)), number(2.0));
    // Text that reads as a number, text that does not, null in b and c, and a missing a.
    add(number(u"12"), number(int32_t(3)), number(int32_t(1)));
    add(number(int32_t(4)), number(u"x"), number(int32_t(1)));
    add(number(int32_t(4)), TValue(), number(int32_t(1)));
    add(number(int32_t(4)), number(int32_t(2)), number(u"text"));
    add(number(int32_t(4)), number(int32_t(2)), TValue());
    add(number(int32_t(4)), number(int32_t(2)), number(int32_t(1)), false);
    TValue reference;
    // In the last two sets b, then c, refer to outside.
    reference.setReference(&outside);
    add(number(int32_t(4)), reference, number(int32_t(1)));
    add(number(int32_t(4)), number(int32_t(2)), reference);
    return cases;
}

// Each shape with # replaced by each operator (a shape without # once),
// over every value set, each with the result wanted and not: the numeric
// way and the general way give the same outcome and leave the same values.
void expectShapesAgreeWithTheGeneralWay(std::initializer_list<const char16_t*> shapes)
{
    // Eleven operators; every # in a shape becomes the same one.
    const char16_t* const operators[] = {u"+", u"-", u"*", u"/", u"%", u"<", u">", u"<=", u">=", u"==", u"!="};
    TValue outside;
    outside = int32_t(6);
    const std::vector<SlotValues> cases = straightLineCases(outside);
    const scriv::NameResolver resolver = [](std::u16string_view name) { return SlotRuntime::slotOf(name); };
    for (const char16_t* shape : shapes) {
        for (const char16_t* op : operators) {
            std::u16string text(shape);
            bool replaced = false;
            // Each find starts again from the front, so every # is replaced.
            for (auto at = text.find(u'#'); at != std::u16string::npos; at = text.find(u'#')) {
                text.replace(at, 1, op);
                replaced = true;
            }
            // A shape without # runs once, with the first operator only.
            if (!replaced && op != operators[0])
                continue;
            const auto expression = scriv::CompiledExpression::compile(text, true, &resolver);
            for (const SlotValues& values : cases) {
                for (bool resultNeeded : {true, false}) {
                    SlotRuntime fast(false);
                    SlotRuntime general(true);
                    values.placeIn(fast);
                    values.placeIn(general);
                    // outside is reset before each run so both start from 6; printing it
                    // afterwards shows any write through a reference.
                    outside = int32_t(6);
                    const std::string fastOutcome = outcome(fast, expression, resultNeeded) + describe(outside);
                    outside = int32_t(6);
                    const std::string generalOutcome = outcome(general, expression, resultNeeded) + describe(outside);
                    EXPECT_EQ(fastOutcome, generalOutcome)
                        << utf8(text) << " with " << describe(values.a) << ", " << describe(values.b) << ", "
                        << describe(values.c) << (values.aDefined ? "" : " (a missing)");
                }
            }
        }
    }
}

// Nodes over two slots or constants, and sums into a variable, have a
// straight line for two ints and for two doubles: every operator over
// ints, doubles, the two mixed, the int limits, zero divisors, a slot
// holding a reference, text, null and a missing variable gives what the
// general way gives.
TEST(NumericPathTest, StraightLinesAgreeWithTheGeneralWay)
{
    // Slots and constants on either side, a zero right side, an assignment, and sums and
    // differences into c.
    expectShapesAgreeWithTheGeneralWay({u"a # b", u"a # 3", u"a # 2.5", u"7 # b", u"1.5 # b", u"a # 0", u"c = a # b",
                                        u"c = c + a # b", u"c = c - (a # b)", u"c = c + a", u"c = c - 2.5"});
}

// Nodes over other nodes, with a slot or a constant on the other side or a
// node on both, have straight lines of their own for two ints and two
// doubles; they agree with the general way as those over slots do,
// also where a side assigns or steps a variable.
TEST(NumericPathTest, NodesOverNodesAgreeWithTheGeneralWay)
{
    // A node on one side or both, nested both ways, unary minus, and sides that assign or step a
    // variable.
    expectShapesAgreeWithTheGeneralWay({u"(a + 0) # b", u"a # (b - 0)", u"(a * 1) # (b + 0)", u"(a # b) # c",
                                        u"a # (b # c)", u"-a # 3", u"2.5 # (a - b)", u"(a # b) # 2",
                                        u"c = (a # c) # (b # a)", u"(a + 0) # (c = b)", u"(a - 0) # b++",
                                        u"c # (a = b)", u"(a # b) < (b # a) && c"});
}

TEST(NumericPathTest, NumbersInExistingVariablesTakeTheNumericWay)
{
    // Each expression runs with a = 1, b = 2 and c = 3, all ints.
    const scriv::NameResolver resolver = [](std::u16string_view name) { return SlotRuntime::slotOf(name); };
    for (const char16_t* text : {u"a + b * c", u"c = a + b", u"a = b + c * 2", u"a++ + a", u"!a || b && c", u"a < 2.5"}) {
        SlotRuntime runtime(false);
        for (int i = 0; i < 3; ++i)
            runtime.slots[i] = int32_t(i + 1);
        const auto expression = scriv::CompiledExpression::compile(text, true, &resolver);
        // takesNumericWay says the compile chose the numeric way; evaluateNumeric returning true
        // says it finished there without handing over.
        ASSERT_TRUE(expression->takesNumericWay()) << utf8(text);
        TValue result;
        EXPECT_TRUE(scriv::evaluateNumeric(*expression, runtime, result, true)) << utf8(text);
    }
}

// Values the numeric way cannot take, anywhere in the expression: it must
// leave everything as it was, and the general way gives what it always does.
TEST(NumericPathTest, MixedValuesAgreeWithTheGeneralWay)
{
    const char16_t* const expressions[] = {u"c = b * 2 + a", u"b * 2 + c", u"a < b",     u"c = a - b",
                                           u"a = b = c + 1", u"c = b++ + a", u"b / 0 + a", u"c = c + b",
                                           u"a = a - b / 0"};
    const scriv::NameResolver resolver = [](std::u16string_view name) { return SlotRuntime::slotOf(name); };
    // Four sets: texts in a and c; text in b with a double c; c null; a missing.
    std::vector<SlotValues> cases(4);
    cases[0].a = u"12";
    cases[0].b = int32_t(3);
    cases[0].c = u"text";
    cases[1].a = int32_t(3);
    cases[1].b = u"x";
    cases[1].c = 2.5;
    cases[2].a = int32_t(1);
    cases[2].b = int32_t(2); // c stays null
    cases[3].aDefined = false;
    cases[3].b = int32_t(4);
    cases[3].c = int32_t(5);
    for (const char16_t* text : expressions) {
        const auto expression = scriv::CompiledExpression::compile(text, true, &resolver);
        for (std::size_t k = 0; k < cases.size(); ++k) {
            SlotRuntime fast(false);
            SlotRuntime general(true);
            cases[k].placeIn(fast);
            cases[k].placeIn(general);
            // Compared with the result wanted only.
            EXPECT_EQ(outcome(fast, expression, true), outcome(general, expression, true)) << utf8(text) << " case " << k;
        }
    }
}

// The slots after running an expression as a statement or a condition
// the interpreter's short way; "declined" when it left that to the
// general way, which it must do without changing anything.
std::string shortWayOutcome(SlotRuntime& runtime, const scriv::CompiledExpression& expression, bool condition)
{
    std::string text;
    // Built from the fast runtime's arrays, so the short way reads and writes the slots the
    // outcome prints.
    const LocalSlots slots{runtime.slots, runtime.defined};
    try {
        bool truth = false;
        // The truth comes back through the out parameter; the return value says whether the short
        // way handled the expression.
        const bool done = condition ? scriv::evaluateNumericTruth(expression, slots, truth)
                                    : scriv::runNumericStatement(expression, slots);
        if (!done)
            text = "declined";
        else
            text = condition ? (truth ? "true" : "false") : "done";
    } catch (const MyException& error) {
        text = "error " + TString::toUtf8(error.getMessage());
    }
    return text + slotsText(runtime);
}

TEST(NumericPathTest, StatementsAndConditionsAgreeWithTheGeneralWay)
{
    // Statements, steps, a lone variable, a remainder, a division, a comparison and a logic
    // expression with a double.
    const char16_t* const expressions[] = {u"c = a + b", u"a++",       u"b--",       u"a",         u"c = a % b",
                                           u"a < b",     u"c = a / b", u"c = b++ + a", u"a = b = c", u"!c && a >= 1.5"};
    const scriv::NameResolver resolver = [](std::u16string_view name) { return SlotRuntime::slotOf(name); };
    std::vector<SlotValues> cases(6);
    cases[0].a = int32_t(7), cases[0].b = int32_t(2), cases[0].c = int32_t(0);
    cases[1].a = 2.5, cases[1].b = int32_t(-1), cases[1].c = 1.0;
    cases[2].a = int32_t(1), cases[2].b = int32_t(0), cases[2].c = u"text";
    cases[3].a = u"12", cases[3].b = int32_t(3), cases[3].c = int32_t(4);
    cases[4].aDefined = false, cases[4].b = int32_t(4), cases[4].c = int32_t(5);
    cases[5].a = -0.0, cases[5].b = -0.0, cases[5].c = int32_t(1); // "a" alone leaves the sign of zero
    for (const char16_t* text : expressions) {
        const auto expression = scriv::CompiledExpression::compile(text, true, &resolver);
        for (bool condition : {false, true}) {
            for (std::size_t k = 0; k < cases.size(); ++k) {
                SlotRuntime fast(false);
                SlotRuntime general(true);
                cases[k].placeIn(fast);
                cases[k].placeIn(general);
                // What a decline must show: the word and the unchanged slots.
                const std::string before = "declined" + slotsText(fast);
                const std::string shortWay = shortWayOutcome(fast, *expression, condition);
                // rfind at position 0 tests only for the prefix.
                if (shortWay.rfind("declined", 0) == 0) {
                    EXPECT_EQ(shortWay, before) << utf8(text) << " case " << k; // nothing changed
                    continue;
                }
                // The general way, with its result read as the interpreter reads it.
                std::string expected;
                try {
                    TValue result;
                    // The result is wanted only when the expression is a condition.
                    expression->evaluate(general, result, condition);
                    TValue truth(result.target());
                    // Reads the general result's truth as the interpreter does: a value that
                    // converts to bool and is true counts as true, any other as false.
                    expected = !condition ? "done" : truth.ChangeType(TVAR_BOOL) && truth.getBool() ? "true" : "false";
                } catch (const MyException& error) {
                    expected = "error " + TString::toUtf8(error.getMessage());
                }
                expected += slotsText(general);
                EXPECT_EQ(shortWay, expected) << utf8(text) << " case " << k << (condition ? " as condition" : "");
            }
        }
    }
}

TEST(NumericPathTest, RemainderByAConstantMatchesTheOperator)
{
    // The int limits, powers of two, plus and minus 65537, and then every divisor from -300 to
    // 300.
    std::vector<int32_t> divisors = {INT32_MAX, INT32_MIN + 1, 1 << 30, -(1 << 30), 65537, -65537};
    for (int32_t d = -300; d <= 300; ++d)
        divisors.push_back(d);
    std::vector<int32_t> dividends = {0, 1, -1, INT32_MIN, INT32_MAX, INT32_MIN + 1, INT32_MAX - 1, 1 << 30};
    std::mt19937 random(7);
    for (int i = 0; i < 500; ++i)
        dividends.push_back(static_cast<int32_t>(random()));
    for (int32_t d : divisors) {
        // Divisors the class does not take are skipped; the end of the test names 0, 1, -1 and
        // INT32_MIN among them.
        if (!scriv::ConstantDivisor::fits(d))
            continue;
        const scriv::ConstantDivisor divisor(d);
        const int64_t wide = d;
        // Adds d, -d, d - 1 and 1 - d where they fit, the points where the remainder wraps: for d
        // = 7 these are 7, -7, 6 and -6, with remainders 0, 0, 6 and -6. They stay in the list for
        // later divisors too.
        for (int64_t a : {wide, -wide, wide - 1, 1 - wide}) {
            if (a >= INT32_MIN && a <= INT32_MAX)
                dividends.push_back(static_cast<int32_t>(a));
        }
        for (int32_t a : dividends)
            ASSERT_EQ(divisor.remainderOf(a), a % d) << a << " % " << d;
    }
    EXPECT_FALSE(scriv::ConstantDivisor::fits(0));
    EXPECT_FALSE(scriv::ConstantDivisor::fits(1));
    EXPECT_FALSE(scriv::ConstantDivisor::fits(-1));
    EXPECT_FALSE(scriv::ConstantDivisor::fits(INT32_MIN));
}

// Operands refer to their variables and an operator reads them when it
// applies, after its right side ran: both ways give the same, known values.
TEST(NumericPathTest, OperatorsReadVariablesWhenTheyApply)
{
    // With a = 1, b = 2, c = 3. In a * (a = 5) the right side sets a to 5 before * reads a, so 5 *
    // 5 = 25; a - (a = 5) reads 5 twice and gives 0; a++ * (a = 5) steps a to 2, then sets 5,
    // again 25.
    const Case cases[] = {
        {u"a * (a = 5)", "int:25 | int:5 | int:2 | int:3"},
        {u"a = a + (a = 5)", "int:10 | int:10 | int:2 | int:3"},
        {u"a - (a = 5)", "int:0 | int:5 | int:2 | int:3"},
        {u"a / (a = 4)", "int:1 | int:4 | int:2 | int:3"},
        {u"a < (a = 5)", "bool:false | int:5 | int:2 | int:3"},
        {u"a == (a = 5)", "bool:true | int:5 | int:2 | int:3"},
        {u"a + b * (a = 3)", "int:9 | int:3 | int:2 | int:3"},
        {u"a * (b + (a = 4))", "int:24 | int:4 | int:2 | int:3"},
        {u"a++ * (a = 5)", "int:25 | int:5 | int:2 | int:3"},
        {u"(a = 5) * a", "int:25 | int:5 | int:2 | int:3"},
        {u"c = a * (a = 0.5)", "double:0.250000 | double:0.500000 | int:2 | double:0.250000"},
    };
    const scriv::NameResolver resolver = [](std::u16string_view name) { return SlotRuntime::slotOf(name); };
    for (const Case& item : cases) {
        const auto expression = scriv::CompiledExpression::compile(item.text, true, &resolver);
        // Both runtimes must give exactly these texts.
        for (bool general : {false, true}) {
            SlotRuntime runtime(general);
            for (int i = 0; i < 3; ++i)
                runtime.slots[i] = int32_t(i + 1);
            EXPECT_EQ(outcome(runtime, expression, true), item.expected)
                << utf8(item.text) << (general ? " the general way" : " the numeric way");
        }
        SlotRuntime numeric(false);
        for (int i = 0; i < 3; ++i)
            numeric.slots[i] = int32_t(i + 1);
        TValue result;
        // The fast runtime must also finish each on the numeric way.
        EXPECT_TRUE(scriv::evaluateNumeric(*expression, numeric, result, true)) << utf8(item.text);
    }
}

// Slots as above, and functions: what a call gives, what it does to the
// variables it gets by reference, and a log of the values it was given.
class CallingRuntime : public SlotRuntime {
public:
    using SlotRuntime::SlotRuntime;

    // Each log call appends the describe form of its first argument, or "-", and a semicolon.
    std::string log;

    bool isNativeFunction(std::u16string_view name) override { return name == u"native"; }
    BaseBlock* findFunction(std::u16string_view name) override
    {
        // The handle for a name is the address of its own byte in functionTags_; callFunction
        // turns it back into an index by pointer difference.
        for (std::size_t i = 0; i < std::size(kNames); ++i) {
            if (name == kNames[i])
                return reinterpret_cast<BaseBlock*>(&functionTags_[i]);
        }
        return nullptr;
    }
    void callFunction(BaseBlock* function, TValue* arguments, std::size_t count, TValue& result) override
    {
        // Index into kNames from the tag's offset.
        const std::u16string_view name = kNames[reinterpret_cast<char*>(function) - functionTags_];
        if (name == u"seven")
            result = int32_t(7);
        else if (name == u"half")
            result = 2.5;
        else if (name == u"word")
            result = u"12";
        else if (name == u"set5") { // the argument's variable becomes 5
            // target() follows the reference the caller passed, so the caller's variable becomes
            // 5.
            if (count > 0)
                arguments[0].target() = int32_t(5);
            result = int32_t(1);
        } else if (name == u"log") {
            log += (count > 0 ? describe(arguments[0]) : "-") + ";";
            result = int32_t(1);
        } else if (name == u"fail") {
            // The error leaves through the engine, so the log shows which calls ran before it in
            // both ways.
            throw MyException(u"失败");
        } // "nothing" gives null
    }

private:
    // Order matters: position i names tag byte i.
    static constexpr std::u16string_view kNames[] = {u"seven", u"half", u"word", u"nothing", u"set5", u"log", u"fail"};
    // One byte per name; only the addresses are used.
    char functionTags_[std::size(kNames)] = {};
};

// Numbers, variables and calls: the numeric way makes the calls as the
// general way does (in text order, among the variables' steps) and then
// applies the operators; whatever the calls give and the variables hold,
// both ways agree on the result, the error, the variables and the calls.
TEST(NumericPathTest, CallsAgreeWithTheGeneralWay)
{
    const char16_t* const expressions[] = {
        u"seven() + a",        u"a - seven() * b",      u"c = seven() % 4",         u"a = a + seven()",
        u"c = c - half()",     u"a * set5(a)",          u"set5(a) * a",             u"a + (a = seven())",
        u"(a = seven()) * half()", u"log(a) + a++",     u"a++ + log(a)",            u"log(b) * b-- - log(b)",
        u"word() + a",         u"nothing() + a",        u"a < half()",              u"b = seven() == 7",
        u"c = !seven()",       u"-seven() * b",         u"seven() && b",            u"seven() / 0",
        u"a / seven()",        u"seven() + fail()",     u"log(a) + fail() + a",     u"a = native(b) + 1",
        u"seven() + seven() * half()", u"c = seven() % b", u"c = c + log(c) + set5(c)", u"a = set5(b) + b",
        u"(b = b + seven()) * a",
    };
    const scriv::NameResolver resolver = [](std::u16string_view name) { return SlotRuntime::slotOf(name); };
    std::vector<SlotValues> cases(5);
    // Ints; a double with a zero c; texts; a missing a; and zeros with INT32_MAX in c.
    cases[0].a = int32_t(3), cases[0].b = int32_t(4), cases[0].c = int32_t(5);
    cases[1].a = 2.5, cases[1].b = int32_t(-1), cases[1].c = int32_t(0);
    cases[2].a = u"12", cases[2].b = int32_t(3), cases[2].c = u"text";
    cases[3].aDefined = false, cases[3].b = int32_t(4), cases[3].c = int32_t(5);
    cases[4].a = int32_t(0), cases[4].b = 0.0, cases[4].c = int32_t(2147483647);
    for (const char16_t* text : expressions) {
        const auto expression = scriv::CompiledExpression::compile(text, true, &resolver);
        // Every expression must take the numeric way and contain calls on it, so the comparison
        // really covers calls made on that way.
        ASSERT_TRUE(expression->takesNumericWay()) << utf8(text);
        EXPECT_GT(expression->numericCalls(), 0u) << utf8(text);
        for (std::size_t k = 0; k < cases.size(); ++k) {
            for (bool resultNeeded : {true, false}) {
                CallingRuntime fast(false);
                CallingRuntime general(true);
                cases[k].placeIn(fast);
                cases[k].placeIn(general);
                // The call log is part of the outcome, so the order and arguments of the calls
                // must match too.
                const std::string numericWay = outcome(fast, expression, resultNeeded) + " calls " + fast.log;
                const std::string generalWay = outcome(general, expression, resultNeeded) + " calls " + general.log;
                EXPECT_EQ(numericWay, generalWay) << utf8(text) << " case " << k;
            }
        }
    }
}

// A lone call and a keyed array literal are no numbers to compute with.
TEST(NumericPathTest, LoneCallsAndArrayLiteralsStayGeneral)
{
    const scriv::NameResolver resolver = [](std::u16string_view name) { return SlotRuntime::slotOf(name); };
    for (const char16_t* text : {u"seven()", u"array(1, 2) + a", u"a = seven()"}) {
        const auto expression = scriv::CompiledExpression::compile(text, true, &resolver);
        // True only when the numeric way is taken and it reads calls.
        const bool readsCalls = expression->takesNumericWay() && expression->numericCalls() > 0;
        // Of the three, only the assignment of a call passes.
        EXPECT_EQ(readsCalls, std::u16string_view(text) == u"a = seven()") << utf8(text);
    }
    CallingRuntime runtime(false);
    runtime.slots[0] = int32_t(1);
    // word() alone gives its text through the general way; a stays 1 and the other slots null.
    EXPECT_EQ(outcome(runtime, scriv::CompiledExpression::compile(u"word()", true, &resolver), true),
              "string:12 | int:1 | null | null");
}

// The ways that run a tree straight from the slots (loop conditions and
// steps, statements, numeric arguments) make no calls: a tree that reads
// what calls gave is left to the general way, untouched.
TEST(NumericPathTest, SlotOnlyWaysLeaveTreesWithCallsAlone)
{
    const scriv::NameResolver resolver = [](std::u16string_view name) { return SlotRuntime::slotOf(name); };
    for (const char16_t* text : {u"seven() < a", u"a = a + seven()", u"b++ + seven()", u"c = -seven()"}) {
        const auto expression = scriv::CompiledExpression::compile(text, true, &resolver);
        ASSERT_GT(expression->numericCalls(), 0u) << utf8(text);
        for (bool condition : {true, false}) {
            SlotRuntime runtime(false);
            // a = 3, b = 4, c = 5; each short way must decline and leave them.
            runtime.slots[0] = int32_t(3);
            runtime.slots[1] = int32_t(4);
            runtime.slots[2] = int32_t(5);
            EXPECT_EQ(shortWayOutcome(runtime, *expression, condition), "declined | int:3 | int:4 | int:5")
                << utf8(text);
            TValue value;
            // The numeric value form must decline too.
            EXPECT_FALSE(scriv::evaluateNumericValue(*expression, LocalSlots{runtime.slots, runtime.defined}, value))
                << utf8(text);
        }
    }
}

TEST(NumericPathTest, OtherValuesTakeTheGeneralWay)
{
    const scriv::NameResolver resolver = [](std::u16string_view name) { return SlotRuntime::slotOf(name); };
    SlotRuntime runtime(false);
    runtime.slots[0] = u"12";
    runtime.slots[1] = int32_t(3);
    runtime.slots[2] = u"text";
    // a + b with a = "12" gives 15 through the general way, and the slots stay as they were.
    EXPECT_EQ(outcome(runtime, scriv::CompiledExpression::compile(u"a + b", true, &resolver), true),
              "int:15 | string:12 | int:3 | string:text");
    // A text being assigned to is no obstacle; one being read is.
    EXPECT_EQ(outcome(runtime, scriv::CompiledExpression::compile(u"c = b * 2", true, &resolver), true),
              "int:6 | string:12 | int:3 | int:6");
    // The runtime carries over, so c is 6 from the row before; a++ turns the text "12" into 13.
    EXPECT_EQ(outcome(runtime, scriv::CompiledExpression::compile(u"a++", true, &resolver), false),
              "int:13 | int:13 | int:3 | int:6");
}

} // namespace

namespace {

// Locals a, b and c in slots, and globals in a list found as the
// interpreter finds them. The general runtime offers the numeric way
// neither slots nor globals, so only the other one takes it.
class PlaceRuntime : public ExpressionRuntime {
public:
    explicit PlaceRuntime(bool general)
        : ExpressionRuntime(general ? LocalSlots{} : LocalSlots{slots, defined}), general_(general)
    {
    }

    // Locals as in SlotRuntime.
    TValue slots[3];
    bool defined[3] = {true, true, true};
    // mutable lets the const globals() hand out a non-const pointer.
    mutable MyVarList globalList;

    // Operands with a slot read the locals; others are found in globalList through globalNamedBy.
    TValue* variable(const scriv::Operand& operand) override
    {
        if (operand.localSlot >= 0)
            return defined[operand.localSlot] ? &slots[operand.localSlot] : nullptr;
        return scriv::globalNamedBy(globalList, operand);
    }
    // The general runtime gives no list, so only the fast one lets the numeric way reach globals.
    MyVarList* globals() const override { return general_ ? nullptr : &globalList; }
    // Name lookup: a, b and c first, then the global list.
    TValue* findVariable(std::u16string_view name) override
    {
        const int32_t slot = SlotRuntime::slotOf(name);
        if (slot >= 0)
            return defined[slot] ? &slots[slot] : nullptr;
        MyVariable* global = globalList.find(name);
        return global ? &global->value : nullptr;
    }
    const char16_t* statementFile() const override { return u"/f.t"; }
    int32_t statementLine() const override { return 1; }
    bool isNativeFunction(std::u16string_view) override { return false; }
    BaseBlock* findFunction(std::u16string_view) override { return nullptr; }
    void callFunction(BaseBlock*, TValue*, std::size_t, TValue&) override {}

    // " | a | b | c | name=value ...": every variable as it is now.
    std::string variablesText() const
    {
        // Locals first, then globals in list order with their names.
        std::string text;
        for (const TValue& slot : slots)
            text += " | " + describe(slot);
        for (std::size_t i = 0; i < globalList.size(); ++i) {
            MyVariable& global = globalList.at(i);
            text += " | " + utf8(global.name) + "=" + describe(global.value);
        }
        return text;
    }

private:
    bool general_;
};

// A value as a list of values writes it.
struct PlaceItem {
    // Implicit, so brace lists can mix ints, doubles, texts and TValues.
    PlaceItem(int32_t number) { value = number; }
    PlaceItem(double number) { value = number; }
    PlaceItem(const char16_t* text) { value = text; }
    PlaceItem(TValue given) : value(std::move(given)) {}
    TValue value;
};

// An array filled by index: 0, 1, 2... hold the values.
TValue sequence(std::initializer_list<PlaceItem> values)
{
    auto array = std::make_unique<StringHash>();
    // Integer keys 0, 1, 2 ... in list order.
    int32_t key = 0;
    for (const PlaceItem& item : values)
        *array->hashedAndSetValue(key++) = item.value;
    TValue made;
    made.setArray(std::move(array));
    return made;
}

// An array of fixed length (array[n]).
TValue fixedSequence(std::initializer_list<PlaceItem> values)
{
    // Fixed length equal to the number of items.
    auto array = std::make_unique<StringHash>(T_ARRAY_INDEX, static_cast<int32_t>(values.size()));
    uint32_t position = 0;
    for (const PlaceItem& item : values)
        *array->IndexArrayGetAt(position++) = item.value;
    TValue made;
    made.setArray(std::move(array));
    return made;
}

// An array with text keys, in the order given.
TValue keyed(std::initializer_list<std::pair<const char16_t*, PlaceItem>> entries)
{
    auto array = std::make_unique<StringHash>();
    // Keys stored as text, even those that look like integers.
    for (const auto& [key, item] : entries)
        *array->getHashedValue(key) = item.value;
    TValue made;
    made.setArray(std::move(array));
    return made;
}

// What the locals and globals hold before an evaluation.
struct PlaceValues {
    const char* name;
    TValue a, b, c;
    bool aDefined = true;
    std::vector<std::pair<const char16_t*, PlaceItem>> globals;
    bool aRefersToFirstGlobal = false; // a by-reference parameter

    void placeIn(PlaceRuntime& runtime) const
    {
        runtime.slots[0] = a;
        runtime.slots[1] = b;
        runtime.slots[2] = c;
        runtime.defined[0] = aDefined;
        for (const auto& [name, item] : globals)
            runtime.globalList.add(name).value = item.value;
        // Set after the globals are added, so a refers to the first global's value; the first
        // global must exist whenever the flag is set.
        if (aRefersToFirstGlobal)
            runtime.slots[0].setReference(&runtime.globalList.at(0).value);
    }
};

std::string placeOutcome(PlaceRuntime& runtime, const scriv::CompiledExpression& expression, bool resultNeeded)
{
    // As outcome, but the variables printed include every global.
    std::string text;
    try {
        TValue result;
        expression.evaluate(runtime, result, resultNeeded);
        text = describe(result);
    } catch (const MyException& error) {
        text = "error " + TString::toUtf8(error.getMessage());
    }
    return text + runtime.variablesText();
}

std::vector<PlaceValues> placeCases()
{
    std::vector<PlaceValues> cases;
    // The returned reference holds only until the next add, since push_back may move the elements;
    // each block finishes with it before the next add.
    const auto add = [&cases](const char* name) -> PlaceValues& {
        cases.push_back({});
        cases.back().name = name;
        return cases.back();
    };
    {
        PlaceValues& values = add("numbers filled by index");
        values.a = int32_t(0), values.b = int32_t(1), values.c = int32_t(2);
        values.globals = {{u"g", int32_t(5)}, {u"h", 2.5},
                          {u"items", sequence({int32_t(10), 20.5, int32_t(-3), int32_t(0)})}};
    }
    {
        // Each item of items is a two-element array: a value, then an index.
        PlaceValues& values = add("records");
        values.a = int32_t(1), values.b = int32_t(0), values.c = int32_t(40);
        values.globals = {{u"g", int32_t(1)}, {u"h", int32_t(0)},
                          {u"items", sequence({sequence({int32_t(30), int32_t(0)}), sequence({int32_t(50), int32_t(1)}),
                                               sequence({int32_t(40), int32_t(2)})})}};
    }
    {
        PlaceValues& values = add("texts, nulls and arrays as elements");
        values.a = int32_t(0), values.b = int32_t(1), values.c = int32_t(2);
        values.globals = {{u"g", u"3"}, {u"h", TValue()},
                          {u"items", sequence({u"7", TValue(), sequence({int32_t(1)}), int32_t(4)})}};
    }
    {
        // a = 7 is past the three items, b = -1 is negative, c = 1.9 a double, and g = 3.0e10 is
        // too large for an int.
        PlaceValues& values = add("indexes out of range, negative, double and huge");
        values.a = int32_t(7), values.b = int32_t(-1), values.c = 1.9;
        values.globals = {{u"g", 3.0e10}, {u"h", -0.5}, {u"items", sequence({int32_t(1), int32_t(2), int32_t(3)})}};
    }
    {
        PlaceValues& values = add("a fixed-length array");
        values.a = int32_t(2), values.b = 0.7, values.c = int32_t(3);
        values.globals = {{u"g", int32_t(1)}, {u"h", int32_t(2)},
                          {u"items", fixedSequence({int32_t(6), 1.5, int32_t(-8)})}};
    }
    {
        // The keys "1", "x", "0" and "2" are text; "2" holds a nested array.
        PlaceValues& values = add("keyed with integer-looking text keys");
        values.a = int32_t(1), values.b = int32_t(0), values.c = int32_t(2);
        values.globals = {{u"g", int32_t(2)}, {u"h", int32_t(3)},
                          {u"items", keyed({{u"1", int32_t(11)}, {u"x", int32_t(5)}, {u"0", int32_t(10)},
                                            {u"2", keyed({{u"0", int32_t(7)}})}})}};
    }
    {
        PlaceValues& values = add("the global array missing");
        values.a = int32_t(0), values.b = int32_t(1), values.c = int32_t(2);
        values.globals = {{u"g", int32_t(1)}, {u"h", int32_t(2)}};
    }
    {
        PlaceValues& values = add("the global number missing");
        values.a = int32_t(0), values.b = int32_t(1), values.c = int32_t(2);
        values.globals = {{u"items", sequence({int32_t(1), int32_t(2), int32_t(3)})}};
    }
    {
        PlaceValues& values = add("a local missing");
        values.aDefined = false, values.b = int32_t(1), values.c = int32_t(2);
        values.globals = {{u"g", int32_t(1)}, {u"h", int32_t(2)}, {u"items", sequence({int32_t(1), int32_t(2)})}};
    }
    {
        // a is a reference to items, the first global, and holds no value of its own.
        PlaceValues& values = add("a local array passed by reference");
        values.b = int32_t(1), values.c = int32_t(0);
        values.aRefersToFirstGlobal = true;
        values.globals = {{u"items", sequence({int32_t(4), sequence({int32_t(8), 0.25})})}, {u"g", int32_t(1)},
                          {u"h", int32_t(0)}};
    }
    {
        // items is an int, so every index on it must fail alike both ways.
        PlaceValues& values = add("not arrays");
        values.a = int32_t(0), values.b = int32_t(0), values.c = int32_t(0);
        values.globals = {{u"g", int32_t(1)}, {u"h", int32_t(2)}, {u"items", int32_t(5)}};
    }
    return cases;
}

// Expressions that only read, with globals and elements: the numeric way
// reads them where they lie, creating nothing; whatever the variables and
// elements hold (or lack), both ways agree on the result, the error and
// every variable afterwards (an element the general way creates included).
TEST(NumericPathTest, ElementsAndGlobalsAgreeWithTheGeneralWay)
{
    // Reads of elements, nested elements, globals, computed and odd indexes, and a used as an
    // array; the last rows assign a local at the root.
    const char16_t* const expressions[] = {
        u"items[a] + 1",          u"items[a][b] < c",        u"items[a][0] > g",       u"g * 2 + b",
        u"items[a + b] - items[b]", u"items[(a + b) / 2][0]", u"items[a][b] * items[b][a]", u"items[g] + h",
        u"items[1.7] * 1",        u"items[a][b][0] + 0",     u"items[items[b] + 0] + 0", u"items[\"1\"] + 0",
        u"-items[a]",             u"!items[a] || g",         u"items[a] / items[b]",   u"items[b] % g",
        u"items[c] + 0",          u"items[a < b] + 0",       u"g + h",                 u"items[g][h] == c",
        u"items[-1] + 0",         u"items[b / 0] + 1",       u"a[b] + 1",              u"items[a] >= items[a]",
        u"g / h + items[c]",      u"items[h + 0.5] + a",     u"items[#2] - 1",         u"items[a][b] != items[a][b]",
        u"a[c] + 1",              u"a[b][c] * 2",
        // A local assigned at the root, after every read.
        u"a = (a + items[b]) % 7", u"c = items[a][b] * 2",  u"b = items[b] + items[a]", u"c = g + items[c]",
        u"a = items[a] / items[b]", u"c = -items[a]",       u"a = a + items[a]",      u"b = items[b] % 0",
        u"c = items[a][b] < c",   u"a = items[a + b] - a",
    };
    const scriv::NameResolver resolver = [](std::u16string_view name) { return SlotRuntime::slotOf(name); };
    const std::vector<PlaceValues> cases = placeCases();
    for (const char16_t* text : expressions) {
        const auto expression = scriv::CompiledExpression::compile(text, true, &resolver);
        for (const PlaceValues& values : cases) {
            for (bool resultNeeded : {true, false}) {
                PlaceRuntime fast(false);
                PlaceRuntime general(true);
                values.placeIn(fast);
                values.placeIn(general);
                // Both runtimes start from the same values; the outcome includes every local and
                // global afterwards, an element created by a read included.
                EXPECT_EQ(placeOutcome(fast, *expression, resultNeeded),
                          placeOutcome(general, *expression, resultNeeded))
                    << utf8(text) << " with " << values.name;
            }
            // As a condition and as a statement, the ways the interpreter
            // runs a tree straight from the slots.
            for (bool condition : {true, false}) {
                PlaceRuntime fast(false);
                PlaceRuntime general(true);
                values.placeIn(fast);
                values.placeIn(general);
                // They have no globals at hand: a tree reading one declines.
                const LocalSlots slots{fast.slots, fast.defined};
                // Snapshot to compare with when the short way declines.
                const std::string before = fast.variablesText();
                std::string shortWay;
                try {
                    bool truth = false;
                    const bool done = condition ? scriv::evaluateNumericTruth(*expression, slots, truth)
                                                : scriv::runNumericStatement(*expression, slots);
                    shortWay = !done ? "declined" : !condition ? "done" : truth ? "true" : "false";
                } catch (const MyException& error) {
                    shortWay = "error " + TString::toUtf8(error.getMessage());
                }
                if (shortWay == "declined") {
                    // A decline must leave locals and globals untouched.
                    EXPECT_EQ(fast.variablesText(), before) << utf8(text) << " with " << values.name;
                    continue;
                }
                std::string expected;
                try {
                    TValue result;
                    expression->evaluate(general, result, condition);
                    TValue truth(result.target());
                    expected = !condition ? "done" : truth.ChangeType(TVAR_BOOL) && truth.getBool() ? "true" : "false";
                } catch (const MyException& error) {
                    expected = "error " + TString::toUtf8(error.getMessage());
                }
                // The short way and the general way must agree on the result and on every
                // variable.
                EXPECT_EQ(shortWay + fast.variablesText(), expected + general.variablesText())
                    << utf8(text) << " with " << values.name << (condition ? " as condition" : " as statement");
            }
        }
    }
}

// The usual reads take the numeric way, also when a local is assigned at
// the root after them; a lone element or global does not (its value is a
// reference to it), nor an expression that assigns elsewhere, steps or
// calls besides reading an element.
TEST(NumericPathTest, ElementsAndGlobalsTakeTheNumericWayOnlyWhenNothingChangesBeforeTheReads)
{
    const scriv::NameResolver resolver = [](std::u16string_view name) { return SlotRuntime::slotOf(name); };
    // Reads that must take the numeric way: nested elements, computed indexes, a global, and a
    // local assigned at the root.
    for (const char16_t* text : {u"items[a][b] < c", u"items[(a + b) / 2][0] + g", u"g * 2", u"items[g][h - 1] > 0",
                                 u"a = items[b][0] + 1", u"c = (c + items[a][b]) % 7"}) {
        const auto expression = scriv::CompiledExpression::compile(text, true, &resolver);
        ASSERT_TRUE(expression->takesNumericWay()) << utf8(text);
        PlaceRuntime runtime(false);
        // a = 1, b = 0, c = 9; items holds [[3], [4, 5]].
        runtime.slots[0] = int32_t(1), runtime.slots[1] = int32_t(0), runtime.slots[2] = int32_t(9);
        runtime.globalList.add(u"g").value = int32_t(1);
        runtime.globalList.add(u"h").value = int32_t(1);
        runtime.globalList.add(u"items").value = sequence({sequence({int32_t(3)}), sequence({int32_t(4), int32_t(5)})});
        TValue result;
        EXPECT_TRUE(scriv::evaluateNumeric(*expression, runtime, result, true)) << utf8(text);
    }
    // A lone element or global, assignments elsewhere, steps, calls and element writes must not
    // take it.
    for (const char16_t* text : {u"items[a]", u"g", u"a = b = items[b] + 1", u"g = items[b] + 1", u"a = items[b]",
                                 u"a = items[b] + b++", u"a = items[b++] + 1", u"a = (b = 1) + items[a]",
                                 u"items[a] + b++", u"items[a] = 1",
                                 u"items[a]++ + 1", u"items[f(a)] + 1", u"items[a] + f(b)", u"items[a = 1] + 1",
                                 u"items[b++] + 1"}) {
        const auto expression = scriv::CompiledExpression::compile(text, true, &resolver);
        EXPECT_FALSE(expression->takesNumericWay()) << utf8(text);
    }
}

} // namespace

namespace {

// The outcome of the general way's walk, which a caller that holds on to
// the result always takes; an assignment whose value nobody reads leaves
// the result null.
std::string walkedOutcome(PlaceRuntime& runtime, const scriv::CompiledExpression& expression, bool resultNeeded)
{
    std::string text;
    try {
        TValue result;
        // keep lives until the result has been described, as it is passed to evaluateHolding.
        scriv::ArrayPins keep;
        expression.evaluateHolding(runtime, result, &keep);
        // An assignment's result counts as null when nobody reads it.
        const bool discarded = !resultNeeded && expression.rootType() == scriv::ExpNodeType::Assign;
        text = discarded ? "null" : describe(result);
    } catch (const MyException& error) {
        text = "error " + TString::toUtf8(error.getMessage());
    }
    return text + runtime.variablesText();
}

// A lone element or global, and "target = source" with such a source (or a
// local or a literal): found where they lie, they must give what the
// general way's walk gives -- the same value or reference, the same
// element created or error raised, the same variables afterwards --
// including an array assigned into an element of itself or out of its own
// element, and arrays copied by value (a later change shows through one
// side only).
TEST(NumericPathTest, ElementsAndGlobalsReadInPlaceAgreeWithTheGeneralWay)
{
    // Lone reads, assignments between elements, globals and locals, an array assigned into its own
    // element or from one, indexes out of range, and a division by zero in an index.
    const char16_t* const expressions[] = {
        u"items[a]",           u"items[a][b]",         u"g",                   u"items[(a + b) / 2]",
        u"c = items[a]",       u"items[a] = items[b]", u"items[b] = c",        u"items[a][b] = g",
        u"g = items[a][b]",    u"items[a] = items[a]", u"items[a] = items",    u"items[0] = items[0][1]",
        u"items[a][b] = items[a]", u"c = g",           u"items[a] = 5",        u"items[a] = \"t\"",
        u"items[a + 9] = items[b]", u"items[b] = items[a + 9]", u"h = items[1.6]", u"items[g] = items[h]",
        u"a[c] = a[b]",        u"c = a[b][c]",         u"items[a] = items[-1]", u"items[b / 0] = 1",
    };
    const scriv::NameResolver resolver = [](std::u16string_view name) { return SlotRuntime::slotOf(name); };
    const std::vector<PlaceValues> cases = placeCases();
    for (const char16_t* text : expressions) {
        const auto expression = scriv::CompiledExpression::compile(text, true, &resolver);
        for (const PlaceValues& values : cases) {
            for (bool resultNeeded : {true, false}) {
                PlaceRuntime fast(false);
                PlaceRuntime general(true);
                values.placeIn(fast);
                values.placeIn(general);
                // The fast runtime's outcome against the general walk's.
                EXPECT_EQ(placeOutcome(fast, *expression, resultNeeded),
                          walkedOutcome(general, *expression, resultNeeded))
                    << utf8(text) << " with " << values.name;
                // Copies stay apart: a change through one side afterwards
                // shows through that side only.
                const auto change = scriv::CompiledExpression::compile(u"items[a][b] = 99", true, &resolver);
                // The change runs with the result not wanted; both ways must then show the same
                // variables.
                EXPECT_EQ(placeOutcome(fast, *change, false), walkedOutcome(general, *change, false))
                    << utf8(text) << " then a change, with " << values.name;
            }
        }
    }
}

} // namespace
