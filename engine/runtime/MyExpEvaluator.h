#pragma once

// The expression engine's two entry points: evaluating a text at run time
// and checking it at compile time.

#include "program/CompiledExpression.h"
#include "program/ExpressionCheck.h"
#include "program/ExpressionContext.h"

#include <string_view>

class TValue;

class MyExpEvaluator {
public:
    // The longest expression the compile-time check admits, in code units.
    static constexpr std::size_t kMaxLength = scriv::kMaxExpressionLength;

    // Reads and evaluates the text into result. Statements keep their
    // expressions compiled instead (scriv::CompiledExpression).
    static void evaluate(ExpressionRuntime& runtime, std::u16string_view text, TValue& result);

    // True when the text is a valid expression where the checks stand;
    // raises MyException for the faults that have a message of their own.
    static bool check(ExpressionChecks& checks, std::u16string_view text);
    // The same for an expression read already (with its parts), so that
    // the form that is kept is the one checked.
    static bool check(ExpressionChecks& checks, const scriv::CompiledExpression& expression);
};
