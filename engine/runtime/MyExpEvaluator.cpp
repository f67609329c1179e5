/*
 * Compiles the text afresh on each call, then evaluates it.
 */
#include "runtime/MyExpEvaluator.h"

void MyExpEvaluator::evaluate(ExpressionRuntime& runtime, std::u16string_view text, TValue& result)
{
    scriv::CompiledExpression::compile(text)->evaluate(runtime, result);
}
