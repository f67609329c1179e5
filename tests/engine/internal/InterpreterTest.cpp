// Running compiled programs: calls, statements, scopes, errors.

#include "ProgramFixture.h"
#include "runtime/Variables.h"

#include <scrivcore/GlobalRunTime.h>
#include <scrivcore/MyDataList.h>
#include <scrivcore/StringHash.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using testprogram::compile;

std::string describe(const TValue& raw)
{
    const TValue& value = raw.target();
    switch (value.type()) {
    case TVAR_NULL:
        return "null";
    case TVAR_BOOL:
        return value.getBool() ? "true" : "false";
    case TVAR_STRING:
        return "\"" + TString::toUtf8(value.stringStorage()) + "\"";
    case TVAR_ARRAY:
        return TString::toUtf8(value.getArray()->toText());
    default: {
        TValue text(value);
        text.ChangeType(TVAR_STRING);
        return TString::toUtf8(text.stringStorage());
    }
    }
}

// Compiles the source, defines its globals and calls the function with
// integer arguments; the result's text, or the error's message.
std::string run(const std::string& source, const std::string& function, const std::vector<int32_t>& arguments = {})
{
    const auto compiled = compile(source);
    if (!compiled->error.empty())
        return "compile: " + compiled->error;
    try {
        compiled->program->initialGlobalVar();
        MyDataList list(true);
        for (int32_t argument : arguments) {
            auto* node = new MyDataNode;
            *node->getData() = argument;
            list.appendNode(node);
        }
        TValue result;
        if (!compiled->program->execute(TString::fromUtf8(function).c_str(), &list, &result))
            return "no function";
        return describe(result);
    } catch (const MyException& error) {
        return "error: " + TString::toUtf8(error.getMessage());
    }
}

TEST(InterpreterTest, ArithmeticRecursionAndLoops)
{
    EXPECT_EQ(run("function fib(n)\n  if (n < 2)\n    return n\n  end\n  return fib(n - 1) + fib(n - 2)\nend\n", "fib",
                  {20}),
              "6765");
    EXPECT_EQ(run("function sum(n)\n  var s = 0\n  for (var i = 1; i <= n; i++)\n    s = s + i\n  end\n  return s\nend\n",
                  "sum", {100}),
              "5050");
    EXPECT_EQ(run("function count(n)\n  var c = 0\n  while (n > 0)\n    n--\n    if (n % 2 == 0)\n      continue\n    end\n"
                  "    c++\n  end\n  return c\nend\n",
                  "count", {10}),
              "5");
    EXPECT_EQ(run("function text()\n  var s = \"\"\n  for (var i = 0; i < 3; i++)\n    s = s & i & \",\"\n  end\n"
                  "  return s\nend\n",
                  "text"),
              "\"0,1,2,\"");
}

// An operand refers to its variable, and the operator reads the variable
// when it applies: after the right side assigned it. Locals take the
// numeric way; globals, texts and elements the general one.
TEST(InterpreterTest, OperatorsReadVariablesAfterTheRightSideAssigns)
{
    const std::string source = "var g = 1\n"
                               "function local()\n  var x = 1\n  var y = x * (x = 5)\n  return y\nend\n"
                               "function global()\n  var y = g * (g = 5)\n  return y\nend\n"
                               "function joined()\n  var x = 1\n  return x & (x = 5)\nend\n"
                               "function element()\n  var x = array(1)\n  return x[0] * (x[0] = 5)\nend\n"
                               "function accumulated()\n  var x = 1\n  x = x + (x = 5)\n  return x\nend\n"
                               "function condition()\n  var x = 1\n  if (x < (x = 5))\n    return 1\n  end\n  return 0\nend\n"
                               "function loop()\n  var x = 1\n  var n = 0\n  while (n < 3 && x == (x = 5))\n    n++\n    x = 0\n  end\n"
                               "  return n\nend\n";
    const struct {
        const char* function;
        const char* expected;
    } cases[] = {{"local", "25"},   {"global", "25"},      {"joined", "\"55\""}, {"element", "25"},
                 {"accumulated", "10"}, {"condition", "0"}, {"loop", "3"}};
    for (const auto& item : cases)
        EXPECT_EQ(run(source, item.function), item.expected) << item.function;
}

// Calls among numbers run first, in text order with the variables' steps;
// a by-value parameter is copied once every argument ran; the operators
// read the variables afterwards.
TEST(InterpreterTest, CallsInsideNumericExpressions)
{
    const std::string source =
        "function setTo(&x, v)\n  x = v\n  return 1\nend\n"
        "function twice(n)\n  return n * 2\nend\n"
        "function pair(a, b)\n  return a * 10 + b\nend\n"
        "function word()\n  return \"x\"\nend\n"
        "function afterCall()\n  var x = 2\n  return x * setTo(x, 5)\nend\n"
        "function beforeCall()\n  var x = 2\n  return setTo(x, 5) + x\nend\n"
        "function stepAfter()\n  var i = 1\n  return twice(i) + i++\nend\n"
        "function stepBefore()\n  var i = 1\n  return i++ + twice(i)\nend\n"
        "function copiedLate()\n  var x = 1\n  return pair(x, setTo(x, 3))\nend\n"
        "function nested()\n  return twice(twice(3) + 1) - twice(1)\nend\n"
        "function accumulated()\n  var n = 3\n  n = n + twice(n) * 2\n  return n\nend\n"
        "function condition()\n  var n = 0\n  while (twice(n) < 7)\n    n++\n  end\n  return n\nend\n"
        "function withDefault(a, b = 4)\n  return a * 10 + b\nend\n"
        "function missing()\n  return withDefault(1) + 1\nend\n"
        "function joined()\n  return twice(2) & \"!\"\nend\n"
        "function notANumber()\n  var n = 1\n  n = n + word() + 1\n  return n\nend\n"
        "function fib(n)\n  if (n < 2)\n    return n\n  end\n  return fib(n - 1) + fib(n - 2)\nend\n";
    const struct {
        const char* function;
        const char* expected;
    } cases[] = {{"afterCall", "5"},   {"beforeCall", "6"},  {"stepAfter", "4"},   {"stepBefore", "6"},
                 {"copiedLate", "31"}, {"nested", "12"},     {"accumulated", "15"}, {"condition", "4"},
                 {"missing", "15"},    {"joined", "\"4!\""},
                 {"notANumber", "error: 错误文件:/p/main.t,错误行号:60行,错误信息:不能将字符串 x 转换为整型"},
                 {"fib", "55"}};
    for (const auto& item : cases)
        EXPECT_EQ(run(source, item.function, {10}), item.expected) << item.function;
}

// Conditions and sums reading globals and elements of arrays (numbers filled
// by index, a keyed array with integer-looking text keys, a by-reference
// parameter, a missing element the general way creates, a text element).
// The figures were worked out apart from the engine.
TEST(InterpreterTest, ElementsAndGlobalsInNumberExpressions)
{
    const std::string source =
        "var items = array()\n"
        "var limit = 3\n"
        "var text = array(\"5\", \"x\")\n"
        "function missing()\n"
        "    var a = array(1, 2)\n"
        "    var n = 0\n"
        "    if (a[4] + 1 > 0)\n"
        "        n = 1\n"
        "    end\n"
        "    return n & \"/\" & a\n"
        "end\n"
        "function textElement()\n"
        "    var t = 0\n"
        "    if (text[0] * 2 > 9)\n"
        "        t = 1\n"
        "    end\n"
        "    return t\n"
        "end\n"
        "function byReference(&arr, i)\n"
        "    return arr[i][1] * 10 + arr[i + 1][0]\n"
        "end\n"
        "function main()\n"
        "    var seed = 7\n"
        "    for (var i = 0; i < 30; i++)\n"
        "        seed = (seed * 1103 + 12345) % 1009\n"
        "        items[i] = array(seed, i)\n"
        "    end\n"
        "    var count = 0\n"
        "    for (var i = 0; i < 30; i++)\n"
        "        if (items[i][0] > 500 && items[i][1] % limit == 0)\n"
        "            count++\n"
        "        end\n"
        "    end\n"
        "    var keyed = array()\n"
        "    keyed[\"2\"] = 20\n"
        "    keyed[\"0\"] = 5\n"
        "    var k = 0\n"
        "    while (keyed[k] < 10)\n"
        "        k = k + 2\n"
        "    end\n"
        "    var total = items[(3 + 8) / 2][0] + items[29][1] * limit\n"
        "    return count & \",\" & k & \",\" & total & \",\" & missing() & \",\" & textElement() & \",\" & byReference(items, 3)\n"
        "end\n";
    EXPECT_EQ(run(source, "main"), R"("7,2,985,1/array("0"=1,"1"=2,"4"=null),1,563")");
}

// Locals assigned from element reads at the root of an expression, sums
// into an int that wraps around, doubles and int division with
// remainders of negative numbers, in loops (answers from Python with
// 32-bit wrap-around and C's truncating division).
TEST(InterpreterTest, NumberStatementsOverElementsAndWrappingInts)
{
    const std::string source =
        "function main()\n"
        "    var a = array()\n"
        "    for (var i = 0; i < 1000; i++)\n"
        "        a[i] = i * 7 - 3000\n"
        "    end\n"
        "    var seed = 99\n"
        "    var total = 0\n"
        "    var s = 2147482500\n"
        "    var x = 0.5\n"
        "    var d = 0\n"
        "    for (var i = 0; i < 1000; i++)\n"
        "        seed = (seed * 1103 + 12345) % 10007\n"
        "        total = (total + a[seed % 1000]) % 1000003\n"
        "        s = s + (i * i) % 7\n"
        "        x = x * 1.25 - x / 4.0 + a[i % 10] / 1000.0\n"
        "        d = d - (a[i] / 7) % 5\n"
        "    end\n"
        "    return total & \",\" & s & \",\" & (x * 1000) % 1000000 & \",\" & d\n"
        "end\n";
    EXPECT_EQ(run(source, "main"), R"("496969,-2147482795,-968000,-284")");
}

// A call's arguments reach the parameters the same whichever way they
// take: lone locals and literals straight into a plain function's
// parameters as copies ("quiet"), an argument that is an expression by
// reference and copied once all ran ("busy", the marked argument written
// in parentheses), or a function with a parameter default ("specified").
TEST(InterpreterTest, ArgumentsReachParametersAlikeOnEveryWay)
{
    const struct {
        const char* name;
        const char* source; // {x}: the marked argument; $P: an added parameter
        const char* expected;
    } cases[] = {
        {"numbers copied", "function f(a, b$P)\n  a = a + 1\n  b = 9\n  return a * 10 + b\nend\n"
                           "function t()\n  var x = 1\n  var r = f({x}, x)\n  return r * 100 + x\nend\n",
         "2901"},
        {"text copied", "function f(a, b$P)\n  a = a & \"!\"\n  return a & b\nend\n"
                        "function t()\n  var s = \"s\"\n  var r = f({s}, s)\n  return r & s\nend\n",
         "\"s!ss\""},
        {"array copied", "function f(a$P)\n  a[0] = 5\n  return a[0]\nend\n"
                         "function t()\n  var x = array(1, 2)\n  var r = f({x})\n  return r * 10 + x[0]\nend\n",
         "51"},
        {"same array twice", "function f(a, b$P)\n  a[0] = 5\n  return a[0] * 10 + b[0]\nend\n"
                             "function t()\n  var x = array(1)\n  return f({x}, x) * 10 + x[0]\nend\n",
         "511"},
        {"reference passed on", "function f(a$P)\n  a = 7\n  return a\nend\n"
                                "function g(&v)\n  var r = f({v})\n  return r * 10 + v\nend\n"
                                "function t()\n  var x = 3\n  var r = g(x)\n  return r * 10 + x\nend\n",
         "733"},
        {"literals", "function f(a, b, c$P)\n  return a & b & c\nend\n"
                     "function t()\n  return f({2}, \"x\", 1.5 > 1)\nend\n",
         "\"2x1\""},
        {"recursion", "function sum(n, acc$P)\n  if (n == 0)\n    return acc\n  end\n  return sum(n - 1, acc + n)\nend\n"
                      "function t()\n  var n = 10\n  var zero = 0\n  return sum({n}, zero)\nend\n",
         "55"},
    };
    const struct {
        const char* way;
        const char* open;
        const char* close;
        const char* parameter;
    } ways[] = {{"quiet", "", "", ""}, {"busy", "(", ")", ""}, {"specified", "", "", ", zz = 0"}};
    for (const auto& item : cases) {
        for (const auto& way : ways) {
            std::string source = item.source;
            source.replace(source.find('{'), 1, way.open);
            source.replace(source.find('}'), 1, way.close);
            for (std::size_t at; (at = source.find("$P")) != std::string::npos;)
                source.replace(at, 2, way.parameter);
            EXPECT_EQ(run(source, "t"), item.expected) << item.name << " / " << way.way;
        }
    }
}

// A host may pass more arguments than a function has parameters (they
// are dropped, and leave nothing in the function's own variables) or fewer
// (the missing ones are null, or their default).
TEST(InterpreterTest, HostArgumentsBeyondOrShortOfTheParameters)
{
    const std::string source = "function f(a)\n  var y\n  var w = 4\n  return y == null && w == 4 && a == 1\nend\n"
                               "function g(a, b)\n  return b == null && a == 1\nend\n"
                               "function h(a, b = 3)\n  var y\n  return a * 10 + b + (y == null)\nend\n";
    EXPECT_EQ(run(source, "f", {1, 2, 3}), "true");
    EXPECT_EQ(run(source, "f", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), "true");
    EXPECT_EQ(run(source, "g", {1}), "true");
    EXPECT_EQ(run(source, "h", {1}), "14");
    EXPECT_EQ(run(source, "h", {1, 5, 7}), "16");
}

// "if (...) return ... end": the branch's lone return runs in the body
// that took the branch, placed at its own line; conditions and other
// branches behave as anywhere.
TEST(InterpreterTest, BranchesThatOnlyReturn)
{
    const std::string source = "function f(n)\n  if (n < 2)\n    return n * 10\n  elseif (n < 5)\n"     // 1-4
                               "    return n * 100\n  else\n    return -1\n  end\nend\n"               // 5-9
                               "function g(n)\n  if (n > 0)\n    return n / 0\n  end\n  return 0\nend\n" // 10-15
                               "function c(n)\n  if (n / 0 > 1)\n    return 1\n  end\nend\n"             // 16-20
                               "function h()\n  for (var i = 0; i < 10; i++)\n    if (i == 3)\n"          // 21-23
                               "      return i\n    end\n  end\n  return -1\nend\n"                      // 24-28
                               "function v(n)\n  if (n > 0)\n    return\n  end\n  return 5\nend\n"      // 29-34
                               "function w(n)\n  while (n > 0)\n    if (n == 2)\n      return n\n"        // 35-38
                               "    end\n    n--\n  end\n  return 0\nend\n";                               // 39-43
    const struct {
        const char* function;
        int32_t argument;
        const char* expected;
    } cases[] = {{"f", 1, "10"},
                 {"f", 3, "300"},
                 {"f", 7, "-1"},
                 {"g", 1, "error: 错误文件:/p/main.t,错误行号:12行,错误信息:除法运算中,除数不能为0"},
                 {"g", 0, "0"},
                 {"c", 1, "error: 错误文件:/p/main.t,错误行号:17行,错误信息:除法运算中,除数不能为0"},
                 {"h", 0, "3"},
                 {"v", 1, "null"},
                 {"v", 0, "5"},
                 {"w", 5, "2"},
                 {"w", 1, "0"}};
    for (const auto& item : cases)
        EXPECT_EQ(run(source, item.function, {item.argument}), item.expected) << item.function << item.argument;
}

// A function whose body is one return of a number computed from its
// parameters runs without a frame of its own; the same function with a
// statement after its return (never reached) runs the usual way. Both must
// give the same result or the same error, placed at the return's line.
TEST(InterpreterTest, LoneNumberReturnsAgreeWithTheUsualWay)
{
    const char* const bodies[] = {"a + b * 2 - c", "a / b",    "a % b",         "a * a - b * b", "-a + c",
                                  "a < b",         "a == b",   "(a = a + 1) * c", "a++ + b",       "a / b + c / 2",
                                  "a && b || c",   "a + b + c"};
    // Each value set as the caller's local variables p, q, r.
    const char* const valueSets[] = {"1, 2, 3",          "2147483647, 1, 0", "1.5, 2, 0.25",   "7, 0, 1",
                                     "-7, 2, -3",        "\"x\", 1, 2",       "\"3\", 4, 5",     "0.5, 0.0, 1",
                                     "null, 1, 2",       "array(), 1, 2",    "2, 3.5, 2147483647"};
    // The calls: every argument given as a local or a literal (the short
    // way), fewer or more than the parameters, an argument computed.
    const char* const calls[] = {"f(p, q, r)", "f(p, 2, r)", "f(9, q, 4.5)", "f(p, q)", "f(p, q, r, 4)", "f(p + 1, q, r)"};
    for (const char* body : bodies) {
        for (const char* values : valueSets) {
            for (const char* call : calls) {
                std::string caller = "function main()\n  var p\n  var q\n  var r\n";
                std::string assign = std::string(values);
                // p, q, r take the set's values one by one.
                std::vector<std::string> parts;
                std::size_t start = 0;
                int depth = 0;
                for (std::size_t i = 0; i <= assign.size(); ++i) {
                    if (i < assign.size() && assign[i] == '(')
                        ++depth;
                    if (i < assign.size() && assign[i] == ')')
                        --depth;
                    if (i == assign.size() || (assign[i] == ',' && depth == 0)) {
                        parts.push_back(assign.substr(start, i - start));
                        start = i + 1;
                    }
                }
                ASSERT_EQ(parts.size(), 3u);
                caller += "  p = " + parts[0] + "\n  q = " + parts[1] + "\n  r = " + parts[2] + "\n";
                caller += "  var s = " + std::string(call) + "\n  return s\nend\n";
                // f last, so that the line after its return moves no other line.
                const std::string shortWay = caller + "function f(a, b, c)\n  return " + std::string(body) + "\nend\n";
                const std::string usualWay =
                    caller + "function f(a, b, c)\n  return " + std::string(body) + "\n  var unused\nend\n";
                EXPECT_EQ(run(shortWay, "main"), run(usualWay, "main")) << body << " over " << values << " by " << call;
            }
        }
    }
}

// Known answers (by hand) on the short way, its errors placed at the
// return's line, and the depth limit it still keeps.
TEST(InterpreterTest, LoneNumberReturnsKeepResultsErrorsAndDepth)
{
    const std::string source = "function mix(a, b, c)\n  return a + b * 2 - c\nend\n"                  // 1-3
                               "function ratio(a, b)\n  return a / b\nend\n"                            // 4-6
                               "function loop(n)\n  var total = 0\n  for (var i = 0; i < n; i++)\n"    // 7-9
                               "    total = mix(total, i, 3) % 1000000007\n  end\n  return total\nend\n" // 10-13
                               "function down(n)\n  if (n > 0)\n    return down(n - 1)\n  end\n"         // 14-17
                               "  return mix(1, 2, 3)\nend\n"                                            // 18-19
                               "function byZero(n)\n  var x = 1\n  return ratio(n, 0)\nend\n";         // 20-23
    // sum over i < 10 of (2i - 3) = 90 - 30.
    EXPECT_EQ(run(source, "loop", {10}), "60");
    EXPECT_EQ(run(source + "function half()\n  return ratio(7.0, 2)\nend\n", "half"), "3.500000");
    EXPECT_EQ(run(source, "byZero", {1}),
              "error: 错误文件:/p/main.t,错误行号:5行,错误信息:除法运算中,除数不能为0");
    // The host's call of down(n) is level 0, down(0) level n, its mix
    // n + 1: the limit of 1000 levels holds for mix as for any function,
    // the failure placed at the call.
    EXPECT_EQ(run(source, "down", {998}), "2");
    EXPECT_EQ(run(source, "down", {999}), "error: 错误文件:/p/main.t,错误行号:18行,错误信息:函数调用层次过深");
}

// Functions made only of guarded returns of numbers run without frames,
// and so do the calls they make to functions of their kind; every
// function below ends with a line that is empty on that way and holds a
// variable nobody reaches on the usual way (which makes each take a frame,
// keeping every line where it was). Both must give the same result, or
// the same error at the same line.
TEST(InterpreterTest, GuardedNumberReturnsAgreeWithTheUsualWay)
{
    const struct {
        const char* name;
        const char* functions;
    } programs[] = {
        {"recursion", "function f(a, b)\n  if (a < 2)\n    return a + b\n  end\n  return f(a - 1, b) + f(a - 2, b)\n"},
        {"branches", "function f(a, b)\n  if (a <= 0)\n    return b\n  elseif (a == 1)\n    return f(a - 1, b) * 3\n"
                     "  elseif (a < 4)\n    return a * b\n  else\n    return f(a - 2, b + 1) - f(a - 3, b)\n  end\n"
                     "  return 0\n"},
        {"calls in conditions",
         "function f(a, b)\n  if (h(a) > h(b))\n    return h(a) / 2\n  end\n  if (h(b) == 0)\n    return b % a\n  end\n"
         "  return a - b\n$E\nend\nfunction h(x)\n  if (x < 0)\n    return -x\n  end\n  return x * 2\n"},
        {"a bool given back", "function f(a, b)\n  return g(a, b) + g(b, a) * 2\n$E\nend\n"
                              "function g(x, y)\n  if (x > 100)\n    return 1\n  end\n  return x < y\n"},
        {"callee of another kind", "function f(a, b)\n  if (a > 3)\n    return k(a, b) + f(a - 1, b)\n  end\n"
                                   "  return k(b, a)\n$E\nend\nfunction k(x, y)\n  var z = x * 10\n  return z + y\n"},
        {"fewer and more arguments", "function f(a, b)\n  if (a > 0)\n    return g(a) + m(a, b, 1, 2, 3)\n  end\n"
                                     "  return g(a, b, 7)\n$E\nend\nfunction g(x, y)\n  return x + y\n$E\nend\n"
                                     "function m(p, q, r, s, t)\n  return p * q + r - s + t\n"},
        {"by reference", "function f(a, b)\n  return r(a) + a\n$E\nend\nfunction r(&x)\n  x = x + 1\n  return x\n"},
        {"text given back", "function f(a, b)\n  if (a > 2)\n    return t(a) * b\n  end\n  return f(a + 1, b) & t(b)\n"
                            "$E\nend\nfunction t(x)\n  var y = \"7\"\n  if (x > 5)\n    y = \"x\"\n  end\n  return y\n"},
        {"bool arguments", "function f(a, b)\n  return g(a < b, b) + 1\n$E\nend\nfunction g(x, y)\n  return x + y\n"},
        {"divisions", "function f(a, b)\n  if (a / b > 2)\n    return g(a - 1, b) / b\n  end\n  return g(a, b - b) + 1\n"
                      "$E\nend\nfunction g(x, y)\n  if (x < 0)\n    return x\n  end\n  return x % y\n"},
        {"doubles and wrapping", "function f(a, b)\n  if (a > 1000)\n    return a * 2 + f(1, b)\n  end\n"
                                 "  return a * 0.5 + b * 2147483647\n"},
        {"literals and lone values", "function f(a, b)\n  if (a == 3)\n    return 7\n  elseif (b == 3)\n"
                                     "    return 2.5\n  end\n  return g(a, 4.5) + g(2, b)\n$E\nend\n"
                                     "function g(x, y)\n  return y\n"},
    };
    const char* const valueSets[] = {"10, 3",   "7, -2",  "6, 2.5",       "5.5, 1",     "2147483647, 1", "-2147483648, 5",
                                     "0, 0",    "1, 0",   "\"4\", 1",     "null, 2",    "array(), 1",    "3, \"x\"",
                                     "4, 0.0",  "2, 3",   "2500, 2"};
    const char* const calls[] = {"f(p, q)", "f(5, q)", "f(p, q) + f(q, p)"};
    for (const auto& program : programs) {
        for (const char* values : valueSets) {
            const std::string set(values);
            const std::size_t comma = set.find(", ");
            for (const char* call : calls) {
                const std::string source = "function main()\n  var p = " + set.substr(0, comma) + "\n  var q = " +
                                           set.substr(comma + 2) + "\n  return " + call + "\nend\n" +
                                           program.functions + "$E\nend\n";
                std::string shortWay = source;
                std::string usualWay = source;
                for (std::size_t at; (at = shortWay.find("$E")) != std::string::npos;)
                    shortWay.replace(at, 2, "");
                for (std::size_t at; (at = usualWay.find("$E")) != std::string::npos;)
                    usualWay.replace(at, 2, "  var unused");
                EXPECT_EQ(run(shortWay, "main"), run(usualWay, "main"))
                    << program.name << " over " << values << " by " << call;
            }
        }
    }
}

// Known answers (by hand and from Python) on the way without frames: the
// depth limit where the usual way keeps it, an error deep down placed at
// its own line, and a stop request ending a long recursion.
TEST(InterpreterTest, GuardedNumberReturnsKeepResultsErrorsAndDepth)
{
    const std::string source = "function fib(n)\n  if (n < 2)\n    return n\n  end\n"                   // 1-4
                               "  return fib(n - 1) + fib(n - 2)\nend\n"                                 // 5-6
                               "function down(n)\n  if (n > 0)\n    return down(n - 1)\n  end\n"         // 7-10
                               "  return 10 / n\nend\n"                                                  // 11-12
                               "function start(n)\n  return down(n)\nend\n";                             // 13-15
    EXPECT_EQ(run(source, "fib", {20}), "6765");
    EXPECT_EQ(run(source, "fib", {25}), "75025");
    // start is level 0, down(n) level 1, down(0) level n + 1.
    EXPECT_EQ(run(source, "start", {50}), "error: 错误文件:/p/main.t,错误行号:11行,错误信息:除法运算中,除数不能为0");
    EXPECT_EQ(run(source, "start", {998}), "error: 错误文件:/p/main.t,错误行号:11行,错误信息:除法运算中,除数不能为0");
    EXPECT_EQ(run(source, "start", {999}), "error: 错误文件:/p/main.t,错误行号:9行,错误信息:函数调用层次过深");
}


// One, two and more calls in one numeric expression, each giving a number
// or not.
TEST(InterpreterTest, ManyCallsInOneNumericExpression)
{
    const std::string source = "function twice(n)\n  return n * 2\nend\n"                                // 1-3
                               "function word()\n  return \"x\"\nend\n"                                  // 4-6
                               "function one()\n  return twice(4) - 1\nend\n"                             // 7-9
                               "function five()\n  return twice(1) + twice(2) * twice(3) - twice(4) + twice(5)\nend\n" // 10-12
                               "function three()\n  var n = 1\n  n = twice(n) + twice(n) + twice(n++)\n  return n\nend\n" // 13-17
                               "function textLast()\n  return twice(1) + twice(2) + word()\nend\n";       // 18-20
    EXPECT_EQ(run(source, "one"), "7");
    EXPECT_EQ(run(source, "five"), "28");
    // n++ passes n itself, stepped: the parameter copies it as 2.
    EXPECT_EQ(run(source, "three"), "8");
    EXPECT_EQ(run(source, "textLast"), "error: 错误文件:/p/main.t,错误行号:19行,错误信息:不能将字符串 x 转换为整型");
}

TEST(InterpreterTest, SelectRunsOneBodyWithoutFallThrough)
{
    const std::string source = "function pick(v)\n  var r = \"none\"\n  select (v)\n  case 1\n    r = \"one\"\n"
                               "  case \"2\"\n    r = \"two\"\n  case 2\n    r = \"again\"\n  default\n    r = \"other\"\n"
                               "  end\n  return r\nend\n";
    EXPECT_EQ(run(source, "pick", {1}), "\"one\"");
    EXPECT_EQ(run(source, "pick", {2}), "\"two\""); // "2" equals 2
    EXPECT_EQ(run(source, "pick", {3}), "\"other\"");
    EXPECT_EQ(run("function f(v)\n  var r = 0\n  select (v)\n  case 5\n    r = 1\n  end\n  return r\nend\n", "f", {4}),
              "0");
}

TEST(InterpreterTest, BreakAndContinueInsideSelectAct_on_theLoop)
{
    const std::string source = "function f(n)\n  var seen = \"\"\n  var i = 0\n  while (i < n)\n    i++\n"
                               "    select (i)\n    case 2\n      continue\n    case 4\n      break\n    end\n"
                               "    seen = seen & i\n  end\n  return seen\nend\n";
    EXPECT_EQ(run(source, "f", {10}), "\"13\"");
}

TEST(InterpreterTest, ParametersDefaultsAndReferences)
{
    const std::string source =
        "function f(a, b = 7, c = \"z\")\n  return a & \"/\" & b & \"/\" & c\nend\n"
        "function g(a, b)\n  return b == null\nend\n"
        "function setRef(&x, y)\n  x = 10\n  y = 20\nend\n"
        "function caller()\n  var p = 1, q = 2\n  setRef(p, q)\n  setRef(5, q)\n  return p * 100 + q\nend\n"
        "function grow(arr)\n  arr[\"new\"] = 1\n  return arr\nend\n"
        "function keepsCopy()\n  var a = array(1)\n  grow(a)\n  return a\nend\n"
        "function short()\n  return f(1)\nend\n";
    EXPECT_EQ(run(source, "caller"), "1002");
    EXPECT_EQ(run(source, "keepsCopy"), "array(\"0\"=1)");
    EXPECT_EQ(run(source, "f", {1, 2, 3, 4}), "\"1/2/3\""); // a host may pass more; they are ignored
    EXPECT_EQ(run(source, "short"), "\"1/7/z\"");
    EXPECT_EQ(run(source, "g", {1}), "true"); // from a host: a missing argument without default is null
}

TEST(InterpreterTest, ElementReferencesSurviveGrowth)
{
    // The callee adds many entries to the array whose element it holds by
    // reference; the reference stays valid while the table grows.
    const std::string source = "var a = array(\"k\" = 1)\n"
                               "function fill(&slot)\n  for (var i = 0; i < 500; i++)\n    a[i] = i\n  end\n"
                               "  slot = 99\nend\n"
                               "function main()\n  fill(a[\"k\"])\n  return a[\"k\"] + a[499]\nend\n";
    EXPECT_EQ(run(source, "main"), "598");
}

// Script code that drops an array while an earlier operand, a by-reference
// argument or a foreach still points into it: the pointer stays good and
// the outcome is what the text order says.
TEST(InterpreterTest, ReferencesIntoArraysOutliveTheArraysOwner)
{
    const std::string source =
        "var g = array(\"k\" = \"hello\")\n"
        "var h = array(array(1, 2))\n"
        "function dropG()\n  g = 0\n  return 1\nend\n"
        "function dropH()\n  h = 5\n  return 0\nend\n"
        "function refill()\n  g = array(\"k\" = \"other\")\n  return 2\nend\n"
        "function both(&a, &b)\n  a = 0\n  b = 1\n  return b\nend\n"
        "function operandThenCall()\n  return g[\"k\"] & dropG()\nend\n"
        "function operandThenRefill()\n  return g[\"k\"] & refill()\nend\n"
        "function assignAfterCall()\n  h[0][1] = dropH()\n  return h\nend\n"
        "function byReference()\n  var arr = array(1, 2)\n  var r = both(arr, arr[0])\n  return r & \"/\" & arr\nend\n"
        "function foreachSource()\n  var a = array(array(1, 2, 3))\n  var n = 0\n"
        "  foreach (v : a[0])\n    n = n + v\n    a = 0\n  end\n  return n\nend\n"
        "function indexDropsArray()\n  return h[dropH()]\nend\n"
        "function nestedIndexDropsParent()\n  return h[0][dropH()]\nend\n";
    EXPECT_EQ(run(source, "operandThenCall"), "\"hello1\"");
    EXPECT_EQ(run(source, "operandThenRefill"), "\"hello2\"");
    EXPECT_EQ(run(source, "assignAfterCall"), "5");
    EXPECT_EQ(run(source, "byReference"), "\"1/0\"");
    EXPECT_EQ(run(source, "foreachSource"), "6");
    // The indexes run before the walk, which then finds no array.
    EXPECT_NE(run(source, "indexDropsArray").find("变量h不是数组类型的变量"), std::string::npos);
    EXPECT_NE(run(source, "nestedIndexDropsParent").find("变量h不是数组类型的变量"), std::string::npos);
}

// "return name" gives a copy of what the name holds, wherever it lives.
TEST(InterpreterTest, ReturningAVariableGivesItsValue)
{
    const std::string source =
        "var g = array(1, 2)\n"
        "function global()\n  return g\nend\n"
        "function changeCopy()\n  var c = global()\n  c[0] = 9\n  return g[0] & \"/\" & c[0]\nend\n"
        "function through(&a)\n  return a\nend\n"
        "function byReference()\n  var x = 5\n  var y = through(x)\n  y = 6\n  return x\nend\n";
    EXPECT_EQ(run(source, "global"), "array(\"0\"=1,\"1\"=2)");
    EXPECT_EQ(run(source, "changeCopy"), "\"1/9\"");
    EXPECT_EQ(run(source, "byReference"), "5");
}

// A copy of an array behaves as an array of its own, however it was made
// (an argument, a return, an element, a foreach variable) and on whichever
// side the writing happens, at any depth.
// Small arrays keep their first values inside themselves: swapped between
// places, copied and then written, walked by foreach, grown past that room,
// nested into themselves, and replaced while a by-reference parameter
// still points into one of them, each keeps what the language says it
// holds. The answer is worked out by hand.
TEST(InterpreterTest, SmallArraysKeepTheirValuesThroughSwapsReferencesAndReplacement)
{
    const std::string source = "var items = array()\n"
                               "function replace(&v, w)\n  items = w\n  v = \"written\"\n  return v\nend\n"
                               "function main()\n"
                               "  for (var i = 0; i < 12; i++)\n    items[i] = array(i * 3 % 7, \"r\" & i)\n  end\n"
                               "  var kept = items[2]\n"
                               "  var t = items[1]\n  items[1] = items[5]\n  items[5] = t\n  t[0] = -1\n"
                               "  foreach (r : items)\n    r[1] = 0\n  end\n"
                               "  var first = items[0]\n"
                               "  var out = replace(items[0][1], array(array(9, 8, 7, 6, 5), kept))\n"
                               "  items[0][4] = \"grown\"\n"
                               "  items[1][0] = items[0][0] + items[1][0]\n"
                               "  first[2] = first\n"
                               "  return out & items[0][4] & items[1][0] & kept[1] & first[0] & t[0] & \"|\" & first\n"
                               "end\n";
    EXPECT_EQ(run(source, "main"),
              // The target's entry is made before its value is copied in.
              R"~("writtengrown15r20-1|array("0"=0,"1"="r0","2"=array("0"=0,"1"="r0","2"=null))")~");
}

TEST(InterpreterTest, ArrayCopiesNeverSeeEachOthersChanges)
{
    const std::string source =
        "var g = array(1, 2)\n"
        "var nested = array(array(1, 2))\n"
        "var kept = 0\n"
        "function change(p)\n  p[0] = 9\n  return p\nend\n"
        "function global()\n  return g\nend\n"
        "function argument()\n  var a = array(1, 2)\n  var r = change(a)\n  return a & \"|\" & r\nend\n"
        "function returned()\n  var c = global()\n  c[1] = 7\n  g[0] = 5\n  return g & \"|\" & c\nend\n"
        "function originalWritten()\n  var a = array(1)\n  var b = a\n  a[0] = 2\n  return a & \"|\" & b\nend\n"
        "function element()\n  var a = array(array(1, 2))\n  var b = array()\n  b[0] = a[0]\n  b[0][1] = 7\n"
        "  return a & \"|\" & b\nend\n"
        "function nestedThroughCopy()\n  var a = array(array(1))\n  var b = a\n  b[0][0] = 2\n  return a & \"|\" & b\nend\n"
        "function nestedThroughOriginal()\n  var a = array(array(1))\n  var b = a\n  a[0][0] = 2\n"
        "  return a & \"|\" & b\nend\n"
        "function innerTakenOut()\n  var a = array(array(1))\n  var inner = a[0]\n  inner[0] = 5\n  a[0][0] = 6\n"
        "  return a & \"|\" & inner\nend\n"
        "function foreachVariable()\n  var a = array(array(1), array(2))\n  foreach (v : a)\n    v[0] = 0\n  end\n"
        "  return a\nend\n"
        "function globalCopiedInCall()\n  var c = global()\n  var d = c\n  d[0] = 3\n  return g & \"|\" & c & \"|\" & d\nend\n"
        "function keepNested()\n  kept = nested\n  return 7\nend\n"
        "function copiedBeforeTheWrite()\n  nested[0][1] = keepNested()\n  return nested & \"|\" & kept\nend\n"
        "function intoItself()\n  var a = array(array(1, 2))\n  a[0][1] = a\n  return a\nend\n"
        "function put(&slot)\n  slot[0] = 5\nend\n"
        "function byReferenceElement()\n  var a = array(array(1))\n  var b = a\n  put(b[0])\n  return a & \"|\" & b\nend\n";
    const struct {
        const char* function;
        const char* expected;
    } cases[] = {
        {"argument", R"~("array("0"=1,"1"=2)|array("0"=9,"1"=2)")~"},
        {"returned", R"~("array("0"=5,"1"=2)|array("0"=1,"1"=7)")~"},
        {"originalWritten", R"~("array("0"=2)|array("0"=1)")~"},
        {"element", R"~("array("0"=array("0"=1,"1"=2))|array("0"=array("0"=1,"1"=7))")~"},
        {"nestedThroughCopy", R"~("array("0"=array("0"=1))|array("0"=array("0"=2))")~"},
        {"nestedThroughOriginal", R"~("array("0"=array("0"=2))|array("0"=array("0"=1))")~"},
        {"innerTakenOut", R"~("array("0"=array("0"=6))|array("0"=5)")~"},
        {"foreachVariable", R"~(array("0"=array("0"=1),"1"=array("0"=2)))~"},
        {"globalCopiedInCall", R"~("array("0"=1,"1"=2)|array("0"=1,"1"=2)|array("0"=3,"1"=2)")~"},
        // The call copies the array whose element is being assigned: the
        // copy is taken before the write.
        {"copiedBeforeTheWrite", R"~("array("0"=array("0"=1,"1"=7))|array("0"=array("0"=1,"1"=2))")~"},
        // The right side is the array as it was before the write.
        {"intoItself", R"~(array("0"=array("0"=1,"1"=array("0"=array("0"=1,"1"=2)))))~"},
        {"byReferenceElement", R"~("array("0"=array("0"=1))|array("0"=array("0"=5))")~"},
    };
    for (const auto& item : cases)
        EXPECT_EQ(run(source, item.function), item.expected) << item.function;
}

// A foreach reads its array again every round: changes made to it in the
// body are seen, copies taken in the body keep what they saw, and a
// foreach over a copy is not disturbed by changes to the original.
TEST(InterpreterTest, ForeachOverAnArrayChangedWhileCopied)
{
    const std::string source =
        "function original()\n  var a = array(1, 2, 3)\n  var s = \"\"\n  var b = 0\n  foreach (v : a)\n"
        "    s = s & v\n    if (v == 1)\n      b = a\n      a[2] = 30\n    end\n  end\n  return s & \"|\" & b\nend\n"
        "function copy()\n  var a = array(1, 2, 3)\n  var b = a\n  var s = \"\"\n  foreach (v : b)\n"
        "    s = s & v\n    a[1] = 20\n  end\n  return s & \"|\" & a\nend\n"
        "function element()\n  var a = array(array(1, 2, 3))\n  var s = \"\"\n  var b = 0\n  foreach (v : a[0])\n"
        "    s = s & v\n    if (v == 1)\n      b = a\n      a[0][1] = 20\n    end\n  end\n  return s & \"|\" & b\nend\n";
    EXPECT_EQ(run(source, "original"), R"~("1230|array("0"=1,"1"=2,"2"=3)")~");
    EXPECT_EQ(run(source, "copy"), R"~("123|array("0"=1,"1"=20,"2"=3)")~");
    EXPECT_EQ(run(source, "element"), R"~("1203|array("0"=array("0"=1,"1"=2,"2"=3))")~");
}

// A value held by reference (an element passed to a by-reference
// parameter) while its array is copied: what is written through the
// reference lands in the original only.
TEST(InterpreterTest, ArraysHeldByReferenceAreCopiedApart)
{
    const std::string source =
        "var a = array(1, 2)\n"
        "var n = array(array(1, 2))\n"
        "function copyAndWrite(&slot)\n  var c = a\n  slot = 99\n  return c\nend\n"
        "function flat()\n  var c = copyAndWrite(a[0])\n  return a & \"|\" & c\nend\n"
        "function copyOuterAndWrite(&slot)\n  var c = n\n  slot = 99\n  return c\nend\n"
        "function deep()\n  var c = copyOuterAndWrite(n[0][1])\n  return n & \"|\" & c\nend\n";
    EXPECT_EQ(run(source, "flat"), R"~("array("0"=99,"1"=2)|array("0"=1,"1"=2)")~");
    EXPECT_EQ(run(source, "deep"), R"~("array("0"=array("0"=1,"1"=99))|array("0"=array("0"=1,"1"=2))")~");
}

// Arrays are equal only when they are one array: a copy is another array
// even while it has not been changed.
TEST(InterpreterTest, AnArrayEqualsOnlyItself)
{
    const std::string source =
        "function same(&x, &y)\n  return x == y\nend\n"
        "function main()\n  var a = array(1)\n  var b = a\n  var c = array(a)\n"
        "  return (a == b) & (a == a) & (b != a) & same(a, a) & same(a, b) & (c[0] == a) & (c[0] == c[0])\nend\n";
    EXPECT_EQ(run(source, "main"), "\"0111001\"");
}

// The host may keep or change what it passed in and got back on a thread of
// its own: none of it shares an array with the program's values.
TEST(InterpreterTest, ValuesCrossingToTheHostShareNoArray)
{
    const auto compiled = compile("var g = array(array(1))\nfunction get()\n  return g\nend\n"
                                  "function keep(a)\n  g = a\n  return 0\nend\n");
    ASSERT_EQ(compiled->error, "");
    compiled->program->initialGlobalVar();
    const TValue& global = compiled->program->getGlobalVarList()->find(u"g")->value;

    TValue result;
    ASSERT_TRUE(compiled->program->execute(u"get", &result));
    EXPECT_EQ(describe(result), R"~(array("0"=array("0"=1)))~");
    EXPECT_NE(result.readArray(), global.readArray());
    EXPECT_NE(result.readArray()->valueAt(0)->readArray(), global.readArray()->valueAt(0)->readArray());

    MyDataList list(true);
    auto* node = new MyDataNode;
    node->getData()->setArray(std::make_unique<StringHash>());
    node->getData()->getArray()->AndIndexValue()->setArray(std::make_unique<StringHash>());
    list.appendNode(node);
    ASSERT_TRUE(compiled->program->execute(u"keep", &list, &result));
    EXPECT_NE(global.readArray(), node->getData()->readArray());
    EXPECT_NE(global.readArray()->valueAt(0)->readArray(), node->getData()->readArray()->valueAt(0)->readArray());
}

TEST(InterpreterTest, ForeachWalksInsertionOrder)
{
    const std::string source =
        "function keys()\n  var s = \"\"\n  var a = array(\"x\" = 1, \"y\" = 2)\n  a[\"z\"] = 3\n"
        "  foreach (k = v : a)\n    s = s & k & v\n  end\n  return s\nend\n"
        "function grows()\n  var a = array(1, 2)\n  var n = 0\n  foreach (v : a)\n    n++\n    if (n < 4)\n"
        "      a[n + 10] = n\n    end\n  end\n  return n\nend\n"
        "function indexKeys()\n  var r = \"\"\n  foreach (k = v : array[2](5, 6))\n    r = r & v & (k == null)\n  end\n"
        "  return r\nend\n"
        "function notArray()\n  var n = 0\n  foreach (v : 5)\n    n++\n  end\n  return n\nend\n";
    EXPECT_EQ(run(source, "keys"), "\"x1y2z3\"");
    EXPECT_EQ(run(source, "grows"), "5");
    EXPECT_EQ(run(source, "indexKeys"), "\"5161\"");
    EXPECT_EQ(run(source, "notArray"), "0");
}

TEST(InterpreterTest, ReturnLeavesNestedLoops)
{
    const std::string source = "function find(target)\n  for (var i = 0; i < 10; i++)\n    var j = 0\n"
                               "    while (j < 10)\n      if (i * 10 + j == target)\n        return i & \":\" & j\n"
                               "      end\n      j++\n    end\n  end\n  return\nend\n";
    EXPECT_EQ(run(source, "find", {37}), "\"3:7\"");
    EXPECT_EQ(run(source, "find", {500}), "null");
}

TEST(InterpreterTest, LoopBodyVariablesStartAfreshEachIteration)
{
    const std::string source = "function f()\n  var out = \"\"\n  for (var i = 0; i < 3; i++)\n    var x\n"
                               "    out = out & (x == null)\n    x = i\n  end\n  return out\nend\n";
    EXPECT_EQ(run(source, "f"), "\"111\"");
}

TEST(InterpreterTest, GlobalsAndTheirInitialValues)
{
    const std::string source = "var count = 2, name = \"n\", list = array(1, \"k\" = 2), nothing\n"
                               "function main()\n  count = count + 1\n  return name & count & list[\"k\"] & (nothing == null)\nend\n";
    EXPECT_EQ(run(source, "main"), "\"n321\"");
}

TEST(InterpreterTest, ErrorsNameTheInnermostStatement)
{
    const std::string source = "function inner(a)\n  var x = 1\n  return a[1]\nend\n"
                               "function outer()\n  var y = 0\n  y = inner(5)\nend\n"
                               "function loop()\n  var i = 0\n  while (i < 1)\n    i++\n    select (i)\n    case 1\n"
                               "      i = 1 / 0\n    end\n  end\nend\n";
    EXPECT_EQ(run(source, "outer"), "error: 错误文件:/p/main.t,错误行号:3行,错误信息:变量a不是数组类型的变量");
    // A select inside a loop puts its own place in front of the inner one.
    EXPECT_EQ(run(source, "loop"),
              "error: 错误文件:/p/main.t,错误行号:13行,错误信息:错误文件:/p/main.t,错误行号:15行,错误信息:除法运算中,除数不能为0");
}

// Loop bodies made only of expression statements run on a shorter way:
// values that change type, texts, calls and errors behave as anywhere.
TEST(InterpreterTest, LoopsOfPlainStatements)
{
    const std::string source = "function half(v)\n  return v / 2\nend\n"                                 // 1-3
                               "function mixed()\n  var s = 0\n  var t = \"\"\n"                          // 4-6
                               "  for (var i = 0; i < 4; i++)\n    s = s + i * 2 % 3\n    t = t & s\n"   // 7-9
                               "    s = half(s)\n  end\n  return t & \"|\" & s\nend\n"                    // 10-13
                               "function drift()\n  var x = 1\n  var k = 0\n  while (k < 3)\n"           // 14-17
                               "    x = x + 1\n    k++\n    x = x & \"\"\n  end\n  return x\nend\n"     // 18-23
                               "function failing()\n  var n = 0\n  for (var i = 3; i >= 0; i--)\n"       // 24-26
                               "    n = n + 12 % i\n  end\n  return n\nend\n";                            // 27-30
    EXPECT_EQ(run(source, "mixed"), "\"0221|0\"");
    EXPECT_EQ(run(source, "drift"), "\"4\"");
    EXPECT_EQ(run(source, "failing"), "error: 错误文件:/p/main.t,错误行号:27行,错误信息:除法运算中,除数不能为0");
}

TEST(InterpreterTest, RunawayRecursionEndsWithTheEngineError)
{
    const std::string source = "function down(n)\n  return down(n + 1)\nend\n";
    const std::string result = run(source, "down", {0});
    EXPECT_NE(result.find("函数调用层次过深"), std::string::npos) << result;
}

// Deep recursion whose calls keep texts and arrays in their variables and
// pass a variable of the first call down by reference, through a call
// with more variables than fit where the others are kept: every call
// finds its own variables as it left them, and the reference still
// reaches the first call's variable. Run twice, as the second run reuses
// the room the first gave back.
TEST(InterpreterTest, DeepCallsKeepTheirVariablesApart)
{
    std::string wide = "function wide(&t)\n";
    for (int i = 0; i < 2100; ++i)
        wide += "  var v" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    wide += "  t = t + v2099 - v2000\n  return v1 + v2\nend\n";
    const std::string source = wide +
                               "function deep(n, &total)\n"
                               "  var here = \"level\" & n\n"
                               "  var list = array(0)\n"
                               "  list[0] = n\n"
                               "  if (n == 0)\n"
                               "    return wide(total)\n"
                               "  end\n"
                               "  var below = deep(n - 1, total)\n"
                               "  if (here != (\"level\" & n))\n"
                               "    return -100000\n"
                               "  end\n"
                               "  if (list[0] != n)\n"
                               "    return -100000\n"
                               "  end\n"
                               "  total = total + n\n"
                               "  return below + 1\n"
                               "end\n"
                               "function main()\n"
                               "  var total = 0\n"
                               "  var reached = deep(900, total)\n"
                               "  return reached & \"/\" & total\n"
                               "end\n";
    // 3 from wide, then one for each of the 900 calls above it; the total
    // is 1 + 2 + ... + 900 plus the 99 wide adds.
    EXPECT_EQ(run(source, "main"), "\"903/405549\"");
    EXPECT_EQ(run(source, "main"), "\"903/405549\"");
}

// A call's variables are gone when it ends, also when it ends in an error
// deep down: the next calls start with none defined.
TEST(InterpreterTest, VariablesStartUndefinedAfterAnErrorDeepDown)
{
    const std::string source = "function down(n, text)\n"
                               "  var mine = text & n\n"
                               "  return down(n + 1, mine)\n"
                               "end\n"
                               "function fresh(a, b, c)\n"
                               "  return (a == null) & \"/\" & (b == null) & \"/\" & (c == null)\n"
                               "end\n";
    EXPECT_NE(run(source, "down", {0}).find("函数调用层次过深"), std::string::npos);
    EXPECT_EQ(run(source, "fresh", {1}), "\"0/1/1\"");
}

TEST(InterpreterTest, ExecuteByNameOnly)
{
    const auto compiled = compile("function f()\n  return 1\nend\ntllexport g()\n  return 2\nend\n");
    ASSERT_EQ(compiled->error, "");
    TValue result;
    EXPECT_TRUE(compiled->program->execute(u"f", &result));
    EXPECT_EQ(result.getInt(), 1);
    EXPECT_FALSE(compiled->program->execute(u"g", &result)); // exported functions are not callable this way
    EXPECT_FALSE(compiled->program->execute(u"f", static_cast<TValue*>(nullptr)));
    EXPECT_FALSE(compiled->program->execute(u"nope"));
    EXPECT_TRUE(compiled->program->execute(u"f"));
}

TEST(InterpreterTest, StopRequestEndsRunningScripts)
{
    const auto compiled = compile("var n = 0\nfunction spin()\n  while (true)\n    n++\n  end\nend\n");
    ASSERT_EQ(compiled->error, "");
    compiled->program->initialGlobalVar();
    std::atomic<bool> finished{false};
    std::thread runner([&] {
        compiled->program->execute(u"spin");
        finished = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(finished.load());
    GlobalRunTime::setStop(true);
    runner.join();
    GlobalRunTime::setStop(false);
    EXPECT_TRUE(finished.load());
}

// Loops whose condition compares a local with a local or a constant, whose
// body holds only expressions and variable definitions and whose step is
// "i++" or "i--" run their rounds a shorter way, as do foreach loops over
// such bodies; the same loops with a branch that never runs at the end of
// the body and their condition joined with "&& 1" run the usual way. Both must give the same result or
// the same error at the same line.
TEST(InterpreterTest, LoopRoundsAgreeWithTheUsualWay)
{
    // Each loop counts up or down from p to q; r takes part in the body.
    // Conditions and starting values are chosen so that every loop ends
    // (ints wrap around at the limits).
    const struct {
        const char* condition;
        const char* step;
        const char* p;
        const char* q;
    } loops[] = {
        {"i < q", "i++", "0", "5"},
        {"i < 5", "i++", "0", "0"},
        {"i <= q", "i++", "-2", "3"},
        {"i != q", "i++", "2147483645", "-2147483647"},
        {"i == q", "i++", "7", "7"},
        {"i > q", "i--", "3", "-3"},
        {"i >= -3", "i--", "3", "0"},
        {"i > q", "i--", "-2147483647", "2147483646"},
        {"i < q", "i++", "0.5", "4"},
        {"i < q", "i++", "0", "3.5"},
        {"i < q", "i++", "\"1\"", "4"},
        {"i < q", "i++", "1", "\"4\""},
        {"i < q", "i++", "null", "2"},
        {"i < q", "i++", "array()", "2"},
        {"q > i", "i++", "0", "4"},
        {"i < q", "i = i + 2", "0", "7"},
    };
    const char* const bodies[] = {
        "    s = s + i * r\n    n++\n",
        "    var t = i * r\n    s = s + t\n    n--\n",
        "    s = s + 10 / (q - i - 1)\n",
        "    r = r & \"\"\n    s = s + r\n",
        "    var t = s\n    var u = t + i\n    s = u % 1000\n    n = n + t\n",
    };
    const char* const rValues[] = {"3", "1.5", "\"2\"", "null", "2147483647"};
    for (const auto& loop : loops) {
        for (const char* body : bodies) {
            for (const char* r : rValues) {
                const std::string head = std::string("function main()\n  var p = ") + loop.p + "\n  var q = " + loop.q +
                                         "\n  var r = " + r + "\n  var s = 0\n  var n = r\n";
                const std::string tail = "  return s & \",\" & n & \",\" & r\nend\n";
                const std::string noBranch = "    if (0)\n      s = -1\n    end\n";
                const auto forLoop = [&](const std::string& condition, const std::string& step,
                                         const std::string& last) {
                    return head + "  for (var i = p; " + condition + "; " + step + ")\n" + body + last + "  end\n" + tail;
                };
                const auto whileLoop = [&](const std::string& condition, const std::string& last) {
                    return head + "  var i = p\n  while (" + condition + ")\n" + body + "    " + loop.step + "\n" +
                           last + "  end\n" + tail;
                };
                const auto foreachLoop = [&](const std::string& last) {
                    return head + "  var list = array(p, q, r, 2.5, \"x\")\n  foreach (v : list)\n    var i = v\n" +
                           body + last + "  end\n" + tail;
                };
                EXPECT_EQ(run(foreachLoop(""), "main"), run(foreachLoop(noBranch), "main"))
                    << "foreach from " << loop.p << " to " << loop.q << " r " << r << "\n" << body;
                const std::string condition = loop.condition;
                const std::string usualCondition = "(" + condition + ") && 1";
                // A step whose value is added to: it takes the usual way too.
                const std::string usualStep = "(" + std::string(loop.step) + ") + 0";
                EXPECT_EQ(run(forLoop(condition, loop.step, ""), "main"),
                          run(forLoop(usualCondition, usualStep, noBranch), "main"))
                    << "for " << condition << " from " << loop.p << " to " << loop.q << " r " << r << "\n" << body;
                EXPECT_EQ(run(whileLoop(condition, ""), "main"), run(whileLoop(usualCondition, noBranch), "main"))
                    << "while " << condition << " from " << loop.p << " to " << loop.q << " r " << r << "\n" << body;
            }
        }
    }
}

// A branch whose condition compares a local with a local or an int
// constant decides it in place when both hold ints; the same condition
// joined with "&& 1" takes the usual way. Both agree over every operator
// and ints at the limits, doubles, text, null, arrays and references.
TEST(InterpreterTest, BranchComparisonsOfLocalsAgreeWithTheUsualWay)
{
    const char* const operators[] = {"<", "<=", ">", ">=", "==", "!="};
    const char* const rights[] = {"q", "3", "-2147483648", "2147483647", "2.5"};
    const char* const values[] = {"3",   "-2147483648", "2147483647", "2.5", "3.0",    "\"3\"",
                                  "null", "array()",    "true",       "0",   "\"abc\""};
    for (const char* op : operators) {
        for (const char* right : rights) {
            for (const char* p : values) {
                for (const char* q : {"3", "2147483647", "3.0", "\"4\"", "null"}) {
                    const std::string condition = std::string("p ") + op + " " + right;
                    const auto program = [&](const std::string& tested) {
                        return std::string("function main()\n  var p = ") + p + "\n  var q = " + q +
                               "\n  return check(p, q) & \",\" & check(q, p)\nend\n"
                               "function check(p, &q)\n  if (" + tested + ")\n    return 1\n  end\n  return 0\nend\n";
                    };
                    EXPECT_EQ(run(program(condition), "main"), run(program("(" + condition + ") && 1"), "main"))
                        << condition << " with p " << p << ", q " << q;
                }
            }
        }
    }
}

// Known answers (worked by hand) of loops that take the shorter way: the
// rounds, a failure placed at its statement (also in a branch of
// expressions), ints wrapping at the limits.
TEST(InterpreterTest, LoopRoundsKeepResultsAndErrorPlaces)
{
    const std::string source = "function sum(n)\n  var s = 0\n  for (var i = 0; i < n; i++)\n" // 1-3
                               "    var t = i * 2\n    s = s + t\n  end\n  return s\nend\n"      // 4-8
                               "function fail(n)\n  var s = 0\n  var i = 0\n  while (i < n)\n" // 9-12
                               "    s = s + 6 / (3 - i)\n    i++\n  end\n  return s\nend\n"    // 13-17
                               "function wrap(n)\n  var c = 0\n"                                 // 18-19
                               "  for (var i = 2147483640; i != -2147483640; i++)\n    c++\n  end\n  return c\nend\n" // 20-24
                               "function defineFails(n)\n  var s = 0\n  for (var i = 0; i < n; i++)\n" // 25-27
                               "    s = s + 1\n    var t = 6 / (3 - i)\n    s = s + t\n  end\n  return s\nend\n" // 28-33
                               "function branchFails(n)\n  var s = 0\n  for (var i = 0; i < n; i++)\n" // 34-36
                               "    if (i >= 0)\n      s = s + 1\n      s = s + 6 / (3 - i)\n    end\n"  // 37-40
                               "  end\n  return s\nend\n";                                             // 41-43
    EXPECT_EQ(run(source, "sum", {10}), "90");
    EXPECT_EQ(run(source, "sum", {0}), "0");
    EXPECT_EQ(run(source, "fail", {3}), "11");
    EXPECT_EQ(run(source, "fail", {4}), "error: 错误文件:/p/main.t,错误行号:13行,错误信息:除法运算中,除数不能为0");
    EXPECT_EQ(run(source, "wrap", {0}), "16");
    // (1 + 6 / 3) + (1 + 6 / 2) + (1 + 6 / 1).
    EXPECT_EQ(run(source, "defineFails", {3}), "14");
    EXPECT_EQ(run(source, "defineFails", {4}),
              "error: 错误文件:/p/main.t,错误行号:29行,错误信息:除法运算中,除数不能为0");
    EXPECT_EQ(run(source, "branchFails", {3}), "14");
    EXPECT_EQ(run(source, "branchFails", {4}),
              "error: 错误文件:/p/main.t,错误行号:39行,错误信息:除法运算中,除数不能为0");
}

// Whether a function that never ends by itself returns once a stop is
// requested. A loop that ignores the request is left spinning, its program
// never freed, so that the rest of the suite still runs.
bool stopsOnRequest(const std::string& source)
{
    auto compiled = compile(source);
    EXPECT_EQ(compiled->error, "");
    compiled->program->initialGlobalVar();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    TRunManager* program = compiled->program.get();
    std::thread runner([program, finished] {
        program->execute(u"spin");
        *finished = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    GlobalRunTime::setStop(true);
    for (int waited = 0; waited < 500 && !*finished; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    GlobalRunTime::setStop(false);
    if (!*finished) {
        runner.detach();
        compiled.release();
        return false;
    }
    runner.join();
    return true;
}

TEST(InterpreterTest, StopRequestEndsARecursionWithoutFrames)
{
    EXPECT_TRUE(stopsOnRequest("function fib(n)\n  if (n < 2)\n    return n\n  end\n"
                               "  return fib(n - 1) + fib(n - 2)\nend\nfunction spin()\n  return fib(60)\nend\n"));
}

TEST(InterpreterTest, EveryLoopStopsOnRequestWhateverItsBody)
{
    const char* const loops[] = {
        "for (var i = 0; 1; i++)\n  end\n",
        "for (var i = 0; 1; 1)\n  end\n",
        "var i = 0\n  for (i = 0; 1; i++)\n  end\n",
        "while (1)\n  end\n",
        "var i = 0\n  while (1)\n    i++\n  end\n",
        "for (var i = 0; 1; i++)\n    if (i < 0)\n      break\n    end\n  end\n",
        "var a = array(1, 2, 3)\n  while (1)\n    foreach (v : a)\n    end\n  end\n",
        "var n = 5\n  for (var i = 0; i < n; i)\n    var t = i\n    n = n + 0\n  end\n",
        "var i = 0\n  while (i < 10)\n    var t = i\n  end\n",
        "var i = 0\n  while (1)\n    if (1)\n    end\n  end\n",
        "var i = 0\n  while (i < 10)\n    if (1)\n      i = i * 1\n    end\n  end\n",
    };
    for (const char* loop : loops)
        EXPECT_TRUE(stopsOnRequest(std::string("function spin()\n  ") + loop + "end\n")) << loop;
}

} // namespace
