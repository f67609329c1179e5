#pragma once

// A shorter way through expressions that only compute with numbers (see
// the .cpp).

class ExpressionRuntime;
class TValue;
struct LocalSlots;

#include "program/CompiledExpression.h"

#include <cstdint>
#include <vector>

namespace scriv {

class CompiledExpression;

enum class NumericCode : uint8_t {
    PushVariable, PushConstant, Add, Subtract, Multiply, Divide, Remainder, Greater, Less, GreaterEqual, LessEqual,
    Equal, NotEqual, Not, Negate, And, Or, Assign
};

struct NumericOp {
    NumericCode code;
    int32_t operand; // the operand a push or an assignment names
};

// A variable the program reads or writes: its slot, and what must hold
// before the program may run.
struct NumericVariable {
    int32_t slot;
    bool mustHoldNumber; // read, or stepped; only assigned ones may hold anything
    int8_t step;         // +1 or -1 for a postfix ++ or --, else 0
};

class NumericTree;

// How deep the operands of an expression may nest and still take the
// numeric way.
inline constexpr int kMaxNumericDepth = 32;

// Whether an expression takes the numeric way: it is made only of number
// literals, local variables and the arithmetic, comparison, logic and
// assignment operators, nested no deeper than kMaxNumericDepth. If so,
// tree receives the tree that evaluates it (null for a lone operand).
bool readNumericWay(const CompiledExpression& expression, NumericTreePtr& tree);

// Evaluates such an expression when its variables hold numbers; false,
// having changed nothing, when the general way must do it.
bool evaluateNumeric(const CompiledExpression& expression, ExpressionRuntime& runtime, TValue& result,
                     bool resultNeeded);

} // namespace scriv
