/*
 * Holds the one constant table of operator rows and hands it out by pointer. The inline lookup in
 * the header indexes it by the node type's value, so the compile-time check below keeps each row
 * at the index equal to its type. Unknown types are reported through one out-of-line throwing
 * function.
 */
#include "runtime/OperatorTable.h"

#include "runtime/Operators.h"

#include <scrivcore/FormatWide.h>
#include <scrivcore/MyException.h>

#include <array>

namespace scriv {
namespace {

using Code = NumericCode;
using Type = ExpNodeType;

// In the order of the types' values, so that a type finds its row by value.
constexpr std::array<OperatorRow, kOperatorRowCount> kRows = {{
    {Type::Operand, 0, nullptr, true, Code::PushVariable},
    {Type::Not, 3, nullptr, true, Code::Not},
    {Type::Multiply, 4, multiplyValues, true, Code::Multiply},
    {Type::Divide, 4, divideValues, true, Code::Divide},
    {Type::Remainder, 4, remainderValues, true, Code::Remainder},
    {Type::Add, 5, addValues, true, Code::Add},
    {Type::Subtract, 5, subtractValues, true, Code::Subtract},
    {Type::Greater, 7, compareGreater, true, Code::Greater},
    {Type::Less, 7, compareLess, true, Code::Less},
    {Type::Assign, 13, nullptr, true, Code::Assign},
    {Type::Equal, 8, compareEqual, true, Code::Equal},
    {Type::NotEqual, 8, compareNotEqual, true, Code::NotEqual},
    {Type::GreaterEqual, 7, compareGreaterEqual, true, Code::GreaterEqual},
    {Type::LessEqual, 7, compareLessEqual, true, Code::LessEqual},
    {Type::And, 11, nullptr, true, Code::And},
    {Type::Or, 12, nullptr, true, Code::Or},
    {Type::Negate, 2, nullptr, true, Code::Negate},
    {Type::Concat, 5, concatValues, false, Code::Assign},
    // The bit operators are read and ranked but have no operation: their
    // operands run and the result is null.
    {Type::BitOr, 10, nullptr, false, Code::Assign},
    {Type::BitXor, 9, nullptr, false, Code::Assign},
    {Type::ShiftLeft, 6, nullptr, false, Code::Assign},
    {Type::ShiftRight, 6, nullptr, false, Code::Assign},
    {Type::BitNot, 2, nullptr, false, Code::Assign},
    {Type::Group, 32, nullptr, false, Code::Assign},
}};

// Fails on the first row whose type value differs from its index. For example, swapping the Assign
// and Equal rows puts type 10 at index 9 and stops the build.
constexpr bool rowsInTypeOrder()
{
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        if (static_cast<std::size_t>(kRows[i].type) != i)
            return false;
    }
    return true;
}
// A shorter initializer list also fails, since the value-initialized rows left at the end carry
// type value 0.
static_assert(rowsInTypeOrder(), "one row per operator type, in the order of the types");

} // namespace

// Keeps kRows in this unit's unnamed namespace; the header caches the returned pointer in a
// function-local static.
const OperatorRow* operatorRows()
{
    return kRows.data();
}

void raiseUnknownOperator(ExpNodeType type)
{
    // The type's numeric value fills %d; the formatted temporary lives until the exception has
    // been constructed.
    throw MyException(formatWideString(u"未知的运算符 %d", static_cast<int>(type)).c_str());
}

} // namespace scriv
