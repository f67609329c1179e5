#pragma once

// A shorter way through expressions that only compute with numbers (see
// the .cpp).

class ExpressionRuntime;
class TValue;
struct LocalSlots;

#include <cstdint>
#include <memory>
#include <vector>

namespace scriv {

class CompiledExpression;

enum class NumericCode : uint8_t {
    PushVariable, PushConstant, PushCall, Add, Subtract, Multiply, Divide, Remainder, Greater, Less, GreaterEqual,
    LessEqual, Equal, NotEqual, Not, Negate, And, Or, Assign
};

struct NumericOp {
    NumericCode code;
    int32_t operand; // the operand a push or an assignment names; a call's place among the calls
};

// A variable the program reads or writes: its operand, its slot, and what
// must hold before the program may run.
struct NumericVariable {
    int32_t operand;
    int32_t slot;
    bool mustHoldNumber; // read, or stepped; only assigned ones may hold anything
    int8_t step;         // +1 or -1 for a postfix ++ or --, else 0
};

class NumericTree;

// The numeric form of an expression: the tree that evaluates it, which
// holds its variables (null for a lone operand).
struct NumericProgram {
    // How deep the operands of an expression may nest and still take the
    // numeric way.
    static constexpr int kMaxDepth = 32;
    std::unique_ptr<NumericTree> tree;
    // How many calls the tree reads what they gave: the operands are read
    // first, calls included, as on the general way, and the tree then
    // applies the operators (see NumericTree::runAfterCalls).
    int32_t calls = 0;

    NumericProgram();
    ~NumericProgram();
};

// The program of an expression made only of number literals, local
// variables, calls of functions and the arithmetic, comparison, logic and
// assignment operators; null for any other expression (and for a lone
// call).
std::unique_ptr<NumericProgram> buildNumericProgram(const CompiledExpression& expression);

// Evaluates such an expression when its variables hold numbers; false,
// having changed nothing, when the general way must do it.
bool evaluateNumeric(const CompiledExpression& expression, ExpressionRuntime& runtime, TValue& result,
                     bool resultNeeded);

} // namespace scriv
