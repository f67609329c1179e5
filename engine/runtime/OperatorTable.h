#pragma once

// The operators of the expression language, one row each: how tightly it
// binds, the general operation on values, and its form on the numeric
// way. The reader ranks operators by it, the general evaluator applies
// binary operators by it, and the numeric way takes and codes its
// operators by it.
//
// Raises MyException ("未知的运算符 %d") for a type without a row.

#include "program/CompiledExpression.h"
#include "runtime/NumericPath.h"

#include <cstddef>

class TValue;

namespace scriv {

struct OperatorRow {
    using Binary = void (*)(TValue& left, TValue& right, TValue& result);

    ExpNodeType type;
    // Lower binds tighter; equal ranks associate to the left.
    int rank;
    // The general operation of a binary operator; null where the
    // evaluator has its own way (logic, assignment) or there is none.
    Binary general;
    // Whether the numeric way takes it, and as what.
    bool numeric;
    NumericCode code;
};

// The rows, one per type in the order of the types' values.
inline constexpr std::size_t kOperatorRowCount = 24;
const OperatorRow* operatorRows();
[[noreturn]] void raiseUnknownOperator(ExpNodeType type);

inline const OperatorRow& operatorRow(ExpNodeType type)
{
    static const OperatorRow* const rows = operatorRows();
    const auto index = static_cast<std::size_t>(type);
    if (index >= kOperatorRowCount) [[unlikely]]
        raiseUnknownOperator(type);
    return rows[index];
}

} // namespace scriv
