#pragma once

// Numbers as the numeric ways through expressions carry them, and the
// operations on them, as the operator tables define them for ints,
// doubles and bools.

#include "runtime/IntegerMath.h"
#include "runtime/NumericPath.h"

#include <scrivcore/MyException.h>
#include <scrivcore/TValue.h>

#include "values/NumberText.h"

#include <bit>
#include <cstdint>

namespace scriv {

inline constexpr const char16_t* kZeroDivisor = u"除法运算中,除数不能为0";

// Plain data, so that a stack of them costs nothing to set up. The
// operations are inline wherever they are used: the numeric way's nodes
// are each one operation on one or two numbers.
struct Number {
    // Fail: a variable was missing or held no number; the general way
    // must evaluate the expression.
    enum class Kind : uint8_t { Int, Double, Bool, Fail };
    // The int (also a bool's 0 or 1) or the double in one word, the kind in
    // the next: returned from a node, each comes back in a register of its
    // own, nothing packed or unpacked on the way.
    // An int is written as the whole word (bits), so that no part of the
    // word is left over from before and has to be kept.
    union {
        int32_t whole;
        double real;
        uint64_t bits;
    };
    Kind kind;
    static_assert(std::endian::native == std::endian::little, "an int is the low half of bits");

    static Number ofInt(int32_t value)
    {
        Number number;
        number.bits = static_cast<uint32_t>(value);
        number.kind = Kind::Int;
        return number;
    }
    static Number ofDouble(double value)
    {
        Number number;
        number.real = value;
        number.kind = Kind::Double;
        return number;
    }
    static Number ofBool(bool value)
    {
        Number number;
        number.bits = value ? 1 : 0;
        number.kind = Kind::Bool;
        return number;
    }
    static Number failed()
    {
        Number number;
        number.bits = 0;
        number.kind = Kind::Fail;
        return number;
    }

    bool isDouble() const { return kind == Kind::Double; }
    bool failedHere() const { return kind == Kind::Fail; }
    // Bools take part as 0 and 1, as the operator tables read them.
    double asDouble() const { return isDouble() ? real : whole; }
    bool isZero() const { return isDouble() ? real == 0.0 : whole == 0; }
    bool truth() const { return isDouble() ? real != 0.0 : whole != 0; }
    // The int a value converts to: doubles round half away from zero.
    int32_t asRoundedInt() const { return isDouble() ? roundToInt32(real) : whole; }
};

inline bool isNumberValue(const TValue& value)
{
    return value.type() == TVAR_INT || value.type() == TVAR_DOUBLE;
}

// A value known to be an int or a double.
inline Number readNumber(const TValue& value)
{
    return value.type() == TVAR_INT ? Number::ofInt(value.getInt()) : Number::ofDouble(value.getDouble());
}

// A value's number, or a failed number when it holds no int or double.
// Inline wherever it is used: reading an operand costs no call of its own.
[[gnu::always_inline]] inline Number numberIn(const TValue& value)
{
    if (value.type() == TVAR_INT)
        return Number::ofInt(value.getInt());
    if (value.type() == TVAR_DOUBLE)
        return Number::ofDouble(value.getDouble());
    return Number::failed();
}

// Ints first, then doubles: the usual numbers.
[[gnu::always_inline]] inline void storeNumber(const Number& number, TValue& target)
{
    if (number.kind == Number::Kind::Int)
        target = number.whole;
    else if (number.kind == Number::Kind::Double)
        target = number.real;
    else
        target = number.whole != 0;
}

// Add, Subtract, Multiply or Divide.
[[gnu::always_inline]] inline Number arithmetic(NumericCode code, const Number& left, const Number& right)
{
    if (code == NumericCode::Divide && right.isZero())
        throw MyException(kZeroDivisor);
    if (!left.isDouble() && !right.isDouble()) {
        switch (code) {
        case NumericCode::Add: return Number::ofInt(wrappingAdd(left.whole, right.whole));
        case NumericCode::Subtract: return Number::ofInt(wrappingSubtract(left.whole, right.whole));
        case NumericCode::Multiply: return Number::ofInt(wrappingMultiply(left.whole, right.whole));
        default: return Number::ofInt(wrappingDivide(left.whole, right.whole));
        }
    }
    const double a = left.asDouble();
    const double b = right.asDouble();
    switch (code) {
    case NumericCode::Add: return Number::ofDouble(a + b);
    case NumericCode::Subtract: return Number::ofDouble(a - b);
    case NumericCode::Multiply: return Number::ofDouble(a * b);
    default: return Number::ofDouble(a / b);
    }
}

// Both sides rounded to ints; the sign follows the left.
[[gnu::always_inline]] inline Number remainder(const Number& left, const Number& right)
{
    const int32_t divisor = right.asRoundedInt();
    if (divisor == 0)
        throw MyException(kZeroDivisor);
    return Number::ofInt(safeRemainder(left.asRoundedInt(), divisor));
}

// "% d" for a divisor fixed when the expression is read: a multiplication
// by a kept reciprocal in place of a division, with the same results as
// the operator (the sign follows the left). Holds for 2 <= |d| <= 2^31-1.
class ConstantDivisor {
public:
    static bool fits(int32_t divisor) { return divisor != INT32_MIN && (divisor > 1 || divisor < -1); }

    explicit ConstantDivisor(int32_t divisor)
        : magnitude_(static_cast<uint32_t>(divisor < 0 ? -divisor : divisor)),
          reciprocal_(UINT64_MAX / magnitude_ + 1)
    {
    }

    int32_t remainderOf(int32_t dividend) const
    {
        const uint32_t magnitude = dividend < 0 ? 0u - static_cast<uint32_t>(dividend) : static_cast<uint32_t>(dividend);
        // The fraction part of dividend / divisor, scaled to 64 bits, times
        // the divisor: its high half is the remainder.
        const uint64_t fraction = reciprocal_ * magnitude;
        const auto rest = static_cast<uint32_t>(highHalf(fraction, magnitude_));
        return dividend < 0 ? -static_cast<int32_t>(rest) : static_cast<int32_t>(rest);
    }

private:
    // The high 64 bits of the 96-bit product.
    static uint64_t highHalf(uint64_t a, uint32_t b)
    {
#if defined(__SIZEOF_INT128__)
        return static_cast<uint64_t>((static_cast<unsigned __int128>(a) * b) >> 64);
#else
        const uint64_t low = (a & 0xFFFFFFFFu) * b;
        const uint64_t high = (a >> 32) * b;
        return (high + (low >> 32)) >> 32;
#endif
    }

    uint32_t magnitude_;
    uint64_t reciprocal_;
};

// One comparison of two ints or two doubles.
template <typename T>
[[gnu::always_inline]] inline Number compared(NumericCode code, T a, T b)
{
    switch (code) {
    case NumericCode::Greater: return Number::ofBool(a > b);
    case NumericCode::Less: return Number::ofBool(a < b);
    case NumericCode::GreaterEqual: return Number::ofBool(a >= b);
    case NumericCode::LessEqual: return Number::ofBool(a <= b);
    case NumericCode::Equal: return Number::ofBool(a == b);
    default: return Number::ofBool(a != b);
    }
}

// Greater, Less, GreaterEqual, LessEqual, Equal or NotEqual: as ints when
// neither side is a double (exactly what comparing them as doubles gives).
[[gnu::always_inline]] inline Number comparison(NumericCode code, const Number& left, const Number& right)
{
    if (left.kind != Number::Kind::Double && right.kind != Number::Kind::Double)
        return compared(code, left.whole, right.whole);
    return compared(code, left.asDouble(), right.asDouble());
}

// "++" or "--" (step +1 or -1) on a variable known to hold an int or a
// double, in place.
inline void stepNumber(TValue& value, int32_t step)
{
    if (value.type() == TVAR_INT)
        value = wrappingAdd(value.getInt(), step);
    else
        value = value.getDouble() + step;
}

[[gnu::always_inline]] inline Number negate(const Number& operand)
{
    return operand.isDouble() ? Number::ofDouble(-operand.real) : Number::ofInt(wrappingNegate(operand.whole));
}

// And or Or: both sides have been evaluated already.
[[gnu::always_inline]] inline Number logical(NumericCode code, const Number& left, const Number& right)
{
    const bool a = left.truth();
    const bool b = right.truth();
    return Number::ofBool(code == NumericCode::And ? a && b : a || b);
}

} // namespace scriv
