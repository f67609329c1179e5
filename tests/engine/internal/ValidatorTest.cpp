// The compile-time checks of the validator: keywords, names, constants,
// constant array literals, parameter lists, visible variables and calls,
// over small block trees built by hand.

#include "compiler/MyInforScanner.h"
#include "compiler/ScopeChecks.h"
#include "compiler/TRunManagerList.h"
#include "program/Blocks.h"
#include "runtime/MyExpEvaluator.h"

#include <scrivcore/CMyJsonParse.h>
#include <scrivcore/MyException.h>
#include <scrivcore/MyValidator.h>
#include <scrivcore/StringHash.h>
#include <scrivcore/TRunManager.h>
#include <scrivcore/TString.h>
#include <scrivcore/TValue.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every comparison is made on UTF-8 std::string, so a failing EXPECT_EQ prints both sides as
// narrow text.
std::string utf8(std::u16string_view text)
{
    return TString::toUtf8(text);
}

// The message of the MyException the action raises, or a marker.
std::u16string messageOf(const std::function<void()>& action)
{
    // Only MyException is caught, so any other exception escapes and fails the test. A normal
    // return yields the marker text, which matches no expected message, so a call that throws
    // nothing fails the comparison.
    try {
        action();
    } catch (const MyException& error) {
        return error.getMessage();
    }
    return u"<no exception>";
}

// The lambda captures by reference so the expression can use the test's locals, and the void cast
// drops the bool most validators return. The expression runs only inside messageOf, while the
// expected text is evaluated outside it.
#define EXPECT_RAISES(expression, expected) \
    EXPECT_EQ(utf8(messageOf([&] { (void)(expression); })), utf8(expected))

// Builds the length boundaries the tests need: repeated(u"a", 63) is the longest accepted name and
// 64 copies the shortest refused one. Zero repetitions give an empty string.
std::u16string repeated(std::u16string_view unit, std::size_t times)
{
    std::u16string text;
    for (std::size_t i = 0; i < times; ++i)
        text += unit;
    return text;
}

// "(p0, p1, ..., pN-1)", each item made by `item`.
std::u16string listOf(std::size_t count, const std::function<std::u16string(std::size_t)>& item)
{
    // The separator goes only before items after the first. listOf(3, numbered with "p") gives
    // "(p0, p1, p2)", and a count of zero gives "()".
    std::u16string text = u"(";
    for (std::size_t i = 0; i < count; ++i) {
        if (i)
            text += u", ";
        text += item(i);
    }
    return text + u")";
}

// std::to_string yields ASCII digits, which are widened to UTF-16, so numbered(u"p", 12) is "p12".
std::u16string numbered(std::u16string_view prefix, std::size_t index)
{
    return std::u16string(prefix) + TString::fromUtf8(std::to_string(index));
}

// ---------------------------------------------------------------------------
// Keywords

TEST(ValidatorKeywordTest, AnswersTheIndexOfEitherSpellingAndNothingElse)
{
    // Each row pairs a text with the token index testKeyword should answer. The nullptr row checks
    // that a null pointer answers TOKEN_NONE rather than being read.
    const struct {
        const char16_t* word;
        TOKENS_INDEX index;
    } cases[] = {
        {u"if", TOKEN_IF},
        {u"结束", TOKEN_END},
        {u"true", TOKEN_TRUE},
        {u"真", TOKEN_TRUE},
        {u"function", TOKEN_FUNCTION},
        {u"导出功能", TOKEN_TLLEXPORT},
        {u"否则如果", TOKEN_ELSEIF},
        {u"数组遍历", TOKEN_FOREACH},
        {u"array", TOKEN_ARRAY},
        {u"数组", TOKEN_ARRAY},
        // Ordinary words: false and null are no keywords, nor is any other
        // case or spacing.
        {u"false", TOKEN_NONE},
        {u"假", TOKEN_NONE},
        {u"null", TOKEN_NONE},
        {u"空", TOKEN_NONE},
        {u"If", TOKEN_NONE},
        {u" if", TOKEN_NONE},
        {u"if ", TOKEN_NONE},
        {u"iff", TOKEN_NONE},
        {u"", TOKEN_NONE},
        {nullptr, TOKEN_NONE},
    };
    // Without the trace, failures from different rows would look alike. A null word is traced as
    // the text "null" instead of being passed to utf8.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word ? utf8(c.word) : "null");
        EXPECT_EQ(MyValidator::testKeyword(c.word), c.index);
    }
}

TEST(ValidatorKeywordTest, EveryEntryOfBothTablesFromFunctionToTrue)
{
    // Both tables are index-aligned: position i holds the English and the Chinese spelling of
    // token index i. The loop therefore pins the TOKENS_INDEX values 0 to 17 to this exact order.
    const char16_t* english[] = {u"function", u"tllexport", u"var",    u"if",      u"else",  u"elseif",
                                 u"return",   u"for",       u"foreach", u"while",  u"break", u"continue",
                                 u"select",   u"case",      u"default", u"end",    u"array", u"true"};
    const char16_t* chinese[] = {u"功能", u"导出功能", u"变量", u"如果", u"否则", u"否则如果",
                                 u"返回", u"遍历",     u"数组遍历", u"循环", u"跳出", u"继续",
                                 u"选择", u"条件",     u"默认", u"结束", u"数组", u"真"};
    // The bound 18 equals the length of both arrays, and each result is compared against the plain
    // loop index.
    for (int index = 0; index < 18; ++index) {
        EXPECT_EQ(MyValidator::testKeyword(english[index]), index);
        EXPECT_EQ(MyValidator::testKeyword(chinese[index]), index);
    }
}

// ---------------------------------------------------------------------------
// Names

const std::u16string kTooLongSuffix = u" 名称定义太长,超过 64 个字符";
// Each name message is the offending text followed by one of these suffixes. An empty name
// therefore yields the suffix alone.
const std::u16string kBadFirstSuffix = u" 不正确的名称定义,名称定义要以字母,下划线或者中文开头";
const std::u16string kBadLaterSuffix = u" 名称定义中只能出现中文,字母,下划或者数字";
const std::u16string kKeywordSuffix = u" 不能用关键字定义 函数名或者变量名";

// The 63-unit name is the longest that passes. false, null and 空 pass because testKeyword gives
// TOKEN_NONE for them.
TEST(ValidatorNameTest, AcceptsWellFormedNames)
{
    const std::u16string accepted[] = {
        repeated(u"a", 63), u"_x1", u"变量名2", u"false", u"null", u"空", u"x",
        // The first unit is looked for after leading blanks and TABs, but
        // the keyword test compares the whole text: " if" is no keyword.
        u" if", u"\tname", u"  a",
    };
    for (const std::u16string& name : accepted) {
        SCOPED_TRACE(utf8(name));
        // Both entry points must agree. The throwing form takes the string, and the NoException
        // form takes a null-terminated pointer and answers true.
        EXPECT_TRUE(MyValidator::validateName(name));
        EXPECT_TRUE(MyValidator::validateNameNoException(name.c_str()));
    }
}

TEST(ValidatorNameTest, RefusesWithTheMessageOfTheFirstRuleBroken)
{
    const std::u16string longName = repeated(u"a", 64);
    // 60 blanks plus four letters make 64 units. Leading blanks count toward the limit, so this is
    // refused as too long even though the visible name is four letters.
    const std::u16string blanksMakeItLong = repeated(u" ", 60) + u"abcd";
    const struct {
        std::u16string name;
        std::u16string message;
    } cases[] = {
        {longName, longName + kTooLongSuffix},
        {blanksMakeItLong, blanksMakeItLong + kTooLongSuffix},
        {u"1abc", u"1abc" + kBadFirstSuffix},
        {u"", kBadFirstSuffix},
        {u"   ", u"   " + kBadFirstSuffix},
        {u"a-b", u"a-b" + kBadLaterSuffix},
        {u"a ", u"a " + kBadLaterSuffix},
        {u"while", u"while" + kKeywordSuffix},
        {u"数组", u"数组" + kKeywordSuffix},
        {u"true", u"true" + kKeywordSuffix},
        // Length is tested before the characters.
        {repeated(u"-", 64), repeated(u"-", 64) + kTooLongSuffix},
    };
    // The rows cover the rule order: length first, then the first unit, then the later units, then
    // keywords. A text of only blanks has no first unit, and a trailing blank counts as a bad
    // later character.
    for (const auto& c : cases) {
        SCOPED_TRACE(utf8(c.name));
        EXPECT_RAISES(MyValidator::validateName(c.name), c.message);
        EXPECT_FALSE(MyValidator::validateNameNoException(c.name.c_str()));
    }
    // A null pointer gives false from the non-throwing form instead of an exception.
    EXPECT_FALSE(MyValidator::validateNameNoException(nullptr));
}

TEST(ValidatorNameTest, NamesOfAnyLengthAreRefusedWholeWithoutACopy)
{
    // The IDE hands over whatever was typed; the length test comes first
    // and the message quotes the whole name.
    const std::u16string huge = repeated(u"名", 5000);
    // 5000 copies of one BMP character make 5000 units. They are refused by length, and the
    // expected message holds all of them.
    EXPECT_FALSE(MyValidator::validateNameNoException(huge.c_str()));
    EXPECT_RAISES(MyValidator::validateName(huge), huge + kTooLongSuffix);
}

// ---------------------------------------------------------------------------
// Constants and constant array literals

TEST(ValidatorConstantTest, TypesOfConstantTexts)
{
    // The rows establish these rules. \t is a valid escape and \q is not. # needs hex digits. A
    // leading minus is allowed but a plus is not. 1e5 is a double. Surrounding blanks are ignored.
    // Text after a closing quote makes the value not a constant. 真 and false are bool, and 空 is
    // null.
    const struct {
        const char16_t* text;
        TVARTYPE type;
    } cases[] = {
        {u"\"a\\tb\"", TVAR_STRING}, {u"\"a\\qb\"", TVAR_NOT_CONSTANT}, {u"#1F", TVAR_INT},
        {u"#1G", TVAR_NOT_CONSTANT}, {u"#", TVAR_NOT_CONSTANT},         {u"-5", TVAR_INT},
        {u"1.5", TVAR_DOUBLE},       {u"1e5", TVAR_DOUBLE},             {u"+5", TVAR_NOT_CONSTANT},
        {u"12abc", TVAR_NOT_CONSTANT}, {u" 7 ", TVAR_INT},             {u"真", TVAR_BOOL},
        {u"false", TVAR_BOOL},       {u"空", TVAR_NULL},                {u"\"x\" y", TVAR_NOT_CONSTANT},
        {u"", TVAR_NOT_CONSTANT},    {nullptr, TVAR_NOT_CONSTANT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? utf8(c.text) : "null");
        EXPECT_EQ(MyValidator::validateConstant(c.text), c.type);
    }
}

TEST(ValidatorConstArrayTest, AcceptedLiterals)
{
    // Keys may be quoted strings or hex integers. Commas and parentheses inside quotes do not
    // split items, and a value may itself be a nested array literal.
    const char16_t* accepted[] = {
        u"array()",
        u"数组(1,2)",
        u"array(\"k\"=1, 2=数组(3))",
        u"array[]",
        u"array[3](1,2,3,4)", // the size is not compared with the count
        u"array[2]",
        u"  array ( )",
        u"\tarray[ 3 ] ( 1 , \"x\" )",
        u"array(#1F=2, \"a,b\"=\"c)d\", array(1))",
        u"array(1.5, -2, true, null, \"\\t\")",
        // Blanks before any key's "=" bind the key, as in the builders.
        u"array(5 = 4)",
        u"array(\"k\" = 1, #1F\t= 2)",
    };
    for (const char16_t* text : accepted) {
        SCOPED_TRACE(utf8(text));
        EXPECT_TRUE(MyValidator::validateConstArrayDef(text));
    }
}

TEST(ValidatorConstArrayTest, RefusedLiterals)
{
    // The rows establish these rules. Items may only be constants, so bare identifiers like x and
    // k are refused. A double or negative key is refused. Empty items and a trailing comma are
    // refused. A sized literal followed by a key is refused. Any text left after the literal makes
    // it invalid.
    const char16_t* refused[] = {
        u"array",       u"array(1.5=2)",   u"array(1,,2)",     u"array[x]",         u"",
        u"   ",         u"arr(1)",         u"array(1,)",       u"array[2](1,,2)",   u"array[2](\"k\"=1)",
        u"array(x)",    u"array(5 == 4)",  u"array(k=1)",      u"array(\"a\\q\")",  u"array(\"abc)",
        u"array(-1=5)", u"array(\"k\"=x)", u"array[3] extra",  u"array[3](1",       u"array 1",
    };
    for (const char16_t* text : refused) {
        SCOPED_TRACE(utf8(text));
        EXPECT_FALSE(MyValidator::validateConstArrayDef(text));
    }
}

TEST(ValidatorConstArrayTest, AgreesWithTheLiteralBuilderOnKeysWrittenWithBlanks)
{
    // What the check admits, the builder reads as a key (5 -> 4), not as a
    // value; what the check refuses, the builder refuses too.
    TValue value;
    // The check and TValue::constArrayDef are run on the same text so the two cannot drift apart.
    ASSERT_TRUE(MyValidator::validateConstArrayDef(u"array(5 = 4)"));
    ASSERT_TRUE(TValue::constArrayDef(u"array(5 = 4)", &value));
    ASSERT_EQ(value.type(), TVAR_ARRAY);
    // The integer key 5 is looked up through the text "5", and its bound value reads back as int
    // 4.
    const TValue* bound = value.getArray()->getHashedValue(u"5");
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->getInt(), 4);

    // A negative key is refused by both the check and the builder.
    EXPECT_FALSE(MyValidator::validateConstArrayDef(u"array(-1=5)"));
    EXPECT_FALSE(TValue::constArrayDef(u"array(-1=5)", &value));
}

TEST(ValidatorConstArrayTest, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
    // 100 levels of nesting pass. 20000 levels must give false by returning, not by crashing the
    // test on recursion depth.
    const std::u16string shallow = repeated(u"array(", 100) + repeated(u")", 100);
    EXPECT_TRUE(MyValidator::validateConstArrayDef(shallow));
    const std::u16string deep = repeated(u"array(", 20000) + repeated(u")", 20000);
    EXPECT_FALSE(MyValidator::validateConstArrayDef(deep));
}

// ---------------------------------------------------------------------------
// A small program to check against

std::u16string noParens(std::u16string_view text)
{
    // The argument text appears in this message trimmed of outer blanks, as the callers show: "
    // a, b " is quoted as "a, b".
    return u"错误的函数调用实参列表," + std::u16string(text) + u",没有找到左右两边的括号";
}

std::u16string tooMany(std::u16string_view arguments, std::u16string_view prototype)
{
    // The arguments and the prototype are quoted exactly as written, blanks and parentheses
    // included.
    return u"过多的函数调用实参:" + std::u16string(arguments) + u",请参考函数参数声明的原型:" +
           std::u16string(prototype);
}

std::u16string tooFew(std::u16string_view arguments, std::u16string_view prototype)
{
    // Same shape as tooMany with the too-few wording, so a row picks its expected message by
    // direction alone.
    return u"过少的函数调用实参:" + std::u16string(arguments) + u",请参考函数参数声明的原型:" +
           std::u16string(prototype);
}

// The native-function map and tllList are shared across tests. Clearing them in both SetUp and
// TearDown keeps entries from one test out of the next.
class ValidatorProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CMyJsonParse::clear();
        tllList().clear();
    }

    void TearDown() override
    {
        CMyJsonParse::clear();
        tllList().clear();
    }

    // Each block gets the next line number. program_ takes ownership through the unique_ptr, and
    // the raw pointer is kept only to hang further blocks under it.
    template <typename Block = MyFunctionBlock>
    Block* addFunction(const char16_t* name, std::u16string_view parameters)
    {
        auto block = std::make_unique<Block>(nextLine_++, &program_, file_, name, parameters);
        Block* raw = block.get();
        program_.AddBlockToList(std::move(block));
        return raw;
    }

    // The null parent puts the variable at program level, where the parameter check sees it as a
    // global.
    void addGlobal(std::u16string_view name)
    {
        program_.AddBlockToList(
            std::make_unique<MyVarBlock>(nextLine_++, &program_, file_, nullptr, name, u"", MyVarBlock::kNoInitialValue));
    }

    // A block hung into the parent's body (or a select's case chain).
    template <typename Block, typename... Args>
    Block* add(BaseBlock& parent, Args&&... args)
    {
        // The parent is given both to the constructor and to appendToBody, so the block knows its
        // scope and also stands in that scope's body.
        auto block = std::make_unique<Block>(nextLine_++, &program_, file_, &parent, std::forward<Args>(args)...);
        Block* raw = block.get();
        appendToBody(std::move(block), parent);
        return raw;
    }

    template <typename Block, typename... Args>
    Block* addBranch(MyIfBlock& ifBlock, Args&&... args)
    {
        // elseif and else blocks go on the if's branch chain, not into its body. This is why their
        // variables stay apart from the if's own.
        auto block = std::make_unique<Block>(nextLine_++, &program_, file_, &ifBlock, std::forward<Args>(args)...);
        Block* raw = block.get();
        appendBranch(std::move(block), ifBlock);
        return raw;
    }

    // The var is declared without an initial value, so only its name matters to the scope checks.
    MyVarBlock* declare(BaseBlock& parent, std::u16string_view name)
    {
        return add<MyVarBlock>(parent, name, u"", MyVarBlock::kNoInitialValue);
    }

    // Gives the program the outline of the sources. False while the
    // outline scanner does not list anything yet.
    bool attachOutline(std::initializer_list<std::u16string_view> sources)
    {
        // Every source is scanned under one path. The program gets the scanner only after all
        // sources are scanned.
        for (std::u16string_view source : sources)
            scanner_.scan(source, u"/src/outline.t");
        program_.SetInforScanner(&scanner_);
        // count is a global in the outline sources used by the derived fixture, so finding it
        // shows the scan produced entries.
        return scanner_.findGlobal(u"count");
    }

    // The root that every helper hangs blocks under and that the validators search.
    TRunManager program_;
    // One shared path object is given to every block built here.
    BlockFile file_ = std::make_shared<const std::u16string>(u"/src/main.t");
    MyInforScanner scanner_;
    // Starts at 1 and is incremented per block, so each block has its own line number.
    int32_t nextLine_ = 1;
};

// ---------------------------------------------------------------------------
// Parameter lists

TEST(ValidatorParameterListTest, FindsTheNamesAParameterListDeclares)
{
    // The rows show that & and blanks before a name are skipped. A name inside a quoted default
    // does not count, and an = inside quotes does not hide the next parameter. Names match whole,
    // so "ab" does not declare "a".
    const struct {
        const char16_t* list;
        const char16_t* name;
        bool declared;
    } cases[] = {
        {u"(a, b = 2)", u"b", true},        {u"(&a)", u"a", true},        {u" ( & a = 1 ) ", u"a", true},
        {u"(a = \"x,b\", c)", u"b", false}, {u"(a = \"x=y\", c)", u"c", true}, {u"()", u"a", false},
        {u"(  )", u"a", false},              {u"(a)", u"b", false},        {u"(ab)", u"a", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf8(c.list));
        EXPECT_EQ(MyValidator::validatePramListContainsName(c.list, c.name), c.declared);
    }
    // Without outer parentheses the call throws instead of answering false, and the message quotes
    // the trimmed text.
    EXPECT_RAISES(MyValidator::validatePramListContainsName(u"  a, b ", u"a"), noParens(u"a, b"));
}

TEST_F(ValidatorProgramTest, WellFormedParameterLists)
{
    // 32 parameters is the most accepted. "(a" plus 1020 blanks plus ")" is 1 + 1 + 1020 + 1 =
    // 1023 units, the longest list.
    const std::u16string accepted[] = {
        u"()", u" ( ) ", u"(&a, b)", u"(a, b = 1, c = \"x,y\")", u"(& a = #1F, b = -2.5)",
        listOf(32, [](std::size_t i) { return numbered(u"p", i); }),
        // The longest list: 1023 units.
        u"(a" + repeated(u" ", 1020) + u")",
    };
    for (const std::u16string& list : accepted) {
        // Only the first 80 units are traced, so the 1023-unit list does not flood the output.
        SCOPED_TRACE(utf8(list.substr(0, 80)));
        EXPECT_TRUE(MyValidator::validateFuncPramLegality(&program_, list));
    }
}

TEST_F(ValidatorProgramTest, FaultsOfParameterLists)
{
    // A global named g makes a parameter named g a clash with an existing global.
    addGlobal(u"g");
    const std::u16string thirtyThree = listOf(33, [](std::size_t i) { return numbered(u"p", i); });
    // 32 names are taken before the last part is looked at at all.
    const std::u16string lastRepeatsFirst =
        listOf(33, [](std::size_t i) { return i == 32 ? std::u16string(u"p0") : numbered(u"p", i); });
    // One blank more than the longest accepted list gives 1024 units, which is refused.
    const std::u16string tooLong = u"(a" + repeated(u" ", 1021) + u")";
    // The parameter lacking a default is quoted in front of this text: "(a, b = 1, c)" yields "c"
    // plus the suffix.
    const std::u16string defaultOrder = u" 函数定义,参数的默认值错误,当一个参数有默认值了以后,后面的参数都要有默认值";
    const struct {
        std::u16string list;
        std::u16string message;
    } cases[] = {
        {u"(a, b = 1, c)", u"c" + defaultOrder},
        // Behind a part that is not the last, the rest of the list is quoted.
        {u"(a, b = 1, c, d)", u"d" + defaultOrder},
        {u"(a, a)", u"(a, a) 函数定义中的参数列表中使用了相同的名称定义"},
        {u"(a, &a = 1)", u"(a, &a = 1) 函数定义中的参数列表中使用了相同的名称定义"},
        {thirtyThree, u"功能定义过多的参数,最多只能定义32个参数"},
        {lastRepeatsFirst, u"功能定义过多的参数,最多只能定义32个参数"},
        {u"(a = x)", u"x 函数定义,参数的默认值只能是常量"},
        {u"(a = )", u" 函数定义,参数的默认值只能是常量"},
        {u"(g = 1)", u"g 函数定义中的参数名称已经存在,应该是全局变量中已经使用此名称"},
        {u"(1a)", u"1a" + kBadFirstSuffix},
        {u"(a, if = 1)", u"if" + kKeywordSuffix},
        {u"a, b", noParens(u"a, b")},
        {tooLong, u"过长的功能定义参数列表,不能超过1023个字符"},
    };
    // Each faulty list must throw with its exact message. Lists are checked against the program
    // that holds global g.
    for (const auto& c : cases) {
        SCOPED_TRACE(utf8(c.list.substr(0, 80)));
        EXPECT_RAISES(MyValidator::validateFuncPramLegality(&program_, c.list), c.message);
    }
}

// ---------------------------------------------------------------------------
// Visible variables

class ValidatorScopeTest : public ValidatorProgramTest {
protected:
    // function main(a, &b = 1)
    //   var x
    //   if c            -- var y; while: var w
    //   else            -- var z
    //   end
    //   for i           -- foreach k, v
    //   select          -- case 1: var s; default
    //   var late        -- declared after everything else
    // end
    void SetUp() override
    {
        // Blocks are built in source order, and late is declared after statement_. The rows below
        // still find late from inside the while, so visibility does not depend on position in the
        // body.
        ValidatorProgramTest::SetUp();
        main_ = addFunction(u"main", u"(a, &b = 1)");
        declare(*main_, u"x");
        // The if's condition is the parameter a; its body holds y and the while.
        ifBlock_ = add<MyIfBlock>(*main_, u"a");
        declare(*ifBlock_, u"y");
        whileBlock_ = add<MyWhileBlock>(*ifBlock_, u"y");
        declare(*whileBlock_, u"w");
        // Branches are added after the if's body is complete and carry their own bodies.
        elseifBlock_ = addBranch<MyElseifBlock>(*ifBlock_, u"a");
        elseBlock_ = addBranch<MyElseBlock>(*ifBlock_);
        declare(*elseBlock_, u"z");
        forBlock_ = add<MyForBlock>(*main_);
        forBlock_->setLoopVariable(u"i");
        // The foreach is nested in the for's body, so its scope lies inside the loop variable i.
        foreachBlock_ = add<MyForeachBlock>(*forBlock_);
        foreachBlock_->setValueVariable(u"v");
        foreachBlock_->setKeyVariable(u"k");
        foreachBlock_->setHasKey(true);
        selectBlock_ = add<MySelectBlock>(*main_, u"a");
        caseBlock_ = add<MyCaseBlock>(*selectBlock_, u"1");
        declare(*caseBlock_, u"s");
        defaultBlock_ = add<MyDefaultBlock>(*selectBlock_);
        statement_ = add<MyExpBlock>(*main_);
        declare(*main_, u"late");
    }

    // A thin wrapper so the table rows read as scope and name.
    bool visible(BaseBlock* scope, std::u16string_view name)
    {
        return MyValidator::validateVarNameExist(scope, name);
    }

    MyFunctionBlock* main_ = nullptr;
    MyIfBlock* ifBlock_ = nullptr;
    MyWhileBlock* whileBlock_ = nullptr;
    MyElseifBlock* elseifBlock_ = nullptr;
    MyElseBlock* elseBlock_ = nullptr;
    MyForBlock* forBlock_ = nullptr;
    MyForeachBlock* foreachBlock_ = nullptr;
    MySelectBlock* selectBlock_ = nullptr;
    MyCaseBlock* caseBlock_ = nullptr;
    MyDefaultBlock* defaultBlock_ = nullptr;
    MyExpBlock* statement_ = nullptr;
};

TEST_F(ValidatorScopeTest, NamesVisibleFromEachScope)
{
    // The rows establish these rules. A scope sees its own variables and those of each enclosing
    // body up to the function's parameters. It does not see sibling branches: elseif sees neither
    // y nor z. It does not see bodies nested below it: the for does not see v. A default does not
    // see a case's s.
    const struct {
        BaseBlock* scope;
        const char16_t* name;
        bool visible;
    } cases[] = {
        // From inside the while inside the if: its own, the if's, the
        // function's variables and parameters.
        {whileBlock_, u"w", true},   {whileBlock_, u"y", true},    {whileBlock_, u"x", true},
        {whileBlock_, u"a", true},   {whileBlock_, u"b", true},    {whileBlock_, u"late", true},
        // Not from a sibling branch or another statement's body.
        {whileBlock_, u"z", false},  {whileBlock_, u"s", false},   {whileBlock_, u"i", false},
        {elseBlock_, u"z", true},    {elseBlock_, u"x", true},     {elseBlock_, u"y", false},
        {elseifBlock_, u"x", true},  {elseifBlock_, u"z", false},  {elseifBlock_, u"y", false},
        {foreachBlock_, u"k", true}, {foreachBlock_, u"v", true},  {foreachBlock_, u"i", true},
        {forBlock_, u"i", true},     {forBlock_, u"v", false},
        {caseBlock_, u"s", true},    {caseBlock_, u"x", true},     {defaultBlock_, u"s", false},
        {defaultBlock_, u"a", true}, {main_, u"x", true},          {main_, u"nothing", false},
        // Names compare exactly.
        {main_, u"X", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf8(c.name));
        // Blocks have no printable name, so the numeric kind of the scope is traced beside the
        // name.
        SCOPED_TRACE(static_cast<int>(c.scope->kind()));
        EXPECT_EQ(visible(c.scope, c.name), c.visible);
    }
}

TEST_F(ValidatorScopeTest, ABadNameRaisesItsNameMessage)
{
    // The name is checked as a name first, so a malformed one or a keyword throws the name message
    // rather than answering false.
    EXPECT_RAISES(visible(whileBlock_, u"1x"), u"1x" + kBadFirstSuffix);
    EXPECT_RAISES(visible(whileBlock_, u"var"), u"var" + kKeywordSuffix);
}

TEST_F(ValidatorScopeTest, ScopesOfOtherKindsSeeNothing)
{
    // Statements stand only in bodies; a scope of another kind finds no
    // variable rather than reading a body it does not have.
    EXPECT_FALSE(visible(statement_, u"x"));
    EXPECT_FALSE(visible(selectBlock_, u"x"));
    // The head of main's body is the var block for x, a scope of another kind.
    EXPECT_FALSE(visible(main_->body().head(), u"x")); // the var block
    // A null scope answers false rather than throwing.
    EXPECT_FALSE(visible(nullptr, u"x"));
}

TEST_F(ValidatorScopeTest, ExpressionsAreCheckedInTheScope)
{
    // A valid expression answers true, and an undefined variable throws. A syntax error such as a
    // dangling + answers false without a message.
    EXPECT_TRUE(MyValidator::validateExp(whileBlock_, u"w = y + x * a"));
    EXPECT_RAISES(MyValidator::validateExp(whileBlock_, u"z + 1"), u"没有定义的变量名 z");
    EXPECT_FALSE(MyValidator::validateExp(whileBlock_, u"w +"));

    // ScopeChecks bound to the else block gives MyExpEvaluator the same lookup, so z is visible
    // there and the if body's y is not.
    ScopeChecks checks(elseBlock_);
    EXPECT_TRUE(MyExpEvaluator::check(checks, u"z = x"));
    EXPECT_TRUE(checks.validateVarNameExist(u"z"));
    EXPECT_FALSE(checks.validateVarNameExist(u"y"));
}

// ---------------------------------------------------------------------------
// Calls

class ValidatorCallTest : public ValidatorProgramTest {
protected:
    void SetUp() override
    {
        ValidatorProgramTest::SetUp();
        // f has one required and one default parameter, g has none, and main's local v is the
        // variable the calls may use.
        addFunction(u"f", u"(a, b = 2)");
        addFunction(u"g", u"()");
        scope_ = addFunction(u"main", u"()");
        declare(*scope_, u"v");
        CMyJsonParse::AddDataToMap(u"MessageBox", u"(text, title)");
        // The native prototype has no parentheses. Sleep(10) still passes, so such a prototype is
        // read as if it had them.
        CMyJsonParse::AddDataToMap(u"Sleep", u"ms");
        tllList().addTllFunction(u"tllAdd", u"(x, y)");
    }

    // Every call is checked in main's scope, where v is defined.
    bool call(std::u16string_view text) { return MyValidator::validateCallLegality(scope_, text); }

    MyFunctionBlock* scope_ = nullptr;
};

TEST_F(ValidatorCallTest, CallsThatPass)
{
    // Quoted commas and parentheses do not split arguments, and calls may nest. The built-in
    // array, strformat and runfun calls pass by their own rules.
    const char16_t* accepted[] = {
        u"f(1)",
        u"  f(1, 2)  ",
        u"f(v, f(v))",
        u"f(\"a,b\", \"c)\")",
        u"g()",
        u"g( )",
        u"MessageBox(v, \"title\")",
        u"Sleep(10)",
        u"tllAdd(1, v)",
        u"array()",
        u"数组(1, \"k\" = v)",
        u"strformat(\"%d\", v)",
        u"字符串格式化(\"x\",)",
        u"runfun(\"f\", 1, 2)",
        u"执行功能(v, v, v, v)",
    };
    for (const char16_t* text : accepted) {
        SCOPED_TRACE(utf8(text));
        EXPECT_TRUE(call(text));
    }
}

TEST_F(ValidatorCallTest, TextsThatAreNoCallGiveFalse)
{
    // These texts lack a complete call shape: no parentheses, an unclosed list, or an expression
    // after the call. They answer false without a message.
    for (const char16_t* text : {u"", u"   ", u"f", u"f(1", u"f(1) + 2", u"strformat \"x\""}) {
        SCOPED_TRACE(utf8(text));
        EXPECT_FALSE(call(text));
    }
}

TEST_F(ValidatorCallTest, FaultsOfCalls)
{
    const struct {
        const char16_t* call;
        std::u16string message;
    } cases[] = {
        {u"f()", tooFew(u"()", u"(a, b = 2)")},
        {u"f(1,2,3)", tooMany(u"(1,2,3)", u"(a, b = 2)")},
        {u"MessageBox(v)", tooFew(u"(v)", u"(text, title)")},
        {u"tllAdd(1, 2, 3)", tooMany(u"(1, 2, 3)", u"(x, y)")},
        {u"nothing(1)", u"函数调用不存在:nothing"},
        // The name is everything before the first parenthesis.
        {u"f (1)", u"函数调用不存在:f "},
        {u"g(1)", u"(1) 错误的函数调用实参列表,请查看函数声明的参数列表:()"},
        {u"f(1 +)", u"错误的函数调用实参:1 +"},
        {u"f(1, )", u"错误的函数调用实参:"},
        {u"f(undefined)", u"没有定义的变量名 undefined"},
        {u"f(\"a\\q\", 1)", u"(\"a\\q\", 1) 错误的函数调用实参列表,不正确的转义字符 \\q\", 1"},
        {u"f(\"abc)", u"(\"abc) 错误的函数调用实参列表,字符串没有正确的结尾 \" 符号"},
        {u"array(1 +)", u"array定义,错误的参数列表:(1 +)"},
        {u"数组(1,,2)", u"array定义,错误的参数列表:(1,,2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf8(c.call));
        EXPECT_RAISES(call(c.call), c.message);
    }
}

TEST_F(ValidatorCallTest, NativeAndModuleFunctionsComeBeforeTheProgramsOwn)
{
    // A native f with three parameters is checked instead of the program's f with its two, so the
    // native prototype wins.
    CMyJsonParse::AddDataToMap(u"f", u"(x, y, z)");
    EXPECT_RAISES(call(u"f(1)"), tooFew(u"(1)", u"(x, y, z)"));
    // Each registry is cleared before the next is filled, so only one overrides f at a time.
    CMyJsonParse::clear();

    tllList().addTllFunction(u"f", u"()");
    // The module's empty prototype for f is used in place of the program's.
    EXPECT_RAISES(call(u"f(1)"), u"(1) 错误的函数调用实参列表,请查看函数声明的参数列表:()");
    tllList().clear();

    // A native function named array is called, not the built-in.
    CMyJsonParse::AddDataToMap(u"array", u"(n)");
    EXPECT_RAISES(call(u"array(1, 2)"), tooMany(u"(1, 2)", u"(n)"));
}

TEST_F(ValidatorCallTest, ArgumentsAgainstAPrototype)
{
    const struct {
        const char16_t* arguments;
        const char16_t* prototype;
        bool accepted;
    } cases[] = {
        {u"()", u"", true},           {u"( )", u"()", true},         {u"(1)", u"", false},
        {u"(1)", u" ( ) ", false},    {u"(1, 2)", u"a, b", true},    {u"(1)", u"(a, b = \",\")", true},
        {u"(1, v)", u"(a, b = \",\")", true}, {u"()", u"(a = 1, b = 2)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf8(c.arguments) + " against " + utf8(c.prototype));
        EXPECT_EQ(MyValidator::validateCallArgumentLegality(scope_, c.arguments, c.prototype), c.accepted);
    }
    EXPECT_RAISES(MyValidator::validateCallArgumentLegality(scope_, u" 1, 2 ", u"(a, b)"), noParens(u"1, 2"));
    EXPECT_RAISES(MyValidator::validateCallArgumentLegality(scope_, u"(1, 2, 3)", u" (a, b = \",\") "),
                  tooMany(u"(1, 2, 3)", u" (a, b = \",\") "));
    // Required parameters are those before the first default.
    EXPECT_RAISES(MyValidator::validateCallArgumentLegality(scope_, u"(1)", u"(a, b, c = 1, d)"),
                  tooFew(u"(1)", u"(a, b, c = 1, d)"));
}

TEST_F(ValidatorCallTest, StrformatNeedsAStringAndACommaFirst)
{
    const std::u16string firstArgument = u"第一个参数一定是字符串常量";
    // The rows show that strformat's first argument must be a string constant. v, an empty list
    // and a leading comma are all refused, as is a string followed by more text before its comma.
    // Later arguments are checked as expressions.
    const struct {
        const char16_t* call;
        std::u16string message;
    } cases[] = {
        {u"strformat(\"x\")", u"错误的strformat函数调用实参列表,(\"x\")," + firstArgument + u" "},
        {u"strformat(\"x\" y, 1)", u"错误的strformat函数调用实参列表,(\"x\" y, 1)," + firstArgument + u" y, 1"},
        {u"strformat(v, 1)", u"错误的strformat函数调用实参列表,(v, 1)," + firstArgument},
        {u"strformat()", u"错误的strformat函数调用实参列表,()," + firstArgument},
        {u"strformat(, 1)", u"错误的strformat函数调用实参列表,(, 1)," + firstArgument},
        // Every string of the list is read before the first argument is looked at.
        {u"strformat(v, \"\\q\")", u"(v, \"\\q\") 错误的函数调用实参列表,不正确的转义字符 \\q\""},
        {u"strformat(\"a\\q\", 1)", u"(\"a\\q\", 1) 错误的函数调用实参列表,不正确的转义字符 \\q\", 1"},
        {u"strformat(\"a, 1)", u"(\"a, 1) 错误的函数调用实参列表,字符串没有正确的结尾 \" 符号"},
        {u"strformat(\"%d\", v, 1 +)", u"错误的函数调用实参:1 +"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf8(c.call));
        EXPECT_RAISES(call(c.call), c.message);
    }
}

TEST_F(ValidatorCallTest, ArgumentCountLimitsOfTheBuiltInCalls)
{
    // arguments(3) gives "(1, 1, 1)"; the arguments are constants, so only their count matters.
    const auto arguments = [](std::size_t count) { return listOf(count, [](std::size_t) { return u"1"; }); };
    // The format string plus 1023 arguments make 1024, strformat's limit; the ",1)" added below
    // makes 1025, which is refused.
    const std::u16string formatWith = [] {
        std::u16string text = u"(\"x\"";
        for (int i = 0; i < 1023; ++i)
            text += u",1";
        return text;
    }();
    EXPECT_TRUE(call(u"strformat" + formatWith + u")"));
    EXPECT_RAISES(call(u"strformat" + formatWith + u",1)"), tooMany(formatWith + u",1)", u"strformat(str,...)"));

    // runfun("f", 1) is too few while runfun("f", 1, 2) passes, so runfun needs at least three
    // arguments. It accepts up to 1024.
    EXPECT_RAISES(call(u"runfun(\"f\", 1)"), tooFew(u"(\"f\", 1)", u"runfun(fun,...)"));
    EXPECT_RAISES(call(u"runfun()"), tooFew(u"()", u"runfun(fun,...)"));
    EXPECT_TRUE(call(u"runfun" + arguments(1024)));
    EXPECT_RAISES(call(u"runfun" + arguments(1025)), tooMany(arguments(1025), u"runfun(fun,...)"));

    // The com argument list accepts zero to 1024 arguments, and each argument must refer to
    // defined variables.
    EXPECT_TRUE(MyValidator::validateComArgumentLegality(scope_, u"()"));
    EXPECT_TRUE(MyValidator::validateComArgumentLegality(scope_, arguments(1024)));
    EXPECT_RAISES(MyValidator::validateComArgumentLegality(scope_, arguments(1025)),
                  tooMany(arguments(1025), u"com(...)"));
    EXPECT_RAISES(MyValidator::validateComArgumentLegality(scope_, u"(x)"), u"没有定义的变量名 x");

    // dllcall needs at least three arguments, as two are too few, and it caps at 1024 like the
    // others.
    EXPECT_TRUE(MyValidator::validatedllcallArgument(scope_, u"(\"user32\", \"Beep\", \"i\")"));
    EXPECT_RAISES(MyValidator::validatedllcallArgument(scope_, u"(1, 2)"),
                  tooFew(u"(1, 2)", u"dllcall(dll,fun,type,...)"));
    EXPECT_RAISES(MyValidator::validatedllcallArgument(scope_, arguments(1025)),
                  tooMany(arguments(1025), u"dllcall(dll,fun,type,...)"));
}

TEST_F(ValidatorCallTest, ThreadbeginWithoutAProjectFunction)
{
    const std::u16string threadMessage = u",第一个参数请指明开启的线程方法名称";
    const struct {
        const char16_t* call;
        std::u16string message;
    } cases[] = {
        {u"threadbegin(f, 1)", u"错误的 threadbegin(线程开启) 函数调用实参:f" + threadMessage},
        {u"threadbegin(\"nothing\", 1)", u"错误的 threadbegin(线程开启) 函数调用实参:\"nothing\"" + threadMessage},
        {u"threadbegin(\"f\")", tooFew(u"(\"f\")", u"threadbegin(fun,arg)")},
        {u"threadbegin()", tooFew(u"()", u"threadbegin(fun,arg)")},
        {u"threadbegin(\"f\", 1, 2)", tooMany(u"(\"f\", 1, 2)", u"threadbegin(fun,arg)")},
        {u"threadbegin(\"f\\q\", 1)", u"(\"f\\q\", 1) 错误的函数调用实参列表,不正确的转义字符 \\q\", 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf8(c.call));
        EXPECT_RAISES(call(c.call), c.message);
    }
}

TEST_F(ValidatorCallTest, SequenceArrayElements)
{
    // The list needs outer parentheses, which may be surrounded by blanks. An empty item raises
    // the argument error with empty text.
    EXPECT_TRUE(MyValidator::validateIndexArrayInitialValue(scope_, u"()"));
    EXPECT_TRUE(MyValidator::validateIndexArrayInitialValue(scope_, u" ( 1, v, f(v), \"a,b\" ) "));
    EXPECT_RAISES(MyValidator::validateIndexArrayInitialValue(scope_, u"(1, )"), u"错误的函数调用实参:");
    EXPECT_RAISES(MyValidator::validateIndexArrayInitialValue(scope_, u"1, 2"), noParens(u"1, 2"));
    // Through an expression.
    EXPECT_TRUE(MyValidator::validateExp(scope_, u"v = array[3](1, v)"));
    EXPECT_RAISES(MyValidator::validateExp(scope_, u"v = array[3](1, nothing)"), u"没有定义的变量名 nothing");
}

TEST_F(ValidatorCallTest, ArgumentsOfTheArrayBuiltIn)
{
    const struct {
        const char16_t* arguments;
        bool accepted;
    } cases[] = {
        {u"()", true},           {u"", true},              {u" ( ) ", true},           {u"(1, v, \"k\" = v)", true},
        {u"(5 = 4)", true},      {u"(5 = v)", true},       {u"(1 == 1)", true},        {u"(1.5 = 2)", true},
        {u"(#1F=1, \"a\"\t= 2)", true}, {u"(f(1, 2), (v))", true},
        {u"(1.2.3 = 4)", false}, {u"(\"k\" =)", false},    {u"(1,,2)", false},         {u"(1 +)", false},
        {u"(1,)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf8(c.arguments));
        EXPECT_EQ(MyValidator::validateArrayPramLegality(scope_, c.arguments), c.accepted);
    }
    // String errors in this list use the global-array wording, not the call wording.
    EXPECT_RAISES(MyValidator::validateArrayPramLegality(scope_, u"(\"a\\q\")"),
                  u"(\"a\\q\") 错误的全局数组定义,不正确的转义字符 \\q\"");
    EXPECT_RAISES(MyValidator::validateArrayPramLegality(scope_, u"(\"abc)"),
                  u"(\"abc) 错误的全局数组定义,字符串没有正确的结尾 \" 符号");
    // An item whose value is no expression of its own raises the check's message.
    EXPECT_RAISES(MyValidator::validateArrayPramLegality(scope_, u"(1 = 2 = 3)"), u"赋值语句中 =号左边必须是变量");
}

TEST_F(ValidatorCallTest, LongTextsAreCheckedAndQuotedWhole)
{
    // Names, calls and argument lists longer than 1024 units are read to
    // their end, and the messages quote them in full.
    const std::u16string longName = u"x" + repeated(u"y", 2000);
    EXPECT_RAISES(call(longName + u"(1)"), u"函数调用不存在:" + longName);

    // 1000 items precede the bad escape, so the list is read past 1024 units before it is
    // reported.
    const std::u16string longArguments = u"(" + repeated(u"1, ", 1000) + u"\"\\q\")";
    EXPECT_RAISES(call(u"runfun" + longArguments),
                  longArguments + u" 错误的函数调用实参列表,不正确的转义字符 \\q\"");

    // A first argument of 1501 additions is still checked as a whole and refused for not being a
    // string.
    const std::u16string longFirst = u"(v" + repeated(u" + v", 1500) + u")";
    EXPECT_RAISES(call(u"strformat" + longFirst),
                  u"错误的strformat函数调用实参列表," + longFirst + u",第一个参数一定是字符串常量");

    // 3001 items end in an incomplete expression; the whole list appears in the array message.
    const std::u16string longList = u"(" + repeated(u"1,", 3000) + u"1 +)";
    EXPECT_RAISES(call(u"array" + longList), u"array定义,错误的参数列表:" + longList);
}

// ---------------------------------------------------------------------------
// Names of the project outline (other files of the build)

class ValidatorOutlineTest : public ValidatorCallTest {
protected:
    void SetUp() override
    {
        ValidatorCallTest::SetUp();
        // Two sources are scanned, so globals from both must be found. The second source declares
        // only other.
        outlined_ = attachOutline({u"var count = 1, name\nfunction worker(a, b)\nend\n", u"var other\n"});
        // A fatal failure in SetUp makes gtest skip the test body, so an empty outline fails once
        // here instead of in every assertion.
        ASSERT_TRUE(outlined_) << "the outline scanner listed nothing";
    }

    bool outlined_ = false;
};

TEST_F(ValidatorOutlineTest, GlobalsOfAnyFileAreVisibleInFunctions)
{
    // Globals from either scanned source are visible in main. The outline function worker is not a
    // variable.
    EXPECT_TRUE(MyValidator::validateVarNameExist(scope_, u"count"));
    EXPECT_TRUE(MyValidator::validateVarNameExist(scope_, u"other"));
    EXPECT_FALSE(MyValidator::validateVarNameExist(scope_, u"worker"));
    // An outline global also clashes with a parameter of the same name.
    EXPECT_RAISES(MyValidator::validateFuncPramLegality(&program_, u"(a, count)"),
                  u"count 函数定义中的参数名称已经存在,应该是全局变量中已经使用此名称");
}

TEST_F(ValidatorOutlineTest, FunctionsOfTheOutlineCanBeCalledAndStartedAsThreads)
{
    // The outline prototype (a, b) is used, so two arguments pass and one is too few.
    EXPECT_TRUE(call(u"worker(1, v)"));
    EXPECT_RAISES(call(u"worker(1)"), tooFew(u"(1)", u"(a, b)"));
    // A quoted outline function name is accepted as the thread function, and the second argument
    // is still checked for defined variables.
    EXPECT_TRUE(call(u"threadbegin(\"worker\", v)"));
    EXPECT_RAISES(call(u"threadbegin(\"worker\", nothing)"), u"没有定义的变量名 nothing");
    EXPECT_RAISES(call(u"threadbegin(worker, 1)"),
                  u"错误的 threadbegin(线程开启) 函数调用实参:worker,第一个参数请指明开启的线程方法名称");
    EXPECT_RAISES(call(u"threadbegin(\"worker\")"), tooFew(u"(\"worker\")", u"threadbegin(fun,arg)"));
}

} // namespace
