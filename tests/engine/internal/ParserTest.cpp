// Statement parsers: what compiles, and the exact message and line of
// what does not.

#include "ProgramFixture.h"

#include "program/Blocks.h"

#include <scrivcore/CMyJsonParse.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using testprogram::compile;

// One row of a table: a source compiled alone, the line its error must be reported at, and the
// message part of that error.
struct Case {
    const char* source;
    int line;            // 0: compiles
    const char* message; // the error's message part
};

std::string expected(const Case& c)
{
    if (c.line == 0)
        return "";
    // The prefix must match the compiler's text byte for byte, single spaces and colons included,
    // because the comparison is exact.
    return "/p/main.t 行号:" + std::to_string(c.line) + " 错误信息:" + c.message;
}

// Checks each row in [begin, end). EXPECT_EQ keeps going after a mismatch, so one run lists every
// failing row, and the streamed source shows which row failed.
void expectTable(const Case* begin, const Case* end)
{
    for (const Case* c = begin; c != end; ++c)
        EXPECT_EQ(compile(c->source)->error, expected(*c)) << c->source;
}

TEST(ParserTest, GlobalLevel)
{
    const Case cases[] = {
        {"var a = 1, b = \"x\", c\nvar d = array(1, \"k\" = 2)\n", 0, ""},
        {"a = 1\n", 1, "全局区域只能出现全局变量定义或者函数定义 无法解释的字符a = 1"},
        {"var a = 1\nend\n", 2, "全局区域只能出现全局变量定义或者函数定义 无法解释的字符"},
        {"\n\nend  x\n", 3, "全局区域只能出现全局变量定义或者函数定义 无法解释的字符  x"},
        {"if (1)\n", 1, "全局区域只能出现全局变量定义或者函数定义 无法解释的字符 (1)"},
        {"var a = b\n", 1, "b 错误的全局变量初值,全局变量赋初值必须是常量"},
        {"var a = 1\nvar a = 2\n", 2, "a 是全局变量中已经使用此名称"},
        {"var a, b,\n", 1, "b 是全局变量中已经使用此名称"},
        {"var\n", 1, " 不正确的名称定义,名称定义要以字母,下划线或者中文开头"},
        {"var 1a\n", 1, "1a 全局变量定义,不正确的变量名"},
        {"var a = \"x\\q\"\n", 1, "错误的字符串常量,不正确的转义字符 \\q\""},
        {"var a = 1 2\n", 1, "1 2 错误的全局变量初值,全局变量赋初值必须是常量"},
        {"var a = array(5 = 4)\n", 0, ""},
        {"var if = 1\n", 1, "if 不能用关键字定义 函数名或者变量名"},
    };
    // std::begin and std::end on the array give the row range without a separate count.
    expectTable(std::begin(cases), std::end(cases));
}

TEST(ParserTest, FunctionHeadersAndBodies)
{
    // Registers print before the table, so that defining a function of that name is rejected as an
    // existing name. The clear calls at both ends keep the registration out of other tests.
    CMyJsonParse::clear();
    CMyJsonParse::AddDataToMap(u"print", u"(text)");
    // A global defined before a function of the same name clashes with it. The same global defined
    // after the function compiles, so the order of definitions matters.
    const Case cases[] = {
        {"function main()\nend\n", 0, ""},
        {"function add(a, &b, c = 5)\n  return a + b + c\nend\n", 0, ""},
        {"function main()\n", 2, "main 功能定义没有正确的结尾语句 end"},
        {"tllexport api(x)\n", 2, "api 导出功能定义没有正确的结尾语句 end"},
        {"function print()\nend\n", 1, "print 功能名已经存在"},
        {"function f()\nend\nfunction f()\nend\n", 3, "f 功能名已经存在"},
        {"var f = 1\nfunction f()\nend\n", 2, "f 是全局变量中已经使用此名称"},
        {"function f()\nend\nvar f = 1\n", 0, ""},
        {"function main\nend\n", 1, "main 函数定义没有发现函数定义列表的左括号 '('"},
        {"function main() x\nend\n", 1, "main 函数头定义出现多余的字符 x"},
        {"function f(a b)\nend\n", 1, "f 函数定义参数列表错误,参数之间应该用逗号隔开"},
        {"function f(a = b)\nend\n", 1, "错误的函数默认参数定义 b"},
        {"function f(a = 1, b)\nend\n", 1, "b 函数定义,参数的默认值错误,当一个参数有默认值了以后,后面的参数都要有默认值"},
        {"function f(a, a)\nend\n", 1, "(a, a) 函数定义中的参数列表中使用了相同的名称定义"},
        {"function main()\n  break\nend\n", 2, "功能定义中,不能识别的语法定义"},
        {"function main()\n  else\nend\n", 2, "功能定义中,不能识别的语法定义"},
        {"function main()\n  case 1\nend\n", 2, "功能定义中,不能识别的语法定义"},
        {"function main()\n  function g()\nend\n", 2, "功能定义中,不能识别的语法定义"},
        {"function main()\n  x = 1\nend\n", 2, "没有定义的变量名 x"},
        {"function main()\n  1 +\nend\n", 2, "错误的表达式语句"},
        {"function main()\n  return 1 +\nend\n", 2, "1 + 错误的返回语句表达式"},
    };
    expectTable(std::begin(cases), std::end(cases));
    CMyJsonParse::clear();
}

// A local may not reuse a parameter's name or an earlier local's name. A variable declared inside
// an if branch is not visible in the else branch. After the branch's end, the same name may be
// declared again.
TEST(ParserTest, LocalVariables)
{
    const Case cases[] = {
        {"var g = 1\nfunction main(p)\n  var a = 1, b = a + p, c\n  var d = g\nend\n", 0, ""},
        {"function main()\n  var a = 1\n  var a\nend\n", 3, "a 是变量中已经使用此名称"},
        {"function main()\n  var a, a\nend\n", 2, "a 是变量中已经使用此名称"},
        {"function main()\n  var b\n  var b, c\nend\n", 3, "b 变量中已经使用此名称"},
        {"function main()\n  var a,\nend\n", 2, "a 是变量中已经使用此名称"},
        {"function main(p)\n  var p\nend\n", 2, "p 是变量中已经使用此名称"},
        {"function main()\n  var a = q\nend\n", 2, "没有定义的变量名 q"},
        {"function main()\n  var a = 1 +\nend\n", 2, "1 + 错误的变量初值表达式"},
        {"function main()\n  var a = (\"x\nend\n", 2, "变量a 赋初值时遇到了意外的源文件结尾 (\"x"},
        {"function main()\n  var a b\nend\n", 2, "变量定义遇见不可识别的字符 b"},
        {"function main()\n  if (1)\n    var x = 1\n  else\n    x = 2\n  end\nend\n", 5, "没有定义的变量名 x"},
        {"function main()\n  if (1)\n    var x = 1\n  end\n  var x = 2\nend\n", 0, ""},
    };
    expectTable(std::begin(cases), std::end(cases));
}

// Two files compiled as one program. A global of b.t is visible in a.t's function, so no
// declaration is needed there.
TEST(ParserTest, GlobalsOfOtherFilesAreVisible)
{
    const auto compiled = compile({{"/p/a.t", "function main()\n  total = total + 1\nend\n"},
                                   {"/p/b.t", "var total = 0\n"}});
    EXPECT_EQ(compiled->error, "");
    // A local that reuses that global's name clashes, and the error names a.t and its own line.
    const auto clash = compile({{"/p/a.t", "function main()\n  var total = 1\nend\n"}, {"/p/b.t", "var total = 0\n"}});
    EXPECT_EQ(clash->error, "/p/a.t 行号:2 错误信息:total 是变量中已经使用此名称");
}

// The if and select conditions need parentheses, while elseif's condition does not. A case needs a
// constant. Break is rejected unless a loop encloses it, even inside a select.
TEST(ParserTest, IfElseAndSelect)
{
    const Case cases[] = {
        {"function main(a)\n  if (a > 1)\n    a = 1\n  elseif a > 0\n    a = 2\n  elseif (a < -5)\n  else\n    a = 3\n  end\nend\n",
         0, ""},
        {"function main(a)\n  if a > 1\n  end\nend\n", 2, "if 语句的条件表达式要用()括起来"},
        {"function main(a)\n  if (a) + (a)\n  end\nend\n", 2, "错误的if条件表达式"},
        {"function main(a)\n  if (a)\n    break\n  end\nend\n", 3, "break语句外层一定嵌套在循环语句中"},
        {"function main(a)\n  if (a)\n  else x\n  end\nend\n", 3, "else语句后面出现了多余的字符 x"},
        {"function main(a)\n  if (a)\n  else\n  elseif (a)\n  end\nend\n", 4, "else语句定义中,不能识别的语法定义"},
        {"function main(a)\n  if (a)\n", 3, "if语句定义没有正确的结尾语句 end"},
        {"function main(a)\n  if (a)\n  else\n", 4, "意外遇到源文件的结尾"},
        {"function main(a)\n  if (a)\n  elseif a +\n  end\nend\n", 3, "错误的elseif语句的条件表达式"},
        {"function main(a)\n  select (a)\n  case 1\n    a = 2\n  case \"x\"\n  default\n    a = 3\n  end\nend\n", 0, ""},
        {"function main(a)\n  select a\n  end\nend\n", 2, "select 语句的条件表达式要用()括起来"},
        {"function main(a)\n  select (a +)\n  end\nend\n", 2, "错误的select条件表达式"},
        {"function main(a)\n  select (a)\n  case a\n  end\nend\n", 3, "case语句后面要跟常量表达式"},
        {"function main(a)\n  select (a)\n  default x\n  end\nend\n", 3, "default语句后面有多余的字符"},
        {"function main(a)\n  select (a)\n  default\n  case 1\n  end\nend\n", 4, "select-default语句定义中,不能识别的语法定义"},
        {"function main(a)\n  select (a)\n  a = 1\n  end\nend\n", 3, "selec语句定义中,不能识别的语法定义"},
        {"function main(a)\n  select (a)\n  case 1\n    else\n  end\nend\n", 4, "select语句定义中,不能识别的语法定义"},
        {"function main(a)\n  select (a)\n", 3, "select语句定义没有正确的结尾语句 end"},
        {"function main(a)\n  select (a)\n  case 1\n    break\n  end\nend\n", 4, "break语句外层一定嵌套在循环语句中"},
    };
    expectTable(std::begin(cases), std::end(cases));
}

// A for loop may start by declaring its variable or by assigning an existing one. Foreach takes a
// value name, or a key = value pair, before the array. The loop's names must be new and must
// differ from each other.
TEST(ParserTest, Loops)
{
    const Case cases[] = {
        {"function main(n)\n  while (n > 0)\n    n = n - 1\n    if (n == 3)\n      continue\n    end\n    select (n)\n    case 1\n      break\n    end\n  end\nend\n",
         0, ""},
        {"function main()\n  for (var i = 0; i < 3; i++)\n    var x = i\n  end\nend\n", 0, ""},
        {"function main()\n  var i\n  for (i = 0; i < 3; i++)\n  end\nend\n", 0, ""},
        {"function main(a)\n  foreach (v : a)\n    v = v\n  end\n  foreach (k = v : a)\n    k = v\n  end\nend\n", 0, ""},
        {"function main()\n  while 1\n  end\nend\n", 2, "while语句的表达式要用()括起来"},
        {"function main()\n  while (1 +)\n  end\nend\n", 2, "while语句的条件表达式错误 1 +"},
        {"function main()\n  while (1)\n", 3, "while语句定义没有正确的结尾语句 end"},
        {"function main()\n  while (1)\n    else\n  end\nend\n", 3, "while语句定义中,不能识别的语法定义"},
        {"function main()\n  while (1)\n    break x\n  end\nend\n", 3, "break语句后面出现了多余的字符 x"},
        {"function main()\n  for i = 0\n  end\nend\n", 2, "for语句的表达式要用()括起来"},
        {"function main()\n  for (var i = 0)\n  end\nend\n", 2, "没有找到for语句的初始化表达式"},
        {"function main()\n  for (var i = 0; i < 1)\n  end\nend\n", 2, "没有找到for语句的判断表达式"},
        {"function main(i)\n  for (var i = 0; i < 1; i++)\n  end\nend\n", 2, "i 变量名定义已经存在"},
        {"function main()\n  for (var 1i = 0; 1; 1)\n  end\nend\n", 2, "1i = 0 变量定义,不正确的变量名"},
        {"function main()\n  for (var i = q; i < 1; i++)\n  end\nend\n", 2, "没有定义的变量名 q"},
        // What follows the loop variable's name must be "=" and its value.
        {"function main()\n  for (var i junk here = 3; 0; 1)\n  end\nend\n", 2, "变量定义遇见不可识别的字符 junk here = 3"},
        {"function main()\n  for (var f(a; 0; 1)\n  end\nend\n", 2, "变量定义遇见不可识别的字符 (a"},
        {"function main()\n  for (var i, j = 0; 0; 1)\n  end\nend\n", 2, "变量定义遇见不可识别的字符 , j = 0"},
        {"function main()\n  var i junk here = 3\nend\n", 2, "变量定义遇见不可识别的字符 junk here = 3"},
        {"function main()\n  for (var i; i < 1; i++)\n  end\nend\n", 0, ""},
        {"function main()\n  for (var i = 1 +; i < 1; i++)\n  end\nend\n", 2, "for语句的初始化条件中,变量的初始值错误 1 +"},
        // Initialisations and initial values are read once: the checks'
        // own messages come first, then the statement's.
        {"function main()\n  for (q = 1; 0; 1)\n  end\nend\n", 2, "没有定义的变量名 q"},
        {"function main()\n  for (1 +; 0; 1)\n  end\nend\n", 2, "for语句的初始化条件错误 1 +"},
        {"function main()\n  for (; 0; 1)\n  end\nend\n", 2, "for语句的初始化条件错误 "},
        {"function main()\n  for (var i = a[0; 0; 1)\n  end\nend\n", 2, "错误的表达式 a[0"},
        {"function main()\n  var a = q + 1\nend\n", 2, "没有定义的变量名 q"},
        {"function main()\n  var x = x + 1\nend\n", 2, "没有定义的变量名 x"},
        {"function main()\n  var a = 1, b = a * (2\nend\n", 2, "a * (2 错误的变量初值表达式"},
        {"function main()\n  for (var\ti = 0; 1; 1)\n  end\nend\n", 2, "var 不能用关键字定义 函数名或者变量名"},
        {"function main()\n  for (var i = 0; i <; i++)\n  end\nend\n", 2, "for语句的判断表达式错误 i <"},
        {"function main()\n  for (var i = 0; i < 1; i +)\n  end\nend\n", 2, "for语句的步进表达式错误  i +"},
        {"function main()\n  for (var i = 0; i < 1; i++)\n", 3, "for语句定义没有正确的结尾语句 end"},
        {"function main(a)\n  foreach v : a\n  end\nend\n", 2, "foreach语句的表达式要用()括起来"},
        {"function main(a)\n  foreach (v)\n  end\nend\n", 2, "没有找到foreach变量表达式的"},
        {"function main(a)\n  foreach (a : a)\n  end\nend\n", 2, "foreach表达式的value变量 a 已经定义"},
        {"function main(a)\n  foreach (a = v : a)\n  end\nend\n", 2, "foreach表达式的key变量 a 已经定义"},
        {"function main(a)\n  foreach (k = k : a)\n  end\nend\n", 2, "foreach表达式的key变量和value变量名同名 k"},
        {"function main(a)\n  foreach (v : q)\n  end\nend\n", 2, "没有定义的变量名 q"},
        {"function main(a)\n  foreach (v : a +)\n  end\nend\n", 2, "foreach语句的数组表达式错误  a +"},
        {"function main(a)\n  foreach (v : a)\n", 3, "foreach语句定义没有正确的结尾语句 end"},
    };
    expectTable(std::begin(cases), std::end(cases));
}

// Line numbers count every line break, including blank and comment lines. A source whose last line
// has no break behaves the same as one whose last line does.
TEST(ParserTest, LineNumbersAndLastLines)
{
    // A last line without a line break compiles exactly as with one.
    EXPECT_EQ(compile("function main()\nend")->error, "");
    EXPECT_EQ(compile("function main()\nend\n")->error, "");
    EXPECT_EQ(compile("function main()\n  var a = 1")->error, "/p/main.t 行号:3 错误信息:main 功能定义没有正确的结尾语句 end");
    EXPECT_EQ(compile("function main()\n  var a = 1\n")->error, "/p/main.t 行号:3 错误信息:main 功能定义没有正确的结尾语句 end");
    // Blank lines, comments and CR LF line ends are counted.
    EXPECT_EQ(compile("// head\r\n\r\nfunction main()\r\n  // note\r\n  q = 1\r\nend\r\n")->error,
              "/p/main.t 行号:5 错误信息:没有定义的变量名 q");
    EXPECT_EQ(compile("function main()\r  q = 1\rend\r")->error, "/p/main.t 行号:2 错误信息:没有定义的变量名 q");
    // An over-long line is reported at its own line.
    const std::string longLine = "var s = \"" + std::string(1100, 'x') + "\"\n";
    EXPECT_EQ(compile("var a = 1\n" + longLine)->error,
              "/p/main.t 行号:2 错误信息:单行源码过长,超过了最大长度 1024");
}

// 400 nested if statements must be reported with the nesting message rather than overflowing the
// stack.
TEST(ParserTest, DeepNestingIsAnOrdinaryError)
{
    std::string source = "function main(a)\n";
    for (int i = 0; i < 400; ++i)
        source += "if (a)\n";
    for (int i = 0; i < 400; ++i)
        source += "end\n";
    source += "end\n";
    const std::string error = compile(source)->error;
    // Only the message part is searched for, since the line the error is reported at is not fixed
    // by this test.
    EXPECT_NE(error.find("可能是因为语句嵌套过多造成,比如嵌套了多层if语句,请仔细检查源码"), std::string::npos) << error;

    // 100 nested while loops stay within the limit and compile with no error.
    std::string fine = "function main(a)\n";
    for (int i = 0; i < 100; ++i)
        fine += "while (a)\n";
    for (int i = 0; i < 100; ++i)
        fine += "end\n";
    fine += "end\n";
    EXPECT_EQ(compile(fine)->error, "");
}

// The Chinese keywords take the place of the English ones in each construct used here: var,
// function, for, if, elseif, else, continue, break, select, case, default, while, foreach, return
// and the exported function. The source also uses a by-reference parameter with a default value.
TEST(ParserTest, ChineseKeywordsCompileLikeEnglishOnes)
{
    const char* chinese =
        "变量 计数 = 0\n"
        "功能 主(甲, &乙 = 2)\n"
        "  变量 和 = 0\n"
        "  遍历 (变量 i = 0; i < 甲; i++)\n"
        "    如果 (i == 1)\n"
        "      继续\n"
        "    否则如果 i > 5\n"
        "      跳出\n"
        "    否则\n"
        "      和 = 和 + i\n"
        "    结束\n"
        "  结束\n"
        "  选择 (和)\n"
        "  条件 0\n"
        "    和 = -1\n"
        "  默认\n"
        "  结束\n"
        "  循环 (假)\n"
        "  结束\n"
        "  数组遍历 (k = v : 数组(1, 2))\n"
        "    计数 = 计数 + v\n"
        "  结束\n"
        "  返回 和\n"
        "结束\n"
        "导出功能 接口()\n"
        "结束\n";
    EXPECT_EQ(compile(chinese)->error, "");
}

// A successful compile leaves blocks that can be inspected. The function records its header line,
// its parameter text as written and each parameter's spec.
TEST(ParserTest, BlocksRecordTheirStatements)
{
    const auto compiled = compile("var g = 5\nfunction main(a, &b = 3)\n  var x = a\n  return x + b\nend\n");
    ASSERT_EQ(compiled->error, "");
    TRunManager& program = *compiled->program;
    EXPECT_TRUE(program.findVarInforByName(u"g"));
    const auto* main = static_cast<const CallableBlock*>(program.findFuncBlockByName(u"main"));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->line(), 2);
    EXPECT_EQ(main->parameters(), u"(a, &b = 3)");
    ASSERT_EQ(main->parameterSpecs().size(), 2u);
    // The spec for &b = 3 has byReference set and holds its default as the integer 3.
    EXPECT_TRUE(main->parameterSpecs()[1].byReference);
    EXPECT_EQ(main->parameterSpecs()[1].defaultValue.getInt(), 3);
    // The slots list the parameters in order, followed by the locals declared in the body.
    EXPECT_EQ(main->slotNames(), (std::vector<std::u16string>{u"a", u"b", u"x"}));
    // The body is a singly linked list of statements, reached through head and next, and each
    // statement keeps its own line and file.
    const BaseBlock* first = main->body().head();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->kind(), StatementKind::VariableDefinition);
    EXPECT_EQ(first->line(), 3);
    EXPECT_EQ(first->fileName(), u"/p/main.t");
    EXPECT_EQ(first->next()->kind(), StatementKind::Return);
    // The return statement keeps its expression text without the return keyword.
    EXPECT_EQ(static_cast<const MyReturnBlock*>(first->next())->text(), u"x + b");
}

} // namespace
