#pragma once

// The compile-time check of an expression as the compiler sees it. The
// program model declares it and the expression engine provides it, so the
// compiler needs nothing of the evaluator.
//
// checkExpression is true when the text is a valid expression where the
// checks stand, and raises MyException for the faults that have a message
// of their own (too long, nested too deeply, and those the checks raise).

#include "program/CompiledExpression.h"
#include "program/ExpressionContext.h"

#include <cstddef>
#include <string_view>

namespace scriv {

// The longest expression the check admits, in code units.
constexpr std::size_t kMaxExpressionLength = 1024;

bool checkExpression(ExpressionChecks& checks, std::u16string_view text);
// The same for an expression read already (with its parts), so that the
// form that is kept is the one checked.
bool checkExpression(ExpressionChecks& checks, const CompiledExpression& expression);

} // namespace scriv
