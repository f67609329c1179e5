#pragma once

// The numeric way of an expression that makes calls (numericCalls() > 0):
// its operands are read as the general way reads them -- in text order,
// local variables checked and stepped, the calls made -- and then its tree
// applies the operators when every call gave a number and the variables
// hold numbers; otherwise the general tree does, over the same operands,
// so nothing runs twice. The result may be a reference, as on the general
// way. False, having run nothing, when the runtime has no local slots.

#include "program/ExpressionContext.h"

class TValue;

namespace scriv {

class CompiledExpression;

bool evaluateNumericWithCalls(const CompiledExpression& expression, ExpressionRuntime& runtime, TValue& result,
                              bool resultNeeded);

// The general tree of an expression with calls over the values its calls
// gave (callValues, in text order; moved from) and its variables' slots,
// as the numeric way with calls applies it when a call gave no number.
void applyAfterCalls(const CompiledExpression& expression, LocalSlots slots, TValue* callValues, TValue& result);

} // namespace scriv
