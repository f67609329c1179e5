#pragma once

// A shorter way through expressions that only compute with numbers (see
// the .cpp).

class ExpressionRuntime;
class TValue;

namespace scriv {

class CompiledExpression;

// Whether the expression is made only of number literals, local
// variables and the arithmetic, comparison, logic and assignment
// operators.
bool qualifiesForNumericPath(const CompiledExpression& expression);

// Evaluates such an expression when its variables hold numbers; false,
// having changed nothing, when the general way must do it.
bool evaluateNumeric(const CompiledExpression& expression, ExpressionRuntime& runtime, TValue& result,
                     bool resultNeeded);

} // namespace scriv
