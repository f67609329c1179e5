// Constant literals as hosts hand them to the engine: single constants and
// whole array literals in their index and keyed forms.

#include <scrivcore/StringHash.h>
#include <scrivcore/TValue.h>

#include "TestText.h"
#include "ValueNotation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using valuenotation::describe;

// A null pointer marks a row whose text must be refused. Comparing a row's value against it gives
// both the expected return and whether describe() is checked.
constexpr const char* kFails = nullptr;

// Each row hands one text to ArrayDefsetConstant. A row expects either false, or true with the
// value's describe() notation equal to the row's. Note that an empty text reads as the integer 0,
// while a trailing blank or wrong letter case is refused.
TEST(ArrayDefsetConstantTest, ReadsEachKindOfConstant)
{
    const struct {
        const char16_t* text;
        const char* value; // kFails when the constant is malformed
    } cases[] = {
        // hexadecimal after '#': what follows the digits is ignored
        {u"#1A", "i:26"},
        {u"#1a", "i:26"},
        {u"#1Azz", "i:26"},
        {u"#", "i:0"},
        {u"#FFFFFFFFFF", "i:2147483647"},
        // decimal integers, clamped to 32 bits
        {u"12", "i:12"},
        {u" \t12", "i:12"},
        {u"-5", "i:-5"},
        {u"99999999999", "i:2147483647"},
        {u"-99999999999", "i:-2147483648"},
        {u"", "i:0"},
        {u"12 ", kFails},
        // doubles
        {u"1.5", "d:1.5"},
        {u"1e3", "d:1000"},
        {u"1.5x", kFails},
        {u"abc", kFails},
        // strings and their six escapes
        {u"\"a\\tb\"", "s:a\tb"},
        {u"\"\\\"\\'\\\\\\n\\r\\t\"", "s:\"'\\\n\r\t"},
        {u"\"\"", "s:"},
        {u"\"文本\"", "s:文本"},
        {u"\"a\\qb\"", kFails},
        {u"\"abc", kFails},
        {u"\"ab\\", kFails},
        // text behind a closing quote is read as the constant instead
        {u"\"x\"12", "i:12"},
        {u"\"x\"true", "b:1"},
        {u"\"x\"y", kFails},
        // words, exactly
        {u"false", "b:0"},
        {u"假", "b:0"},
        {u"true", "b:1"},
        {u"真", "b:1"},
        {u" true", "b:1"},
        {u"null", "null"},
        {u"空", "null"},
        {u"true ", kFails},
        {u"True", kFails},
        {u"nullx", kFails},
    };
    // A failing row checks only the return value. What the parse leaves in value on failure is not
    // checked here.
    for (const auto& c : cases) {
        // The UTF-16 text is converted to UTF-8 so that a failed expectation names its row.
        SCOPED_TRACE(testtext::toUtf8(c.text));
        TValue value;
        // The value starts as a string, so a success that left it untouched would show up as a
        // wrong describe() result.
        value = u"old";
        // The parse must succeed exactly when the row carries a description.
        EXPECT_EQ(TValue::ArrayDefsetConstant(&value, c.text), c.value != kFails);
        if (c.value != kFails) {
            EXPECT_EQ(describe(value), c.value);
        }
    }

    // A null text is refused, while the empty text "" succeeds as the integer 0.
    TValue value;
    EXPECT_FALSE(TValue::ArrayDefsetConstant(&value, nullptr));
}

// The row type shared by the three ConstArrayDef tests that walk kLiterals.
struct LiteralCase {
    const char16_t* text;
    const char* value; // kFails when the literal is malformed
};

// Worked rows: "array[3](1,2)" pads the third place with null. "array[2](1,2,x)" stops after two
// values, so x is never read. "array(1,,2)" reads the empty constant as 0. "array(#1A=5,6)" gives
// key 26 and then 27, because the hex key sets the auto index to 27.
const LiteralCase kLiterals[] = {
    // index form
    {u"array[3](1,2)", "a:array[3](1,2,null)"},
    {u"array[2](1,2,x)", "a:array[2](1,2)"}, // x is never read
    {u"array[2](1,2,\"open)", "a:array[2](1,2)"},
    {u"array[2]", "a:array[2](null,null)"},
    {u"array[0]", "a:array[0]()"},
    {u"array[0](1,2)", "a:array[0]()"},
    {u"array[2]()", "a:array[2](null,null)"},
    {u"array [ 2 ] ( 1,2 )", "a:array[2](1,2)"},
    {u"array[2]( 1,\t2)", "a:array[2](1,2)"},
    {u"array[3](1,,2)", "a:array[3](1,0,2)"},
    {u"array[3](\"a,b\",\"(\",3)", "a:array[3](\"a,b\",\"(\",3)"},
    {u"array[4](#1A,1.5,假,空)", "a:array[4](26,1.500000,false,null)"},
    {u"array[1](\"q\\\"\\\\\")", "a:array[1](\"q\\\"\\\\\")"},
    {u"array[2](array[1](5),array(\"k\"=1,2))", "a:array[2](array[1](5),array(\"k\"=1,\"0\"=2))"},
    {u"数组[1](真)", "a:array[1](true)"},
    {u"array[]", kFails},
    {u"array[x]", kFails},
    {u"array[2", kFails},
    {u"array[2]x", kFails},
    {u"array[2](1", kFails},
    {u"array[2](\"a\\qb\",1)", kFails},
    {u"array[2](\"abc,1)", kFails},
    {u"array[2](1 ,2)", kFails}, // trailing blanks stay with the constant
    {u"array[2](abc)", kFails},
    {u"array[2](array[x],1)", kFails},
    // keyed form
    {u"array(\"k\"=1,2)", "a:array(\"k\"=1,\"0\"=2)"},
    {u"数组()", "a:array()"},
    {u"array()", "a:array()"},
    {u"array", "a:array()"},
    {u"array(1,,2)", "a:array(\"0\"=1,\"1\"=0,\"2\"=2)"},
    {u"array( 1, 2 )", "a:array(\"0\"=1,\"1\"=2)"},
    {u"array(#1A=5,6)", "a:array(\"26\"=5,\"27\"=6)"},
    {u"array(#ff=1)", "a:array(\"255\"=1)"},
    {u"array(2.7=1,3)", "a:array(\"2\"=1,\"3\"=3)"},   // a double key is truncated
    {u"array(1.2.3=9,4)", "a:array(\"0\"=4)"},         // a key that is no constant: skipped
    {u"array(5=1,2)", "a:array(\"5\"=1,\"6\"=2)"},     // an integer key moves the auto index
    {u"array(\"5\"=1,2)", "a:array(\"5\"=1,\"0\"=2)"}, // a text key does not
    {u"array(3=\"c\",\"d\")", "a:array(\"3\"=\"c\",\"4\"=\"d\")"},
    {u"array(\"a\" =\t1)", "a:array(\"a\"=1)"},
    {u"array(\"k\"=1,\"K\"=2)", "a:array(\"k\"=2)"},
    {u"array(\"x,y\"=1)", "a:array(\"x,y\"=1)"},
    {u"array(1, \"k\"=2)", "a:array(\"0\"=1,\"k\"=2)"},
    {u"array(\"k\"=\"v\\n\")", "a:array(\"k\"=\"v\n\")"},
    {u"array(\"k\"=array(1,2),\"j\"=array[1](null))",
     "a:array(\"k\"=array(\"0\"=1,\"1\"=2),\"j\"=array[1](null))"},
    {u"array(k=1)", kFails},
    {u"array(1 =2)", "a:array(\"1\"=2)"}, // blanks may stand before any key's "="
    {u"array(5 = 4, #1F\t= 1)", "a:array(\"5\"=4,\"31\"=1)"},
    {u"array(-1=5)", kFails},
    {u"array(\"a\\qb\"=1)", kFails},
    {u"array(\"abc=1)", kFails},
    {u"array(1 ,2)", kFails},
    {u"array(\"k\"=array[)", kFails},
    // the word in front
    {u"", kFails},
    {u"arr(1)", kFails},
    {u"Array(1)", kFails},
    {u" array(1)", kFails},
};

// Every row parses or fails as the table says, and a parsed array describes as the row gives.
TEST(ConstArrayDefTest, ParsesBothLiteralForms)
{
    for (const LiteralCase& c : kLiterals) {
        SCOPED_TRACE(testtext::toUtf8(c.text));
        TValue value;
        // The order of the arguments differs from ArrayDefsetConstant: the text comes first and
        // the target value second.
        EXPECT_EQ(TValue::constArrayDef(c.text, &value), c.value != kFails);
        if (c.value != kFails) {
            EXPECT_EQ(describe(value), c.value);
        }
    }
}

// toText must write only what constArrayDef reads back. The first text can differ from the input:
// blanks are dropped and 1.5 is written as 1.500000. So the second text is compared with the
// first, not with the row.
TEST(ConstArrayDefTest, TheTextOfAParsedArrayParsesBackToTheSameText)
{
    for (const LiteralCase& c : kLiterals) {
        if (c.value == kFails)
            continue;
        SCOPED_TRACE(testtext::toUtf8(c.text));
        TValue value;
        // ASSERT ends the row on a failed parse, so getArray is only reached for an array.
        ASSERT_TRUE(TValue::constArrayDef(c.text, &value));
        const std::u16string text = value.getArray()->toText();
        TValue again;
        ASSERT_TRUE(TValue::constArrayDef(text.c_str(), &again));
        EXPECT_EQ(again.getArray()->toText(), text);
    }
}

// The declared length wins in index form: "array[2](1)" has length 2. The keyed form starts at the
// default capacity, and one keyless entry moves the auto index to 1. A double constant keeps its
// double type.
TEST(ConstArrayDefTest, ModesAndCapacityOfTheMadeArray)
{
    TValue value;
    // One value is reused for all three parses. constArrayDef clears it first, as the next test
    // checks.
    ASSERT_TRUE(TValue::constArrayDef(u"array[2](1)", &value));
    EXPECT_EQ(value.getArray()->mode(), T_ARRAY_INDEX);
    EXPECT_EQ(value.getArray()->GetCurrentLength(), 2);

    ASSERT_TRUE(TValue::constArrayDef(u"array(1)", &value));
    EXPECT_EQ(value.getArray()->mode(), T_ARRAY_HASH);
    EXPECT_EQ(value.getArray()->capacity(), StringHash::kDefaultCapacity);
    EXPECT_EQ(value.getArray()->nextAutoIndex(), 1);

    ASSERT_TRUE(TValue::constArrayDef(u"array[1](1.5)", &value));
    EXPECT_EQ(value.getArray()->IndexArrayGetAt(0)->type(), TVAR_DOUBLE);
}

// A failed parse never leaves the old contents behind. The value is either null or the array built
// up to the bad entry.
TEST(ConstArrayDefTest, ClearsTheValueFirstAndKeepsWhatWasBuiltOnFailure)
{
    TValue value;
    value = u"old";
    // The leading word is wrong, so parsing fails at once and the old string is gone.
    EXPECT_FALSE(TValue::constArrayDef(u"not an array", &value));
    EXPECT_TRUE(value.isNull());

    // A null text also leaves the value null.
    EXPECT_FALSE(TValue::constArrayDef(nullptr, &value));
    EXPECT_TRUE(value.isNull());

    // The entries before the bad one are there; the value is a sound array.
    EXPECT_FALSE(TValue::constArrayDef(u"array(1,2,x)", &value));
    // "array(1,2,x)" fails at x, yet the entries "0"=1 and "1"=2 built before it remain.
    ASSERT_EQ(value.type(), TVAR_ARRAY);
    EXPECT_EQ(describe(*value.getArray()->getHashedValue(u"1")), "i:2");
    // The partly built array must be sound enough to copy with its length intact.
    TValue copy(value);
    EXPECT_EQ(copy.getArray()->GetCurrentLength(), value.getArray()->GetCurrentLength());
}

} // namespace
