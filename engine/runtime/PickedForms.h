#pragma once

// Shorter ways through two shapes of expression that loops are full of and
// the numeric way does not take, picked when an expression is read:
//
//  - ElementUpdate: an element of a local array, each index a local
//    variable, a text or int literal or a join (below), assigned a number
//    computed with + - * / % and prefix - from number literals, local
//    variables and that same element: "counts[word] = counts[word] + 1",
//    "m[i][j] = m[i][j] * 2", "t["k" & i] = n". The general way walks to the element once for every time
//    it is named; this way walks once -- each array on the path made this
//    path's own and a missing entry created, as the general way's first
//    walk does -- computes the number and writes it where the element lies.
//  - TextJoin: literals, local variables and such numbers joined with &:
//    "w" & (seed % 20000). The text is made once, without a value for
//    every operand and a copy of the literal to grow.
//
// Each way does only what it does exactly as the general way would:
// result, variables, arrays and their order. When the values are
// otherwise -- no local slots, a variable missing or holding what the way
// does not take, an element that is no number, an index neither a text nor
// an int, a zero divisor, a remainder of doubles -- it declines, having
// done nothing the general way does not do the same way before anything
// else (the walk), and the general way evaluates the expression and raises
// what it raises. The ways raise nothing themselves but a failed
// allocation.

#include <cstdint>

class ExpressionRuntime;
class TValue;

namespace scriv {

class CompiledExpression;
enum class PickedForm : uint8_t;

// The form an expression that was read without a failure has, or None.
PickedForm pickForm(const CompiledExpression& expression);

// Evaluates an expression of a picked form into result as evaluate()
// does; false, when the general way must evaluate it. holding: the caller
// keeps the arrays the result points into pinned (evaluateHolding), which
// only the general way's walk does; element updates then leave it to it.
bool runPickedForm(const CompiledExpression& expression, ExpressionRuntime& runtime, TValue& result,
                   bool resultNeeded, bool holding = false);

} // namespace scriv
