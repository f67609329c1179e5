#pragma once

// Evaluating the argument list of a call as the program wrote it, in text
// order, into the room the callee gives it. The expression evaluator uses
// it for calls it makes itself; the interpreter, to evaluate a call's
// arguments straight into the called function's slots.
//
// Each value starts null. A local variable arrives as a reference to its
// slot, a literal as its value, a number computed from numbers as itself;
// anything else as its expression's value, where variables and array
// elements are references to their storage -- the arrays such a reference
// points into stay pinned in the given pins. A list that failed to read
// raises its message before any argument runs.

#include "program/CompiledExpression.h"
#include "program/ExpressionContext.h"
#include "runtime/ArrayPins.h"
#include "runtime/NumberOps.h"
#include "runtime/NumericTree.h"

#include <scrivcore/MyException.h>
#include <scrivcore/TValue.h>

#include <cstdint>

namespace scriv {

// An operand refers to storage; when the storage itself holds a reference,
// that reference is copied, so an operand never refers to a reference.
[[gnu::always_inline]] inline void referTo(TValue& operand, TValue& storage)
{
    if (storage.type() == TVAR_REFERENCE)
        operand = storage;
    else
        operand.setReference(&storage);
}

// An argument that is no lone local, literal or number from numbers; the
// arrays its value refers into stay pinned in pins (when given).
void evaluateArgumentGenerally(const CompiledExpression& value, ExpressionRuntime& runtime, TValue& argument,
                               ArrayPins* pins);

// A copy of a value (for a parameter taken by value, or a variable
// returned): an int or a double is written as itself, which takes fewer
// steps than the general copy, anything else copied as usual.
[[gnu::always_inline]] inline void copyNumbersPlainly(TValue& target, const TValue& value)
{
    if (value.type() == TVAR_INT)
        target = value.getInt();
    else if (value.type() == TVAR_DOUBLE)
        target = value.getDouble();
    else
        target = value;
}

// copyNumbersPlainly and referTo for an argument that holds nothing yet.
[[gnu::always_inline]] inline void placeNumberPlainly(TValue& argument, const TValue& value)
{
    if (value.type() == TVAR_INT)
        argument.placeInt(value.getInt());
    else if (value.type() == TVAR_DOUBLE)
        argument.placeDouble(value.getDouble());
    else
        argument.placeCopy(value);
}
[[gnu::always_inline]] inline void placeReferenceTo(TValue& argument, TValue& storage)
{
    if (storage.type() == TVAR_REFERENCE)
        argument.placeCopy(storage);
    else
        argument.placeReference(&storage);
}

// copyLocals: the values go to parameters taken by value and the list
// runs nothing (ListPlan::runsNothing): a local then arrives as a copy of
// its value -- what the parameter takes once every argument ran -- and no
// value is a reference, so nothing needs pins (null).
template <bool copyLocals = false>
[[gnu::always_inline]] inline void evaluateWrittenArguments(const ListPlan& plan, ExpressionRuntime& runtime,
                                                            TValue* values, ArrayPins* pins)
{
    if (!plan.failure.empty()) [[unlikely]]
        throw MyException(plan.failure.c_str());
    const LocalSlots slots = runtime.localSlots();
    // Without slots no item is a local: -1 stands for none.
    const int32_t noLocal = slots.values ? -1 : INT32_MAX;
    for (const ListItem& item : plan.items) {
        TValue& argument = *values++;
        // A local variable is passed as a reference to it, and a number
        // computed from numbers as itself: neither holds on to an array.
        if (const int32_t slot = item.localSlot; slot > noLocal && slots.defined[slot]) {
            if constexpr (copyLocals)
                placeNumberPlainly(argument, slots.values[slot].target());
            else
                placeReferenceTo(argument, slots.values[slot]);
            continue;
        }
        if (item.literal) {
            placeNumberPlainly(argument, *item.literal);
            continue;
        }
        const CompiledExpression* value = item.value.get();
        if (!value) // an empty argument (a trailing comma) is null
            continue;
        if (const NumericTree* tree = value->numericTree()) {
            Number number;
            if (tree->run(slots, number)) {
                storeNumber(number, argument);
                continue;
            }
        }
        evaluateArgumentGenerally(*value, runtime, argument, pins);
    }
}

} // namespace scriv
