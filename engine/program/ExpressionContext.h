#pragma once

// What the expression engine needs from the program around an expression.
// The interpreter provides the run-time side for each statement it runs;
// the compiler provides the compile-time side for each statement it checks.

#include <atomic>
#include <cstdint>
#include <string_view>

#include <cstddef>

class BaseBlock;
class MyVarList;
class TValue;

namespace scriv {
struct Operand;
struct ListPlan;
}

// The arguments of one call, evaluated by the caller into the room the
// callee gives them, so that they need no room of their own.
class CallArguments {
public:
    std::size_t count() const { return count_; }
    // Evaluates the arguments in order into values[0..count()), which hold
    // null before. Variables and array elements arrive as references to
    // their storage.
    virtual void evaluateInto(TValue* values) = 0;

protected:
    explicit CallArguments(std::size_t count) : count_(count) {}
    ~CallArguments() = default;

private:
    std::size_t count_;
};

// Run time: the statement being evaluated and the variables it can see.
// The local variable slots of a running function: each slot's value, and
// whether its variable exists now.
struct LocalSlots {
    TValue* values = nullptr;
    const bool* defined = nullptr;
};

class ExpressionRuntime {
public:
    // slots: the running function's local variables, when there are any.
    // functionsAreFixed: a function found for a name stays the one for
    // that name, so calls may keep what they found.
    // nativeGeneration: the native table's change counter, when answers
    // about the table may be kept while it stays the same.
    explicit ExpressionRuntime(LocalSlots slots = {}, bool functionsAreFixed = false,
                               const std::atomic<uint64_t>* nativeGeneration = nullptr)
        : slots_(slots), functionsAreFixed_(functionsAreFixed), nativeGeneration_(nativeGeneration)
    {
    }
    virtual ~ExpressionRuntime() = default;

    // The visible variable of that name (the first from the outermost
    // scope), or null.
    virtual TValue* findVariable(std::u16string_view name) = 0;
    // The storage of a variable operand. The interpreter uses the slot the
    // operand was bound to; the default looks the name up.
    virtual TValue* variable(const scriv::Operand& operand);
    // All the slots at once, for code that reads many of them; empty when
    // there are none.
    LocalSlots localSlots() const { return slots_; }
    // The program's global variables, when the numeric way may read them
    // where they lie (they must be the ones variable() finds); null, the
    // default, leaves globals to the general way. Asked only by
    // expressions that read globals.
    virtual MyVarList* globals() const { return nullptr; }
    // File and line of the statement, for the messages that place an error.
    virtual const char16_t* statementFile() const = 0;
    virtual int32_t statementLine() const = 0;

    // A function of the platform's catalogue: its arguments are evaluated
    // for their effects and the call yields null.
    virtual bool isNativeFunction(std::u16string_view name) = 0;
    // The native table's generation while answers about it may be kept,
    // or 0 to ask every time.
    uint64_t nativeTableGeneration() const
    {
        return nativeGeneration_ ? nativeGeneration_->load(std::memory_order_acquire) : 0;
    }
    // A function of the program, or one exported by a loaded module; null
    // when there is none of that name.
    virtual BaseBlock* findFunction(std::u16string_view name) = 0;
    bool functionsAreFixed() const { return functionsAreFixed_; }
    // Runs it with the evaluated arguments (variables and elements arrive
    // as references to their storage).
    virtual void callFunction(BaseBlock* function, TValue* arguments, std::size_t count, TValue& result) = 0;
    // The same with arguments not evaluated yet: by default into values of
    // their own, then as above.
    virtual void callFunction(BaseBlock* function, CallArguments& arguments, TValue& result);
    // The same for a call the program wrote, with its argument list as
    // read: by default the arguments are evaluated as above. A runtime may
    // evaluate them itself, straight where the callee keeps them.
    virtual void callFunction(BaseBlock* function, const scriv::ListPlan& arguments, TValue& result);

private:
    LocalSlots slots_;
    bool functionsAreFixed_;
    const std::atomic<uint64_t>* nativeGeneration_;
};

// Compile time: the checks that depend on the program being compiled.
class ExpressionChecks {
public:
    virtual ~ExpressionChecks() = default;

    virtual bool validateCallLegality(std::u16string_view callText) = 0;
    virtual bool validateIndexArrayInitialValue(std::u16string_view listText) = 0;
    virtual bool validateVarNameExist(std::u16string_view name) = 0;
};
