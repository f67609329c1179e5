#include "runtime/Operators.h"

#include "runtime/IntegerMath.h"

#include <scrivcore/FormatWide.h>
#include <scrivcore/MyException.h>
#include <scrivcore/TValue.h>

#include "runtime/OperandNumbers.h"
#include "runtime/ValueTruth.h"
#include "values/NumberText.h"

#include <cstdint>
#include <string>

namespace {

using scriv::safeRemainder;
using scriv::wrappingAdd;
using scriv::wrappingDivide;
using scriv::wrappingMultiply;
using scriv::wrappingNegate;
using scriv::wrappingSubtract;

using scriv::hasPoint;
using scriv::intLikeValue;
using scriv::isIntLike;

constexpr char16_t kNotDecimalText[] = u"不能将字符串 %s 转换为小数型";
constexpr char16_t kNotIntegerText[] = u"不能将字符串 %s 转换为整型";
constexpr char16_t kZeroDivisor[] = u"除法运算中,除数不能为0";
constexpr char16_t kNotArithmetic[] = u"数组或插件对象不能参与算术或比较运算";

[[noreturn]] void raise(const char16_t* message)
{
    throw MyException(message);
}

[[noreturn]] void raiseText(const char16_t* format, const TValue& text)
{
    throw MyException(formatWideString(format, text.getString()).c_str());
}

// A conversion routine refused the value: a text names itself in the
// message; anything else is an array, a plug-in or a type no script makes.
[[noreturn]] void raiseUnconvertible(const char16_t* textFormat, const TValue& value)
{
    if (value.type() == TVAR_STRING)
        raiseText(textFormat, value);
    raise(kNotArithmetic);
}

// --- reading operands as numbers ---

// The types the operator tables name; any other type takes the
// conversion route.
bool isTableType(const TValue& value)
{
    switch (value.type()) {
    case TVAR_STRING:
    case TVAR_BOOL:
    case TVAR_INT:
    case TVAR_DOUBLE:
    case TVAR_NULL:
        return true;
    default:
        return false;
    }
}

// Types whose conversion to a number can never succeed.
bool isNeverNumber(const TValue& value)
{
    switch (value.type()) {
    case TVAR_ARRAY:
    case TVAR_PLUGIN:
    case TVAR_RESERVED7:
    case TVAR_RESERVED9:
        return true;
    default:
        return false;
    }
}

// Checked on both sides before anything is converted, so a failing
// operation leaves the other operand as it was.
void rejectNeverNumbers(const TValue& left, const TValue& right)
{
    if (isNeverNumber(left) || isNeverNumber(right))
        raise(kNotArithmetic);
}

double readDecimalOrRaise(const TValue& text)
{
    double number = 0;
    if (!scriv::readDecimal(text.getString(), number))
        raiseText(kNotDecimalText, text);
    return number;
}

int32_t readIntegerOrRaise(const TValue& text, const char16_t* failureFormat)
{
    int32_t number = 0;
    if (!scriv::readInteger(text.getString(), number))
        raiseText(failureFormat, text);
    return number;
}

// A value converted to double into a temporary; the operand stays.
double copiedDouble(const TValue& value)
{
    TValue converted;
    if (!value.CopyChangeType(TVAR_DOUBLE, converted))
        raiseUnconvertible(kNotDecimalText, value);
    return converted.getDouble();
}

// An arithmetic operand read as the tables say: an int or a double.
struct OperandNumber {
    bool isDouble = false;
    int32_t whole = 0;
    double real = 0.0;

    static OperandNumber integer(int32_t number) { return {false, number, 0.0}; }
    static OperandNumber decimal(double number) { return {true, 0, number}; }
    double asDouble() const { return isDouble ? real : static_cast<double>(whole); }
    bool isZero() const { return isDouble ? real == 0.0 : whole == 0; }
};

// The left operand of + - * /. A text with a point is read decimally, any
// other text as an integer (a failure names the decimal type, as the
// language always has).
OperandNumber leftArithmeticNumber(const TValue& left)
{
    switch (left.type()) {
    case TVAR_STRING:
        if (hasPoint(left.getString()))
            return OperandNumber::decimal(readDecimalOrRaise(left));
        return OperandNumber::integer(readIntegerOrRaise(left, kNotDecimalText));
    case TVAR_DOUBLE:
        return OperandNumber::decimal(left.getDouble());
    default:
        return OperandNumber::integer(intLikeValue(left));
    }
}

// The right operand of + - * /, which depends on what the left became: a
// text is read decimally when it has a point or the left is a double,
// otherwise as an integer.
OperandNumber rightArithmeticNumber(const TValue& right, const OperandNumber& left, bool leftIsText)
{
    switch (right.type()) {
    case TVAR_STRING:
        if (left.isDouble || hasPoint(right.getString()))
            return OperandNumber::decimal(readDecimalOrRaise(right));
        return OperandNumber::integer(readIntegerOrRaise(right, leftIsText ? kNotDecimalText : kNotIntegerText));
    case TVAR_DOUBLE:
        return OperandNumber::decimal(right.getDouble());
    default:
        return OperandNumber::integer(intLikeValue(right));
    }
}

// --- the arithmetic family ---

enum class Arithmetic { Add, Subtract, Multiply, Divide };

int32_t integerResult(Arithmetic operation, int32_t a, int32_t b)
{
    switch (operation) {
    case Arithmetic::Add:
        return wrappingAdd(a, b);
    case Arithmetic::Subtract:
        return wrappingSubtract(a, b);
    case Arithmetic::Multiply:
        return wrappingMultiply(a, b);
    case Arithmetic::Divide:
        return wrappingDivide(a, b);
    }
    return 0;
}

double doubleResult(Arithmetic operation, double a, double b)
{
    switch (operation) {
    case Arithmetic::Add:
        return a + b;
    case Arithmetic::Subtract:
        return a - b;
    case Arithmetic::Multiply:
        return a * b;
    case Arithmetic::Divide:
        return a / b;
    }
    return 0.0;
}

// Pairs outside the tables (int64, float, ...) are computed in doubles;
// both operands are converted in place, so a variable keeps the double.
void computeInDoubles(Arithmetic operation, TValue& left, TValue& right, TValue& result)
{
    rejectNeverNumbers(left, right);
    if (!left.ChangeType(TVAR_DOUBLE))
        raiseUnconvertible(kNotDecimalText, left);
    if (!right.ChangeType(TVAR_DOUBLE))
        raiseUnconvertible(kNotDecimalText, right);
    result = doubleResult(operation, left.getDouble(), right.getDouble());
}

void applyArithmetic(Arithmetic operation, TValue& leftOperand, TValue& rightOperand, TValue& result)
{
    result.Clear();
    TValue& left = leftOperand.target();
    TValue& right = rightOperand.target();

    // The common pairs first: two ints, or ints and doubles.
    if (left.type() == TVAR_INT && right.type() == TVAR_INT) {
        if (operation == Arithmetic::Divide && right.getInt() == 0)
            raise(kZeroDivisor);
        result = integerResult(operation, left.getInt(), right.getInt());
        return;
    }
    if ((left.type() == TVAR_DOUBLE || left.type() == TVAR_INT) &&
        (right.type() == TVAR_DOUBLE || right.type() == TVAR_INT)) {
        const double a = left.type() == TVAR_INT ? left.getInt() : left.getDouble();
        const double b = right.type() == TVAR_INT ? right.getInt() : right.getDouble();
        if (operation == Arithmetic::Divide && b == 0.0)
            raise(kZeroDivisor);
        result = doubleResult(operation, a, b);
        return;
    }

    if (operation == Arithmetic::Multiply && (left.isNull() || right.isNull())) {
        result = int32_t{0};
        return;
    }
    if (operation == Arithmetic::Divide) {
        if (left.isNull()) {
            result = int32_t{0};
            return;
        }
        if (right.isNull())
            raise(kZeroDivisor);
    }
    if (!isTableType(left) || !isTableType(right)) {
        computeInDoubles(operation, left, right, result);
        return;
    }

    const OperandNumber a = leftArithmeticNumber(left);
    const OperandNumber b = rightArithmeticNumber(right, a, left.type() == TVAR_STRING);
    if (operation == Arithmetic::Divide && b.isZero())
        raise(kZeroDivisor);
    if (!a.isDouble && !b.isDouble)
        result = integerResult(operation, a.whole, b.whole);
    else
        result = doubleResult(operation, a.asDouble(), b.asDouble());
}

// --- ordering ---

enum class Ordering { Greater, Less, GreaterEqual, LessEqual };

template <typename Number>
bool isOrdered(Ordering ordering, Number a, Number b)
{
    switch (ordering) {
    case Ordering::Greater:
        return a > b;
    case Ordering::Less:
        return a < b;
    case Ordering::GreaterEqual:
        return a >= b;
    case Ordering::LessEqual:
        return a <= b;
    }
    return false;
}

// A table-type operand as a number for ordering: texts by their decimal
// reading, so two texts are never compared as texts.
double orderingNumber(const TValue& value)
{
    switch (value.type()) {
    case TVAR_STRING:
        return readDecimalOrRaise(value);
    case TVAR_DOUBLE:
        return value.getDouble();
    default:
        return intLikeValue(value);
    }
}

void applyOrdering(Ordering ordering, TValue& leftOperand, TValue& rightOperand, TValue& result)
{
    result.Clear();
    const TValue& left = leftOperand.target();
    const TValue& right = rightOperand.target();

    if (left.type() == TVAR_INT && right.type() == TVAR_INT) {
        result = isOrdered(ordering, left.getInt(), right.getInt());
        return;
    }
    if (isIntLike(left) && isIntLike(right)) {
        result = isOrdered(ordering, intLikeValue(left), intLikeValue(right));
        return;
    }
    if (isTableType(left) && isTableType(right)) {
        const double a = orderingNumber(left);
        const double b = orderingNumber(right);
        result = isOrdered(ordering, a, b);
        return;
    }
    rejectNeverNumbers(left, right);
    const double a = copiedDouble(left);
    const double b = copiedDouble(right);
    result = isOrdered(ordering, a, b);
}

// --- equality ---

// Number of a bool, int or double for ==.
double scalarNumber(const TValue& value)
{
    return value.type() == TVAR_DOUBLE ? value.getDouble() : static_cast<double>(intLikeValue(value));
}

// Both sides converted to double into temporaries; a side that cannot be
// converted makes the pair unequal.
bool equalAfterConversion(const TValue& left, const TValue& right)
{
    TValue a;
    TValue b;
    return left.CopyChangeType(TVAR_DOUBLE, a) && right.CopyChangeType(TVAR_DOUBLE, b) &&
           a.getDouble() == b.getDouble();
}

bool textEqualsNumber(const TValue& text, double number)
{
    double read = 0;
    return scriv::readDecimal(text.getString(), read) && read == number;
}

bool stringEquals(const TValue& text, const TValue& other)
{
    switch (other.type()) {
    case TVAR_STRING:
        return text.stringStorage() == other.stringStorage();
    case TVAR_BOOL:
    case TVAR_INT:
    case TVAR_DOUBLE:
        return textEqualsNumber(text, scalarNumber(other));
    case TVAR_NULL:
    case TVAR_ARRAY: // an array never converts to a number
        return false;
    default:
        return equalAfterConversion(text, other);
    }
}

bool scalarEquals(const TValue& scalar, const TValue& other)
{
    switch (other.type()) {
    case TVAR_STRING:
        // An int or bool never equals the empty text; a double reads it as 0.
        if (scalar.type() != TVAR_DOUBLE && other.stringStorage().empty())
            return false;
        return textEqualsNumber(other, scalarNumber(scalar));
    case TVAR_BOOL:
    case TVAR_INT:
    case TVAR_DOUBLE:
        return scalarNumber(scalar) == scalarNumber(other);
    case TVAR_NULL:
        return false;
    default:
        return equalAfterConversion(scalar, other);
    }
}

bool nullEquals(const TValue& other)
{
    if (isTableType(other))
        return other.isNull();
    return equalAfterConversion(TValue(), other);
}

// Two arrays are equal when they are one array object: the same variable
// or element. Copies share their storage until one of them changes, so the
// storage says nothing here; the place that holds it does.
bool arrayEquals(const TValue& array, const TValue& other)
{
    if (other.type() == TVAR_ARRAY)
        return &array == &other;
    if (isTableType(other))
        return false;
    return equalAfterConversion(array, other);
}

bool valuesEqual(const TValue& left, const TValue& right)
{
    switch (left.type()) {
    case TVAR_STRING:
        return stringEquals(left, right);
    case TVAR_BOOL:
    case TVAR_INT:
    case TVAR_DOUBLE:
        return scalarEquals(left, right);
    case TVAR_NULL:
        return nullEquals(right);
    case TVAR_ARRAY:
        return arrayEquals(left, right);
    default:
        return equalAfterConversion(left, right);
    }
}

// --- text form, stepping ---

std::u16string textForm(const TValue& value)
{
    TValue text;
    if (!value.CopyChangeType(TVAR_STRING, text))
        raise(kNotArithmetic); // a plug-in object has no text form
    return std::move(text.stringStorage());
}

// ++ and -- on the variable's value itself. A value that cannot become a
// number raises and stays as it was.
void stepValue(TValue& operand, int32_t step)
{
    TValue& value = operand.target();
    switch (value.type()) {
    case TVAR_DOUBLE:
        value = value.getDouble() + step;
        return;
    case TVAR_INT:
        value = wrappingAdd(value.getInt(), step);
        return;
    case TVAR_STRING:
        if (hasPoint(value.getString())) {
            if (!value.ChangeType(TVAR_DOUBLE))
                raiseText(kNotDecimalText, value);
            value = value.getDouble() + step;
            return;
        }
        if (!value.ChangeType(TVAR_INT))
            raiseText(kNotIntegerText, value);
        value = wrappingAdd(value.getInt(), step);
        return;
    default:
        if (isNeverNumber(value) || !value.ChangeType(TVAR_INT))
            raise(kNotArithmetic);
        value = wrappingAdd(value.getInt(), step);
        return;
    }
}

} // namespace

void addValues(TValue& left, TValue& right, TValue& result)
{
    applyArithmetic(Arithmetic::Add, left, right, result);
}

void subtractValues(TValue& left, TValue& right, TValue& result)
{
    applyArithmetic(Arithmetic::Subtract, left, right, result);
}

void multiplyValues(TValue& left, TValue& right, TValue& result)
{
    applyArithmetic(Arithmetic::Multiply, left, right, result);
}

void divideValues(TValue& left, TValue& right, TValue& result)
{
    applyArithmetic(Arithmetic::Divide, left, right, result);
}

void remainderValues(TValue& leftOperand, TValue& rightOperand, TValue& result)
{
    result.Clear();
    const TValue& left = leftOperand.target();
    const TValue& right = rightOperand.target();
    if (left.type() == TVAR_INT && right.type() == TVAR_INT) {
        if (right.getInt() == 0)
            raise(kZeroDivisor);
        result = safeRemainder(left.getInt(), right.getInt());
        return;
    }
    rejectNeverNumbers(left, right);
    TValue a;
    TValue b;
    if (!left.CopyChangeType(TVAR_INT, a))
        raiseUnconvertible(kNotIntegerText, left);
    if (!right.CopyChangeType(TVAR_INT, b))
        raiseUnconvertible(kNotIntegerText, right);
    if (b.getInt() == 0)
        raise(kZeroDivisor);
    result = safeRemainder(a.getInt(), b.getInt());
}

void compareGreater(TValue& left, TValue& right, TValue& result)
{
    applyOrdering(Ordering::Greater, left, right, result);
}

void compareLess(TValue& left, TValue& right, TValue& result)
{
    applyOrdering(Ordering::Less, left, right, result);
}

void compareGreaterEqual(TValue& left, TValue& right, TValue& result)
{
    applyOrdering(Ordering::GreaterEqual, left, right, result);
}

void compareLessEqual(TValue& left, TValue& right, TValue& result)
{
    applyOrdering(Ordering::LessEqual, left, right, result);
}

void compareEqual(TValue& left, TValue& right, TValue& result)
{
    result.Clear();
    result = valuesEqual(left.target(), right.target());
}

void compareNotEqual(TValue& leftOperand, TValue& rightOperand, TValue& result)
{
    result.Clear();
    const TValue& left = leftOperand.target();
    const TValue& right = rightOperand.target();
    // A double and the empty text are unequal here although == reads the
    // text as 0 and finds them equal.
    if (left.type() == TVAR_DOUBLE && right.type() == TVAR_STRING && right.stringStorage().empty()) {
        result = true;
        return;
    }
    result = !valuesEqual(left, right);
}

namespace {

TValue* assignInto(TValue& left, TValue& rightOperand)
{
    if (left.type() != TVAR_REFERENCE || !left.getReference())
        return nullptr; // only a variable can be assigned to
    TValue& variable = *left.getReference();
    if (rightOperand.type() != TVAR_REFERENCE) {
        // A value of the expression's own: it may move in, as nothing else
        // reads it afterwards.
        variable = std::move(rightOperand);
    } else {
        const TValue& right = rightOperand.target();
        if (&right == &variable)
            return &variable;
        variable = right; // deep copy; safe when right lives inside variable
    }
    if (variable.type() == TVAR_PLUGIN)
        variable.setCreateCom();
    return &variable;
}

} // namespace

void assignValue(TValue& left, TValue& rightOperand, TValue& result)
{
    result.Clear();
    if (TValue* variable = assignInto(left, rightOperand))
        result = *variable;
}

void assignValueDiscardingResult(TValue& left, TValue& right)
{
    assignInto(left, right);
}

void appendTextForm(std::u16string& out, const TValue& value)
{
    if (value.type() == TVAR_STRING)
        out += value.stringStorage();
    else if (value.type() == TVAR_INT) // "k" & i: its digits, without a text value in between
        scriv::appendDecimal(out, value.getInt());
    else
        out += textForm(value);
}

void concatValues(TValue& left, TValue& right, TValue& result)
{
    result.Clear();
    std::u16string joined;
    appendTextForm(joined, left.target());
    appendTextForm(joined, right.target());
    result.setString(std::move(joined));
}

bool appendToText(TValue& text, TValue& right)
{
    if (text.type() != TVAR_STRING)
        return false;
    const TValue& appended = right.target();
    if (&appended == &text) {
        std::u16string twice = text.stringStorage();
        text.stringStorage() += twice;
    } else {
        appendTextForm(text.stringStorage(), appended);
    }
    return true;
}

void logicalNot(TValue& operand, TValue& result)
{
    result.Clear();
    result = !scriv::truthForNot(operand.target());
}

void negateValue(TValue& operand, TValue& result)
{
    result.Clear();
    TValue& value = operand.target();
    switch (value.type()) {
    case TVAR_DOUBLE:
        result = -value.getDouble();
        return;
    case TVAR_INT:
        result = wrappingNegate(value.getInt());
        return;
    case TVAR_STRING:
        if (hasPoint(value.getString()))
            result = -readDecimalOrRaise(value);
        else
            result = wrappingNegate(readIntegerOrRaise(value, kNotIntegerText));
        return;
    case TVAR_BOOL:
    case TVAR_NULL:
    case TVAR_INT64:
    case TVAR_FLOAT:
        // Converted in place: the variable keeps the int.
        if (!value.ChangeType(TVAR_INT))
            raise(kNotArithmetic);
        result = wrappingNegate(value.getInt());
        return;
    default:
        raise(kNotArithmetic);
    }
}

void incrementValue(TValue& value)
{
    stepValue(value, 1);
}

void decrementValue(TValue& value)
{
    stepValue(value, -1);
}
