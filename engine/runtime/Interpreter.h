#pragma once

// Runs compiled programs: function calls with their arguments, the
// statements of their bodies, and the definitions of global variables.
//
// Every variable a function can see lives in one slot of its call frame
// (parameters first, then var statements and loop variables in the order
// they were read); expressions were bound to those slots when they were
// compiled, and names beyond the function are globals of the program. A
// slot is defined while its variable exists: a loop body's variables end
// with every iteration, an if's or select's when the statement ends, the
// function's when the call ends.
//
// One program (TRunManager) is run by one thread at a time: its global
// variables and their arrays are not locked.

#include <cstddef>
#include <cstdint>

class CallableBlock;
class MyVarBlock;
class TRunManager;
class TValue;

namespace scriv {

class FunctionDirectory;

class Interpreter {
public:
    // Calls depth beyond this many nested calls on one thread raise
    // "函数调用层次过深" instead of exhausting the native stack.
    static constexpr int kMaxCallDepth = 1000;

    // Raises that error; every way of calling shares it.
    [[noreturn]] static void raiseTooDeep();

    // Calls a function (or exported function) with argument values;
    // variables and array elements among them are references, which
    // by-reference parameters keep. Raises the placed error of the innermost
    // failing statement. Calls inside find their functions in functions.
    static void call(const CallableBlock& function, TValue* arguments, std::size_t count, TValue& result,
                     const FunctionDirectory& functions);

    // Runs one global variable definition into the program's globals.
    static void defineGlobal(TRunManager& program, const MyVarBlock& definition, const FunctionDirectory& functions);
};

} // namespace scriv
