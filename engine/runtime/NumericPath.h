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
    PushVariable, PushConstant, PushCall, ReadGlobal, ReadElement, Add, Subtract, Multiply, Divide, Remainder, Greater, Less, GreaterEqual,
    LessEqual, Equal, NotEqual, Not, Negate, And, Or, Assign
};

struct NumericOp {
    NumericCode code;
    // The operand a push, a read or an assignment names; a call's place
    // among the calls.
    int32_t operand;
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
// literals, local variables, calls of functions and the arithmetic,
// comparison, logic and assignment operators, nested no deeper than
// kMaxNumericDepth, and is not a lone call (whose value is whatever the
// function gave). If so, tree receives the tree that evaluates it (null
// for a lone operand) and calls how many calls it reads what they gave:
// the operands are then read first, calls included, as on the general way,
// and the tree applies the operators (see NumericTree::runAfterCalls).
// An expression that only reads -- no assignment, ++, -- or call -- may
// also read global variables and elements of arrays (a local or global
// array, each index a local, a global, a number literal or an expression
// that takes the numeric way and only reads), unless it is nothing more
// than one of them: read in any order, they give the same numbers, and the
// tree reads them where they lie.
bool readNumericWay(const CompiledExpression& expression, NumericTreePtr& tree, uint32_t& calls);

// How an expression may read an element or a global where it lies (see
// CompiledExpression::InPlace); place receives the tree that finds it,
// when there is one to find.
CompiledExpression::InPlace readInPlaceWay(const CompiledExpression& expression, NumericTreePtr& place);

// Evaluates such an expression when its variables hold numbers; false,
// having changed nothing, when the general way must do it.
bool evaluateNumeric(const CompiledExpression& expression, ExpressionRuntime& runtime, TValue& result,
                     bool resultNeeded);

} // namespace scriv
