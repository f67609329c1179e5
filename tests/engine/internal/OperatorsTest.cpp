// The operators of the script language on values: the type matrices of the
// arithmetic, ordering and equality families cell by cell, and the
// behaviour of the remaining operators at their edges.
//
// Values are written in the notation of ValueNotation.h ("s:abc", "i:3",
// "d:1.5", "null", "a", "p:7", "ref->i:4" ...). An outcome is the result
// in that notation, or "error: " and the exact message.

#include "runtime/Operators.h"

#include <scrivcore/MyException.h>
#include <scrivcore/StringHash.h>
#include <scrivcore/TValue.h>
#include <scrivcore/ValueEquality.h>

#include "../TestText.h"
#include "../ValueNotation.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using valuenotation::describe;
using valuenotation::ValueMaker;

using BinaryOperator = void (*)(TValue&, TValue&, TValue&);
using UnaryOperator = void (*)(TValue&, TValue&);

const std::string kZeroDivisor = "error: 除法运算中,除数不能为0";
const std::string kNotArithmetic = "error: 数组或插件对象不能参与算术或比较运算";

std::string notDecimal(const std::string& text)
{
    return "error: 不能将字符串 " + text + " 转换为小数型";
}

std::string notInteger(const std::string& text)
{
    return "error: 不能将字符串 " + text + " 转换为整型";
}

BinaryOperator binaryOperator(std::string_view symbol)
{
    static const std::map<std::string_view, BinaryOperator> operators = {
        {"+", addValues},          {"-", subtractValues},      {"*", multiplyValues},
        {"/", divideValues},       {"%", remainderValues},     {">", compareGreater},
        {"<", compareLess},        {">=", compareGreaterEqual}, {"<=", compareLessEqual},
        {"==", compareEqual},      {"!=", compareNotEqual},    {"&", concatValues},
        {"=", assignValue}};
    return operators.at(symbol);
}

// Runs the operation into a result that holds a stale value, so that a
// failure which leaves anything behind shows.
template <typename Call>
std::string outcomeOf(Call call)
{
    TValue result;
    result = u"stale";
    try {
        call(result);
        return describe(result);
    } catch (const MyException& error) {
        if (!result.isNull())
            return "error, with a result left behind: " + describe(result);
        return "error: " + testtext::toUtf8(error.getMessage());
    }
}

std::string binaryOutcome(BinaryOperator operation, TValue& left, TValue& right)
{
    return outcomeOf([&](TValue& result) { operation(left, right, result); });
}

std::string binaryOutcome(std::string_view symbol, std::string_view left, std::string_view right)
{
    ValueMaker maker;
    TValue leftValue;
    TValue rightValue;
    maker.make(left, leftValue);
    maker.make(right, rightValue);
    return binaryOutcome(binaryOperator(symbol), leftValue, rightValue);
}

std::string unaryOutcome(UnaryOperator operation, std::string_view operand)
{
    ValueMaker maker;
    TValue value;
    maker.make(operand, value);
    return outcomeOf([&](TValue& result) { operation(value, result); });
}

struct BinaryCase {
    const char* symbol;
    const char* left;
    const char* right;
    std::string expected;
};

void expectBinaryCases(const std::vector<BinaryCase>& cases)
{
    for (const auto& c : cases) {
        EXPECT_EQ(binaryOutcome(c.symbol, c.left, c.right), c.expected)
            << c.left << ' ' << c.symbol << ' ' << c.right;
    }
}

// ---------------------------------------------------------------------------
// Arithmetic: the type matrix. Rows are left operands, columns right
// operands, in the order of the language's table: a text with a point, a
// text without one, bool, int, double, null.

constexpr int kKinds = 6;
const char* const kLeftRows[kKinds] = {"s:2.5", "s:6", "b:1", "i:3", "d:1.5", "null"};
const char* const kRightColumns[kKinds] = {"s:0.5", "s:4", "b:1", "i:2", "d:0.25", "null"};

using Matrix = std::string[kKinds][kKinds];

const Matrix kAddMatrix = {
    /* "2.5" */ {"d:3", "d:6.5", "d:3.5", "d:4.5", "d:2.75", "d:2.5"},
    /* "6"   */ {"d:6.5", "i:10", "i:7", "i:8", "d:6.25", "i:6"},
    /* true  */ {"d:1.5", "i:5", "i:2", "i:3", "d:1.25", "i:1"},
    /* 3     */ {"d:3.5", "i:7", "i:4", "i:5", "d:3.25", "i:3"},
    /* 1.5   */ {"d:2", "d:5.5", "d:2.5", "d:3.5", "d:1.75", "d:1.5"},
    /* null  */ {"d:0.5", "i:4", "i:1", "i:2", "d:0.25", "i:0"},
};

const Matrix kSubtractMatrix = {
    /* "2.5" */ {"d:2", "d:-1.5", "d:1.5", "d:0.5", "d:2.25", "d:2.5"},
    /* "6"   */ {"d:5.5", "i:2", "i:5", "i:4", "d:5.75", "i:6"},
    /* true  */ {"d:0.5", "i:-3", "i:0", "i:-1", "d:0.75", "i:1"},
    /* 3     */ {"d:2.5", "i:-1", "i:2", "i:1", "d:2.75", "i:3"},
    /* 1.5   */ {"d:1", "d:-2.5", "d:0.5", "d:-0.5", "d:1.25", "d:1.5"},
    /* null  */ {"d:-0.5", "i:-4", "i:-1", "i:-2", "d:-0.25", "i:0"},
};

// Any null operand gives int 0.
const Matrix kMultiplyMatrix = {
    /* "2.5" */ {"d:1.25", "d:10", "d:2.5", "d:5", "d:0.625", "i:0"},
    /* "6"   */ {"d:3", "i:24", "i:6", "i:12", "d:1.5", "i:0"},
    /* true  */ {"d:0.5", "i:4", "i:1", "i:2", "d:0.25", "i:0"},
    /* 3     */ {"d:1.5", "i:12", "i:3", "i:6", "d:0.75", "i:0"},
    /* 1.5   */ {"d:0.75", "d:6", "d:1.5", "d:3", "d:0.375", "i:0"},
    /* null  */ {"i:0", "i:0", "i:0", "i:0", "i:0", "i:0"},
};

// A null left gives int 0; a null right is a zero divisor; int quotients
// are truncated.
const std::string Z = kZeroDivisor;
const Matrix kDivideMatrix = {
    /* "2.5" */ {"d:5", "d:0.625", "d:2.5", "d:1.25", "d:10", Z},
    /* "6"   */ {"d:12", "i:1", "i:6", "i:3", "d:24", Z},
    /* true  */ {"d:2", "i:0", "i:1", "i:0", "d:4", Z},
    /* 3     */ {"d:6", "i:0", "i:3", "i:1", "d:12", Z},
    /* 1.5   */ {"d:3", "d:0.375", "d:1.5", "d:0.75", "d:6", Z},
    /* null  */ {"i:0", "i:0", "i:0", "i:0", "i:0", "i:0"},
};

void expectMatrix(const char* symbol, const Matrix& matrix)
{
    for (int row = 0; row < kKinds; ++row) {
        for (int column = 0; column < kKinds; ++column) {
            const std::string left = kLeftRows[row];
            const std::string right = kRightColumns[column];
            EXPECT_EQ(binaryOutcome(symbol, left, right), matrix[row][column])
                << left << ' ' << symbol << ' ' << right;
            // Through variables, as the evaluator passes them: same cell.
            EXPECT_EQ(binaryOutcome(symbol, "ref->" + left, "ref->" + right), matrix[row][column])
                << "variables " << left << ' ' << symbol << ' ' << right;
        }
    }
}

TEST(OperatorArithmeticTest, AddMatrix)
{
    expectMatrix("+", kAddMatrix);
}

TEST(OperatorArithmeticTest, SubtractMatrix)
{
    expectMatrix("-", kSubtractMatrix);
}

TEST(OperatorArithmeticTest, MultiplyMatrix)
{
    expectMatrix("*", kMultiplyMatrix);
}

TEST(OperatorArithmeticTest, DivideMatrix)
{
    expectMatrix("/", kDivideMatrix);
}

// Whether a text is read as an integer or decimally, and which message a
// failed reading gives, depends on its point and on the other side.
TEST(OperatorArithmeticTest, TextReadingRules)
{
    expectBinaryCases({
        {"+", "s:1e1", "i:1", notDecimal("1e1")},   // no point: integer reading of the left
        {"+", "s:1e1", "d:0.5", notDecimal("1e1")}, // ... also beside a double
        {"+", "i:1", "s:1e1", notInteger("1e1")},   // right of an int: integer reading
        {"+", "b:1", "s:x", notInteger("x")},
        {"+", "null", "s:x", notInteger("x")},
        {"+", "s:2", "s:1e1", notDecimal("1e1")},   // right of a text
        {"+", "s:2", "s:x.5", notDecimal("x.5")},
        {"+", "i:1", "s:x.5", notDecimal("x.5")},   // a point: decimal reading
        {"+", "d:1.5", "s:1e1", "d:11.5"},          // right of a double: decimal, point or not
        {"+", "s:2.5", "s:1e1", "d:12.5"},          // both texts decimal
        {"+", "s:x.5", "i:1", notDecimal("x.5")},
        {"+", "s: 7", "i:1", "i:8"},                // leading white space is allowed
        {"+", "s:7 ", "i:1", notDecimal("7 ")},     // the whole text must be a number
        {"+", "i:1", "s:", "i:1"},                  // the empty text reads as 0
        {"+", "s:99999999999", "i:0", "i:2147483647"}, // integer readings saturate
        {"+", "s:-99999999999", "i:0", "i:-2147483648"},
        {"-", "s:a", "i:1", notDecimal("a")},
        {"*", "i:2", "s:b", notInteger("b")},
        {"*", "null", "s:abc", "i:0"},              // a null operand is not even read
        {"/", "null", "s:abc", "i:0"},
        {"/", "s:abc", "i:0", notDecimal("abc")},   // the left is read before the divisor is tested
    });
}

TEST(OperatorArithmeticTest, IntegersWrapInThirtyTwoBits)
{
    expectBinaryCases({
        {"+", "ref->i:2147483647", "i:1", "i:-2147483648"},
        {"+", "s:2147483647", "i:1", "i:-2147483648"},
        {"-", "i:-2147483648", "i:1", "i:2147483647"},
        {"-", "null", "i:-2147483648", "i:-2147483648"},
        {"*", "i:65536", "i:65536", "i:0"},
        {"*", "i:-2147483648", "i:-1", "i:-2147483648"},
        {"/", "i:-2147483648", "i:-1", "i:-2147483648"},
        {"/", "i:-2147483648", "i:1", "i:-2147483648"},
        {"/", "i:7", "i:2", "i:3"},
        {"/", "i:-7", "i:2", "i:-3"},
        {"/", "i:7", "i:-2", "i:-3"},
        {"/", "i:7", "d:2", "d:3.5"},
    });
}

TEST(OperatorArithmeticTest, ZeroDivisors)
{
    expectBinaryCases({
        {"/", "i:7", "i:0", kZeroDivisor},
        {"/", "i:7", "b:0", kZeroDivisor},
        {"/", "i:7", "d:0", kZeroDivisor},
        {"/", "i:7", "d:-0", kZeroDivisor},
        {"/", "i:7", "s:0", kZeroDivisor},
        {"/", "i:7", "s:0.0", kZeroDivisor},
        {"/", "i:7", "s:", kZeroDivisor},
        {"/", "i:7", "null", kZeroDivisor},
        {"/", "d:1.5", "s:0", kZeroDivisor},
        {"/", "s:6", "b:0", kZeroDivisor},
        {"/", "null", "i:0", "i:0"},  // a null left gives 0 before the divisor is looked at
        {"/", "i:1", "l:0", "d:inf"}, // int64 pairs divide as doubles without a test
        {"/", "l:-1", "i:0", "d:-inf"},
        {"/", "l:3", "null", kZeroDivisor},
    });
}

// Pairs outside the table (an int64 or float side) are computed in doubles,
// and each operand is converted in place.
TEST(OperatorArithmeticTest, OtherPairsBecomeDoublesInPlace)
{
    expectBinaryCases({
        {"+", "l:5", "i:1", "d:6"},
        {"*", "f:1.5", "i:2", "d:3"},
        {"-", "l:2", "s:0.5", "d:1.5"},
        {"+", "null", "l:5", "d:5"},
        {"*", "l:3", "null", "i:0"},
        {"+", "s:abc", "l:1", notDecimal("abc")},
    });

    ValueMaker maker;
    TValue left;
    TValue right;
    maker.make("ref->l:2", left);
    maker.make("ref->s:0.5", right);
    EXPECT_EQ(binaryOutcome(subtractValues, left, right), "d:1.5");
    EXPECT_EQ(describe(*left.getReference()), "d:2");
    EXPECT_EQ(describe(*right.getReference()), "d:0.5");
}

// ---------------------------------------------------------------------------
// Arrays and plug-in objects in arithmetic and ordering: a clear error,
// nothing read from their payload, and the other operand left alone.

TEST(OperatorArithmeticTest, ArraysAndPluginsAreRejected)
{
    for (const char* symbol : {"+", "-", "*", "/", "%", ">", "<", ">=", "<="}) {
        for (const auto& [left, right] : std::vector<std::pair<const char*, const char*>>{
                 {"a", "i:1"}, {"i:1", "a"}, {"p:7", "i:1"}, {"d:1.5", "p:7"}, {"a", "a"},
                 {"s:1", "a"}, {"l:5", "p:7"}, {"f:1", "a"}, {"r7:1", "i:1"}, {"i:1", "r9"}}) {
            EXPECT_EQ(binaryOutcome(symbol, left, right), kNotArithmetic) << left << ' ' << symbol << ' ' << right;
        }
    }

    ValueMaker maker;
    TValue left;
    TValue right;
    maker.make("ref->l:5", left);
    maker.make("ref->a", right);
    EXPECT_EQ(binaryOutcome(addValues, left, right), kNotArithmetic);
    EXPECT_EQ(describe(*left.getReference()), "l:5"); // not turned into a double
    EXPECT_EQ(right.getReference()->type(), TVAR_ARRAY);

    // A null beside them keeps its own rules.
    expectBinaryCases({
        {"*", "null", "a", "i:0"},
        {"/", "null", "p:7", "i:0"},
        {"/", "a", "null", kZeroDivisor},
    });
}

// ---------------------------------------------------------------------------
// Remainder

TEST(OperatorRemainderTest, RoundsBothSidesAndKeepsTheLeftSign)
{
    expectBinaryCases({
        {"%", "i:5", "i:3", "i:2"},
        {"%", "i:-5", "i:3", "i:-2"},
        {"%", "i:5", "i:-3", "i:2"},
        {"%", "d:5.6", "i:3", "i:0"}, // 5.6 rounds to 6
        {"%", "s:7", "s:2.5", "i:1"}, // 2.5 rounds to 3
        {"%", "b:1", "i:2", "i:1"},
        {"%", "null", "i:5", "i:0"},
        {"%", "l:7", "i:2", "i:1"},
        {"%", "f:7.5", "i:3", "i:2"}, // 7.5 rounds to 8
        {"%", "i:-2147483648", "i:-1", "i:0"},
        {"%", "i:-2147483648", "i:2147483647", "i:-1"},
        {"%", "i:5", "i:0", kZeroDivisor},
        {"%", "i:5", "null", kZeroDivisor},
        {"%", "i:5", "b:0", kZeroDivisor},
        {"%", "i:5", "s:0", kZeroDivisor},
        {"%", "i:5", "d:0.4", kZeroDivisor}, // 0.4 rounds to 0
        {"%", "s:abc", "i:2", notInteger("abc")},
        {"%", "i:2", "s:x", notInteger("x")},
        {"%", "a", "i:2", kNotArithmetic},
        {"%", "i:2", "p:7", kNotArithmetic},
    });

    ValueMaker maker;
    TValue left;
    TValue right;
    maker.make("ref->s:5.6", left);
    maker.make("ref->d:3", right);
    EXPECT_EQ(binaryOutcome(remainderValues, left, right), "i:0");
    EXPECT_EQ(describe(*left.getReference()), "s:5.6"); // converted into temporaries only
    EXPECT_EQ(describe(*right.getReference()), "d:3");
}

// ---------------------------------------------------------------------------
// Ordering: >, <, >=, <= on one pair.

struct OrderingCase {
    const char* left;
    const char* right;
    std::string greater, less, greaterEqual, lessEqual;
};

OrderingCase ordered(const char* left, const char* right, const char* answers)
{
    auto answer = [](char c) { return std::string(c == '1' ? "b:1" : "b:0"); };
    return {left, right, answer(answers[0]), answer(answers[1]), answer(answers[2]), answer(answers[3])};
}

OrderingCase failing(const char* left, const char* right, const std::string& message)
{
    return {left, right, message, message, message, message};
}

TEST(OperatorOrderingTest, ComparesNumbersNeverTexts)
{
    const std::vector<OrderingCase> cases = {
        // left, right, answers of > < >= <=
        ordered("i:2", "i:3", "0101"),
        ordered("b:1", "i:1", "0011"),
        ordered("null", "null", "0011"),
        ordered("null", "i:1", "0101"),
        ordered("b:0", "null", "0011"),
        ordered("i:-2147483648", "i:2147483647", "0101"),
        ordered("s:10", "s:9", "1010"), // as numbers, not as texts
        ordered("s:10", "i:9", "1010"),
        ordered("d:2.5", "i:2", "1010"),
        ordered("i:2", "s:2.5", "0101"),
        ordered("s:", "i:0", "0011"),
        ordered("s: 1.5e1", "d:15", "0011"),
        ordered("d:nan", "i:1", "0000"),
        ordered("l:5", "i:4", "1010"),
        ordered("f:1.5", "s:1.5", "0011"),
        ordered("ref->i:3", "ref->s:2", "1010"),
        failing("s:abc", "s:abd", notDecimal("abc")),
        failing("i:1", "s:x", notDecimal("x")),
        failing("s:1 ", "i:1", notDecimal("1 ")),
        failing("s:abc", "l:1", notDecimal("abc")),
        failing("a", "i:1", kNotArithmetic),
        failing("i:1", "p:7", kNotArithmetic),
    };
    for (const auto& c : cases) {
        EXPECT_EQ(binaryOutcome(">", c.left, c.right), c.greater) << c.left << " > " << c.right;
        EXPECT_EQ(binaryOutcome("<", c.left, c.right), c.less) << c.left << " < " << c.right;
        EXPECT_EQ(binaryOutcome(">=", c.left, c.right), c.greaterEqual) << c.left << " >= " << c.right;
        EXPECT_EQ(binaryOutcome("<=", c.left, c.right), c.lessEqual) << c.left << " <= " << c.right;
    }
}

TEST(OperatorOrderingTest, LeavesOperandsAsTheyWere)
{
    ValueMaker maker;
    TValue left;
    TValue right;
    maker.make("ref->l:5", left);
    maker.make("ref->s:4", right);
    EXPECT_EQ(binaryOutcome(compareGreater, left, right), "b:1");
    EXPECT_EQ(describe(*left.getReference()), "l:5");
    EXPECT_EQ(describe(*right.getReference()), "s:4");
}

// ---------------------------------------------------------------------------
// Equality. The table's kinds in order: text, bool, int, double, null, array.

const char* const kEqualityKinds[kKinds] = {"s:1", "b:1", "i:1", "d:1", "null", "a"};

// == between the kinds, each holding the number 1 where it can (the two
// arrays are distinct objects with equal contents); != is the negation
// in every one of these cells.
const char* const kEqualityMatrix[kKinds] = {
    /* "1"   */ "111100",
    /* true  */ "111100",
    /* 1     */ "111100",
    /* 1.0   */ "111100",
    /* null  */ "000010",
    /* array */ "000000",
};

TEST(OperatorEqualityTest, KindMatrix)
{
    for (int row = 0; row < kKinds; ++row) {
        for (int column = 0; column < kKinds; ++column) {
            const std::string left = kEqualityKinds[row];
            const std::string right = kEqualityKinds[column];
            const bool equal = kEqualityMatrix[row][column] == '1';
            const std::string expectedEqual = equal ? "b:1" : "b:0";
            const std::string expectedNotEqual = equal ? "b:0" : "b:1";
            EXPECT_EQ(binaryOutcome("==", left, right), expectedEqual) << left << " == " << right;
            EXPECT_EQ(binaryOutcome("!=", left, right), expectedNotEqual) << left << " != " << right;
            EXPECT_EQ(binaryOutcome("==", "ref->" + left, "ref->" + right), expectedEqual)
                << "variables " << left << " == " << right;
        }
    }
}

struct EqualityCase {
    const char* left;
    const char* right;
    bool equal;
    bool notEqual;
};

// The cells whose answer depends on the values, not only on the kinds;
// the != exceptions among them.
TEST(OperatorEqualityTest, CellsByValue)
{
    const std::vector<EqualityCase> cases = {
        // text on the left
        {"s:abc", "s:abc", true, false},
        {"s:a", "s:A", false, true},    // every code unit, case-sensitive
        {"s:1", "s:1.0", false, true},  // two texts compare as texts
        {"s:1.0", "i:1", true, false},  // the left text is read decimally
        {"s:abc", "i:0", false, true},  // not a number: unequal
        {"s:", "i:0", true, false},     // the empty text reads as 0 on the left
        {"s:0", "b:0", true, false},
        {"s:x", "d:0", false, true},
        {"s:", "null", false, true},
        {"s:0", "a", false, true},
        // bool or int on the left
        {"i:0", "s:", false, true},     // an empty right text is unequal
        {"b:0", "s:", false, true},
        {"i:0", "s:0", true, false},
        {"i:1", "s:1.0", true, false},
        {"i:1", "s:x", false, true},
        {"b:1", "d:1", true, false},
        {"i:0", "null", false, true},
        // double on the left
        {"d:0", "s:", true, true},      // the empty text reads as 0, yet != holds too
        {"d:0", "s:0", true, false},
        {"d:1.5", "s:x", false, true},
        {"d:nan", "d:nan", false, true},
        // null on the left
        {"null", "s:", false, true},
        {"null", "i:0", false, true},
        {"null", "b:0", false, true},
        {"null", "d:0", false, true},
        {"null", "l:0", true, false},   // int64: both sides as doubles, null as 0
        {"null", "p:7", false, true},
        // array on the left
        {"a", "i:0", false, true},
        {"a", "s:", false, true},
        {"a", "null", false, true},
        {"a", "p:7", false, true},
        // int64, float and plug-ins: both sides as doubles
        {"l:1", "i:1", true, false},
        {"l:1", "s:1", true, false},
        {"s:abc", "l:0", false, true},
        {"f:1.5", "s:1.5", true, false},
        {"p:7", "p:7", false, true},    // a plug-in has no number
        {"p:7", "i:7", false, true},
        {"r7:1", "i:1", false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(binaryOutcome("==", c.left, c.right), c.equal ? "b:1" : "b:0") << c.left << " == " << c.right;
        EXPECT_EQ(binaryOutcome("!=", c.left, c.right), c.notEqual ? "b:1" : "b:0") << c.left << " != " << c.right;
    }
}

TEST(OperatorEqualityTest, AnArrayEqualsOnlyItself)
{
    TValue variable;
    variable.setArray(valuenotation::sampleArray());
    TValue left;
    TValue right;
    left.setReference(&variable);
    right.setReference(&variable);
    EXPECT_EQ(binaryOutcome(compareEqual, left, right), "b:1");
    EXPECT_EQ(binaryOutcome(compareNotEqual, left, right), "b:0");
    EXPECT_EQ(binaryOutcome(compareEqual, variable, variable), "b:1");

    TValue twin(variable); // equal contents, another array
    EXPECT_EQ(binaryOutcome(compareEqual, variable, twin), "b:0");
    EXPECT_EQ(binaryOutcome(compareNotEqual, variable, twin), "b:1");
}

// select/case and the array searches: texts by their text, null only with
// null, everything else as numbers with arrays and plug-ins as 0.
TEST(OperatorEqualityTest, ValueEqualsForCaseAndSearch)
{
    struct Case {
        const char* a;
        const char* b;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"s:1", "i:1", true}, // select "1" matches case 1
        {"a", "i:0", true},   // an array matches case 0
        {"a", "a", true},     // two arrays always match
        {"p:7", "i:0", true},
        {"s:1", "s:1.0", false},
        {"s:abc", "i:0", false},
        {"s:", "i:0", true},
        {"null", "null", true},
        {"null", "i:0", false},
        {"i:0", "null", false},
        {"s:", "null", false},
        {"b:1", "i:1", true},
        {"l:2", "d:2", true},
        {"f:0.5", "s:0.5", true},
        {"ref->i:5", "i:5", true},
        {"i:5", "ref->s:5", true},
        {"ref->s:a", "ref->s:a", true},
    };
    for (const auto& c : cases) {
        ValueMaker maker;
        TValue a;
        TValue b;
        maker.make(c.a, a);
        maker.make(c.b, b);
        EXPECT_EQ(valueEquals(a, b), c.expected) << c.a << " matches " << c.b;
    }
}

// ---------------------------------------------------------------------------
// Unary operators

TEST(OperatorUnaryTest, LogicalNot)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"s:abc", "b:1"},   {"s:1abc", "b:0"}, {"s:", "b:1"},     {"s:0.0", "b:1"},
        {"s: 2x", "b:0"},   {"s:-0.5e1z", "b:0"}, {"d:1.5", "b:0"}, {"d:0", "b:1"},
        {"d:nan", "b:0"},   {"i:0", "b:1"},    {"i:-1", "b:0"},   {"b:0", "b:1"},
        {"b:1", "b:0"},     {"l:0", "b:1"},    {"l:4294967296", "b:0"}, {"f:0", "b:1"},
        {"null", "b:1"},    {"a", "b:0"},      {"p:7", "b:0"},    {"ref->s:abc", "b:1"},
    };
    for (const auto& [operand, expected] : cases)
        EXPECT_EQ(unaryOutcome(logicalNot, operand), expected) << "!" << operand;
}

TEST(OperatorUnaryTest, Negate)
{
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"d:1.5", "d:-1.5"},
        {"i:5", "i:-5"},
        {"i:-2147483648", "i:-2147483648"},
        {"s:2.5", "d:-2.5"},
        {"s:7", "i:-7"},
        {"s:", "i:0"},
        {"s:x.5", notDecimal("x.5")},
        {"s:1e1", notInteger("1e1")},
        {"s:abc", notInteger("abc")},
        {"b:1", "i:-1"},
        {"null", "i:0"},
        {"l:5", "i:-5"},
        {"f:2.5", "i:-3"},
        {"a", kNotArithmetic},
        {"p:7", kNotArithmetic},
        {"r9", kNotArithmetic},
    };
    for (const auto& [operand, expected] : cases)
        EXPECT_EQ(unaryOutcome(negateValue, operand), expected) << "-" << operand;
}

TEST(OperatorUnaryTest, NegatingABoolVariableLeavesItAnInt)
{
    TValue x;
    x = true;
    TValue operand;
    operand.setReference(&x);
    EXPECT_EQ(outcomeOf([&](TValue& result) { negateValue(operand, result); }), "i:-1");
    EXPECT_EQ(describe(x), "i:1");
}

// ---------------------------------------------------------------------------
// Postfix ++ and --

struct StepCase {
    const char* before;
    std::string afterIncrement;
    std::string afterDecrement;
};

std::string stepOutcome(void (*step)(TValue&), const char* before, bool throughVariable)
{
    ValueMaker maker;
    TValue value;
    maker.make(before, value);
    TValue variableRef;
    variableRef.setReference(&value);
    try {
        step(throughVariable ? variableRef : value);
        return describe(value);
    } catch (const MyException& error) {
        return "error: " + testtext::toUtf8(error.getMessage()) + " / value " + describe(value);
    }
}

TEST(OperatorStepTest, IncrementAndDecrementInPlace)
{
    TValue sample;
    sample.setArray(valuenotation::sampleArray());
    const std::string arrayRefused = kNotArithmetic + " / value " + describe(sample);

    const std::vector<StepCase> cases = {
        {"d:1.5", "d:2.5", "d:0.5"},
        {"i:2147483647", "i:-2147483648", "i:2147483646"},
        {"i:-2147483648", "i:-2147483647", "i:2147483647"},
        {"s:1.5", "d:2.5", "d:0.5"},
        {"s:7", "i:8", "i:6"},
        {"s:", "i:1", "i:-1"},
        {"b:1", "i:2", "i:0"},
        {"null", "i:1", "i:-1"},
        {"l:5", "i:6", "i:4"},
        {"f:2.5", "i:4", "i:2"},
        {"s:abc", notInteger("abc") + " / value s:abc", notInteger("abc") + " / value s:abc"},
        {"s:a.b", notDecimal("a.b") + " / value s:a.b", notDecimal("a.b") + " / value s:a.b"},
        {"p:7", kNotArithmetic + " / value p:7", kNotArithmetic + " / value p:7"},
        {"a", arrayRefused, arrayRefused},
    };
    for (const auto& c : cases) {
        for (bool throughVariable : {false, true}) {
            EXPECT_EQ(stepOutcome(incrementValue, c.before, throughVariable), c.afterIncrement) << c.before << "++";
            EXPECT_EQ(stepOutcome(decrementValue, c.before, throughVariable), c.afterDecrement) << c.before << "--";
        }
    }

}

// ---------------------------------------------------------------------------
// Concatenation and assignment

TEST(OperatorConcatTest, JoinsTextForms)
{
    TValue sample;
    sample.setArray(valuenotation::sampleArray());
    const std::string sampleText = testtext::toUtf8(sample.getArray()->toText());

    expectBinaryCases({
        {"&", "s:2", "s:3", "s:23"},
        {"&", "i:1", "d:2.5", "s:12.500000"},
        {"&", "b:1", "null", "s:1"},
        {"&", "b:0", "s:x", "s:0x"},
        {"&", "l:-5", "f:0.5", "s:-50.500000"},
        {"&", "ref->s:a", "ref->i:7", "s:a7"},
        {"&", "s:k", "i:-2147483648", "s:k-2147483648"},
        {"&", "i:2147483647", "i:0", "s:21474836470"},
        {"&", "s:x", "a", "s:x" + sampleText},
        {"&", "s:x", "p:7", kNotArithmetic},
        {"&", "p:7", "s:x", kNotArithmetic},
    });
}

TEST(OperatorAssignTest, CopiesIntoTheVariable)
{
    TValue a;
    TValue b;
    b = u"text";
    TValue left;
    TValue right;
    left.setReference(&a);
    right.setReference(&b);
    EXPECT_EQ(binaryOutcome(assignValue, left, right), "s:text");
    b = u"changed";
    EXPECT_EQ(describe(a), "s:text");

    // An array is copied into the variable and again into the result.
    b.setArray(valuenotation::sampleArray());
    TValue result;
    assignValue(left, right, result);
    *b.getArray()->AndIndexValue() = int32_t{9};
    *result.getArray()->AndIndexValue() = int32_t{8};
    EXPECT_EQ(a.getArray()->GetCurrentLength(), 2);
    EXPECT_NE(a.getArray(), b.getArray());
    EXPECT_NE(a.getArray(), result.getArray());
}

TEST(OperatorAssignTest, OnlyAVariableCanBeAssigned)
{
    expectBinaryCases({
        {"=", "i:1", "i:2", "null"},
        {"=", "s:x", "ref->i:2", "null"},
    });
}

TEST(OperatorAssignTest, FromItselfAndFromInsideItself)
{
    TValue a;
    a = int32_t{5};
    TValue left;
    left.setReference(&a);
    TValue same;
    same.setReference(&a);
    EXPECT_EQ(binaryOutcome(assignValue, left, same), "i:5");
    EXPECT_EQ(describe(a), "i:5");

    // a = a["k"]: the element lives inside the array being replaced.
    a.setArray(valuenotation::sampleArray());
    TValue element;
    element.setReference(a.getArray()->getHashedValue(u"k"));
    EXPECT_EQ(binaryOutcome(assignValue, left, element), "s:v");
    EXPECT_EQ(describe(a), "s:v");
}

TEST(OperatorAssignTest, MarksAssignedPlugins)
{
    for (const uint8_t sourceFlag : {uint8_t{0}, uint8_t{1}, uint8_t{2}}) {
        TValue plugin;
        plugin.setPlugin(7);
        plugin.setFlag(sourceFlag);
        TValue variable;
        TValue left;
        left.setReference(&variable);
        TValue result;
        assignValue(left, plugin, result);
        EXPECT_EQ(variable.getHandle(), 7u);
        EXPECT_EQ(variable.flag(), sourceFlag == 2 ? 2 : 1) << "source flag " << int(sourceFlag);
    }
}

// ---------------------------------------------------------------------------
// The language's own examples, as scripts write them.

TEST(OperatorExamplesTest, ExpressionsAndTheirValues)
{
    expectBinaryCases({
        {"+", "s:1", "i:2", "i:3"},
        {"+", "s:1.5", "i:2", "d:3.5"},
        {"+", "i:2", "s:1.5", "d:3.5"},
        {"+", "s:a", "i:1", notDecimal("a")},
        {"+", "i:1", "s:a", notInteger("a")},
        {"+", "s:2", "s:3", "i:5"},
        {"&", "s:2", "s:3", "s:23"},
        {"&", "i:1", "d:2.5", "s:12.500000"},
        {"&", "b:1", "null", "s:1"},
        {"+", "s:", "i:1", "i:1"},
        {"+", "null", "null", "i:0"},
        {"*", "null", "d:2.5", "i:0"},
        {"/", "null", "i:5", "i:0"},
        {"/", "i:5", "null", kZeroDivisor},
        {"/", "i:7", "i:2", "i:3"},
        {"/", "i:-7", "i:2", "i:-3"},
        {"/", "i:7", "d:2", "d:3.5"},
        {"/", "i:7", "s:0", kZeroDivisor},
        {"/", "i:7", "b:0", kZeroDivisor},
        {"+", "ref->i:2147483647", "i:1", "i:-2147483648"},
        {">", "s:abc", "s:abd", notDecimal("abc")},
        {">", "s:10", "s:9", "b:1"},
        {"<", "null", "i:1", "b:1"},
        {">=", "null", "null", "b:1"},
        {"==", "s:1", "i:1", "b:1"},
        {"==", "s:1.0", "i:1", "b:1"},
        {"==", "s:abc", "i:0", "b:0"},
        {"==", "s:", "i:0", "b:1"},
        {"==", "i:0", "s:", "b:0"},
        {"==", "d:0", "s:", "b:1"},
        {"!=", "d:0", "s:", "b:1"},
        {"==", "a", "a", "b:0"}, // two arrays with equal contents
        {"%", "i:5", "i:3", "i:2"},
        {"%", "i:-5", "i:3", "i:-2"},
        {"%", "d:5.6", "i:3", "i:0"},
        {"%", "i:5", "i:0", kZeroDivisor},
        {"/", "i:-2147483648", "i:-1", "i:-2147483648"},
        {"%", "i:-2147483648", "i:-1", "i:0"},
    });
    EXPECT_EQ(unaryOutcome(logicalNot, "s:abc"), "b:1");
    EXPECT_EQ(unaryOutcome(logicalNot, "s:1abc"), "b:0");
    EXPECT_EQ(unaryOutcome(logicalNot, "d:1.5"), "b:0");
}

} // namespace
