#pragma once

// A function whose body is made only of returns of numbers computed from
// its parameters (CallableBlock::numericBody), called with numbers while
// debug mode is off, runs over its parameters' values on the native stack:
// its statements in order as the usual way runs them (the stop request
// looked at before each, and before a branch's return), each condition
// and returned number computed by its numeric tree, each call in text
// order with its arguments computed as numbers straight into the callee's
// room, and a callee of the same kind run the same way. Nothing such a
// body runs changes a variable, so there is no frame anyone could look at.
// Whatever the short way cannot do is done the usual way at that point,
// with nothing observable changed: a callee of another kind, or given
// other than numbers, runs in a frame of its own; a call that gave no
// number (a bool, null after a stop request) leaves its expression to the
// general tree over the values the calls gave; a body whose calls are not
// all of plain functions of the program runs in a frame from its start.
// The depth limit is raised where the usual way raises it, and a failure
// is placed at the statement that runs, as there.

#include "program/ExpressionContext.h"

#include <cstddef>

class BaseBlock;
class CallableBlock;
class TValue;

namespace scriv {

class CompiledExpression;
class FunctionDirectory;
struct Number;

// What the way without frames asks of the interpreter where it makes a
// frame after all.
class FrameFallback {
public:
    // Runs the function in a frame of its own over values, one for each of
    // its slots, as if called at depth.
    virtual void runInFrame(const CallableBlock& function, TValue* values, int depth, TValue& result) = 0;
    // Calls the function at depth with count arguments already evaluated.
    virtual void callInFrame(const CallableBlock& function, TValue* values, std::size_t count, int depth,
                             TValue& result) = 0;
    // The general way for an expression of the function's statement, in a
    // frame at depth over copies of its parameters: the value of a return
    // (asReturn), or of a condition.
    virtual void evaluateInFrame(const CallableBlock& function, const CompiledExpression& expression,
                                 const BaseBlock& statement, LocalSlots parameters, int depth, TValue& result,
                                 bool asReturn) = 0;

protected:
    ~FrameFallback() = default;
};

// Runs a function of that kind (CallableBlock::numericBody) over values,
// a number (int or double) for each of its slots, with the frame it would
// have at depth. What it returns comes back as a number (an int, a double
// or a bool), or failed with the value in other.
Number runWithoutFrame(const CallableBlock& function, TValue* values, int depth, const FunctionDirectory& functions,
                       FrameFallback& frames, TValue& other);

} // namespace scriv
