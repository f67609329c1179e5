#include "runtime/FramelessCalls.h"

#include "program/Blocks.h"
#include "program/FunctionDirectory.h"
#include "program/NativeTableGeneration.h"
#include "runtime/DebugHook.h"
#include "runtime/InlineBuffer.h"
#include "runtime/Interpreter.h"
#include "runtime/NumberOps.h"
#include "runtime/NumericCalls.h"
#include "runtime/NumericTree.h"
#include "runtime/StatementErrors.h"
#include "runtime/ValueTruth.h"

#include <scrivcore/CMyJsonParse.h>
#include <scrivcore/GlobalRunTime.h>
#include <scrivcore/MyException.h>

#include <atomic>
#include <cstddef>
#include <new>

namespace scriv {
namespace {

// Every parameter of such a body exists.
constexpr bool kParametersExist[CallableBlock::kNumericReturnParameters] = {true, true, true, true};

[[gnu::always_inline]] inline bool isIntOrDouble(const Number& number)
{
    return number.kind == Number::Kind::Int || number.kind == Number::Kind::Double;
}

// What a body or an expression of it gives comes back as a number (an
// int, a double or a bool), or failed with the value in the TValue that
// goes with it ("other").
class FramelessRun {
public:
    FramelessRun(const FunctionDirectory& functions, FrameFallback& frames) : functions_(functions), frames_(frames) {}

    // Runs the function over its parameters' values (a number for each of
    // its slots), with the frame it would have at depth.
    Number run(const CallableBlock& function, TValue* values, int depth, TValue& other)
    {
        if (!callsReachPlainFunctions(function)) [[unlikely]]
            return runInFrame(function, values, depth, other);
        return runBody(function, {values, kParametersExist}, depth, other);
    }

private:
    // The functions the body calls are found, and each is a plain
    // function of the program (no native one, none missing; by-value
    // parameters without defaults, so that a call passes copies of
    // numbers). Known while the native table stays the same.
    bool callsReachPlainFunctions(const CallableBlock& function)
    {
        const uint64_t generation = nativeTableGeneration.load(std::memory_order_acquire);
        const uint64_t kept = function.callsAnswer();
        if ((kept >> 1) == generation) [[likely]]
            return (kept & 1) != 0;
        const bool reachable = findCalledFunctions(function);
        function.keepCallsAnswer((generation << 1) | (reachable ? 1 : 0));
        return reachable;
    }

    [[gnu::noinline]] bool findCalledFunctions(const CallableBlock& function)
    {
        bool reachable = true;
        forEachExpression(function, [&](const CompiledExpression& expression) {
            for (const Operand& operand : expression.operands()) {
                if (operand.kind == OperandKind::Call && !plainFunctionCalled(operand))
                    reachable = false;
            }
        });
        return reachable;
    }

    template <typename Visit>
    static void forEachExpression(const CallableBlock& function, const Visit& visit)
    {
        const auto returnOf = [](const BlockList& body) -> const CompiledExpression& {
            return *static_cast<const MyReturnBlock&>(*body.head()).compiled();
        };
        for (const BaseBlock* block = function.body().head(); block; block = block->next()) {
            if (block->kind() == StatementKind::Return) {
                visit(*static_cast<const MyReturnBlock&>(*block).compiled());
                continue;
            }
            const auto& guard = static_cast<const MyIfBlock&>(*block);
            visit(*guard.compiled());
            visit(returnOf(guard.body()));
            const BlockList* branches = guard.branches();
            for (const BaseBlock* branch = branches ? branches->head() : nullptr; branch; branch = branch->next()) {
                if (branch->kind() == StatementKind::ElseIf)
                    visit(*static_cast<const MyElseifBlock&>(*branch).compiled());
                visit(returnOf(static_cast<const BodyBlock&>(*branch).body()));
            }
        }
    }

    // The function a call names, found as the general way finds it (a
    // native one first) and kept where that way keeps it: a plain one.
    bool plainFunctionCalled(const Operand& operand)
    {
        if (CMyJsonParse::validateFuncName(operand.text))
            return false;
        const OperandParts& parts = operand.partsMade();
        std::atomic_ref<BaseBlock*> kept(parts.function);
        BaseBlock* function = kept.load(std::memory_order_relaxed);
        if (!function) {
            function = functions_.findFunction(operand.text);
            if (!function)
                return false;
            kept.store(function, std::memory_order_relaxed);
        }
        return static_cast<const CallableBlock*>(function)->plainParameters();
    }

    [[gnu::noinline]] Number runInFrame(const CallableBlock& function, TValue* values, int depth, TValue& other)
    {
        frames_.runInFrame(function, values, depth, other);
        return numberIn(other);
    }

    // The body's statements as runBody runs them; what fails is placed at
    // the statement that runs (an elseif's condition at its if).
    Number runBody(const CallableBlock& function, LocalSlots slots, int depth, TValue& other)
    {
        const BaseBlock* block = function.body().head();
        try {
            for (;; block = block->next()) {
                if (GlobalRunTime::isStop())
                    return nothingReturned(other);
                if (block->kind() == StatementKind::If) {
                    const BaseBlock* taken = takenReturn(function, static_cast<const MyIfBlock&>(*block), slots, depth);
                    if (!taken)
                        continue;
                    block = taken;
                    if (GlobalRunTime::isStop())
                        return nothingReturned(other);
                }
                return returned(function, static_cast<const MyReturnBlock&>(*block), slots, depth, other);
            }
        } catch (const MyException& error) {
            throw placedError(error.getMessage(), block->fileName().c_str(), block->line());
        } catch (const std::bad_alloc&) {
            throw; // no message is made without memory: the run's caller reports it
        } catch (...) {
            throw placedError(u"未知异常!", block->fileName().c_str(), block->line());
        }
    }

    // A call stopped before its return gives null.
    static Number nothingReturned(TValue& other)
    {
        other.Clear();
        return Number::failed();
    }

    // The return of the branch the guard takes, or null.
    const BaseBlock* takenReturn(const CallableBlock& function, const MyIfBlock& guard, LocalSlots slots, int depth)
    {
        if (holds(function, *guard.compiled(), guard, slots, depth))
            return guard.body().head();
        const BlockList* branches = guard.branches();
        for (const BaseBlock* branch = branches ? branches->head() : nullptr; branch; branch = branch->next()) {
            if (branch->kind() == StatementKind::ElseIf &&
                !holds(function, *static_cast<const MyElseifBlock&>(*branch).compiled(), guard, slots, depth))
                continue;
            return static_cast<const BodyBlock&>(*branch).body().head();
        }
        return nullptr;
    }

    // A condition's truth as conditionHolds finds it: the number of a
    // tree without calls tells it; one with calls gives a value, which is
    // read as a condition reads any value.
    bool holds(const CallableBlock& function, const CompiledExpression& condition, const BaseBlock& statement,
               LocalSlots slots, int depth)
    {
        if (condition.numericCalls() == 0) {
            Number value;
            if (condition.numericTree()->run(slots, value)) [[likely]]
                return value.truth();
            return holdsInFrame(function, condition, statement, slots, depth);
        }
        TValue other;
        const Number value = withCalls(condition, slots, depth, other);
        if (!value.failedHere())
            storeNumber(value, other);
        return truthOfCondition(other);
    }

    // What a return gives, as runReturn computes it.
    Number returned(const CallableBlock& function, const MyReturnBlock& block, LocalSlots slots, int depth,
                    TValue& other)
    {
        const CompiledExpression& expression = *block.compiled();
        if (expression.numericCalls() > 0)
            return withCalls(expression, slots, depth, other);
        if (const int32_t slot = expression.loneLocalSlot(); slot >= 0)
            return readNumber(slots.values[slot]);
        if (const Operand* lone = expression.loneOperand())
            return readNumber(lone->constant);
        Number value;
        if (expression.numericTree()->run(slots, value)) [[likely]]
            return value;
        return returnInFrame(function, block, slots, depth, other);
    }

    // Where a tree declines after all (over numbers none does), the
    // general way in a frame over the same values.
    [[gnu::noinline]] bool holdsInFrame(const CallableBlock& function, const CompiledExpression& condition,
                                        const BaseBlock& statement, LocalSlots slots, int depth)
    {
        TValue value;
        frames_.evaluateInFrame(function, condition, statement, slots, depth, value, false);
        return truthOfCondition(value);
    }

    [[gnu::noinline]] Number returnInFrame(const CallableBlock& function, const MyReturnBlock& block,
                                           LocalSlots slots, int depth, TValue& other)
    {
        frames_.evaluateInFrame(function, *block.compiled(), block, slots, depth, other, true);
        return numberIn(other);
    }

    // An expression with calls as evaluateWithCalls computes it: the calls
    // in text order, then the tree over the numbers they gave.
    Number withCalls(const CompiledExpression& expression, LocalSlots slots, int depth, TValue& other)
    {
        switch (expression.numericCalls()) {
        case 1:
            return withCalls<1>(expression, slots, depth, other);
        case 2:
            return withCalls<2>(expression, slots, depth, other);
        default:
            return withCalls<kMostCalls>(expression, slots, depth, other);
        }
    }

    // As CallableBlock allows in one expression.
    static constexpr std::size_t kMostCalls = 4;

    template <std::size_t Room>
    Number withCalls(const CompiledExpression& expression, LocalSlots slots, int depth, TValue& other)
    {
        Number numbers[Room] = {}; // each read only once written; set to keep the compiler sure of it
        std::size_t made = 0;
        for (const Operand& operand : expression.operands()) {
            if (operand.kind != OperandKind::Call)
                continue;
            const Number given = call(operand, slots, depth, other);
            if (!isIntOrDouble(given)) [[unlikely]]
                return withOtherValues(expression, slots, depth, numbers, made, given, other);
            numbers[made++] = given;
        }
        Number value;
        if (expression.numericTree()->runAfterCalls(slots, numbers, value)) [[likely]]
            return value;
        TValue values[Room];
        for (std::size_t i = 0; i < made; ++i)
            storeNumber(numbers[i], values[i]);
        return applyGenerally(expression, slots, values, other);
    }

    // A call gave what is no number: the rest of the calls made, the
    // general tree applies over the values all of them gave.
    [[gnu::noinline]] Number withOtherValues(const CompiledExpression& expression, LocalSlots slots, int depth,
                                             const Number* numbers, std::size_t made, const Number& given,
                                             TValue& other)
    {
        TValue values[kMostCalls];
        for (std::size_t i = 0; i < made; ++i)
            storeNumber(numbers[i], values[i]);
        keepGiven(given, other, values[made]);
        std::size_t index = 0;
        for (const Operand& operand : expression.operands()) {
            if (operand.kind != OperandKind::Call)
                continue;
            if (index > made) {
                TValue& value = values[index];
                keepGiven(call(operand, slots, depth, value), value, value);
            }
            ++index;
        }
        return applyGenerally(expression, slots, values, other);
    }

    // What a call gave (given, or what it left in other), as a value.
    static void keepGiven(const Number& given, TValue& other, TValue& value)
    {
        if (!given.failedHere())
            storeNumber(given, value);
        else if (&other != &value)
            value = std::move(other);
    }

    static Number applyGenerally(const CompiledExpression& expression, LocalSlots slots, TValue* values, TValue& other)
    {
        applyAfterCalls(expression, slots, values, other);
        if (other.type() == TVAR_REFERENCE)
            other = TValue(other.target());
        return numberIn(other);
    }

    // Room for the arguments of one call, as values. They are numbers and
    // bools only (parameters holding numbers, number literals, numbers
    // computed from them): none holds storage, so none needs destroying,
    // and the room costs nothing to set up.
    class ArgumentRoom {
    public:
        TValue* values() { return std::launder(reinterpret_cast<TValue*>(bytes_)); }
        void place(std::size_t i, const Number& number)
        {
            TValue* value = ::new (bytes_ + i * sizeof(TValue)) TValue;
            storeNumber(number, *value);
        }

    private:
        alignas(TValue) unsigned char bytes_[CallableBlock::kNumericReturnParameters * sizeof(TValue)];
    };

    // One call: its arguments computed as numbers into the callee's room
    // (its parameters), then the callee run without a frame when it is of
    // that kind and was given a number for each of its slots, in a frame
    // of its own otherwise.
    [[gnu::always_inline]] Number call(const Operand& operand, LocalSlots slots, int depth, TValue& other)
    {
        const OperandParts& parts = operand.partsMade();
        const auto& callee = *static_cast<const CallableBlock*>(parts.function);
        const ListPlan& arguments = parts.arguments;
        const std::size_t count = arguments.items.size();
        if (count > CallableBlock::kNumericReturnParameters) [[unlikely]]
            return callWithMany(callee, arguments, slots, depth, other);
        ArgumentRoom room;
        bool numbers = true;
        for (std::size_t i = 0; i < count; ++i) {
            const Number number = argument(arguments.items[i], slots);
            room.place(i, number);
            numbers &= isIntOrDouble(number);
        }
        if (depth + 1 >= Interpreter::kMaxCallDepth)
            Interpreter::raiseTooDeep();
        if (numbers && callee.numericBody() && count == static_cast<std::size_t>(callee.slotCount()) &&
            debugMode.load(std::memory_order_relaxed) == 0) [[likely]]
            return run(callee, room.values(), depth + 1, other);
        return callInFrame(callee, room.values(), count, depth + 1, other);
    }

    [[gnu::noinline]] Number callInFrame(const CallableBlock& callee, TValue* values, std::size_t count, int depth,
                                         TValue& other)
    {
        frames_.callInFrame(callee, values, count, depth, other);
        return numberIn(other);
    }

    [[gnu::noinline]] Number callWithMany(const CallableBlock& callee, const ListPlan& arguments, LocalSlots slots,
                                          int depth, TValue& other)
    {
        InlineBuffer<TValue, 8> values(arguments.items.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            storeNumber(argument(arguments.items[i], slots), values.data()[i]);
        if (depth + 1 >= Interpreter::kMaxCallDepth)
            Interpreter::raiseTooDeep();
        return callInFrame(callee, values.data(), values.size(), depth + 1, other);
    }

    // An argument's number, as evaluateWrittenArguments gives it to a
    // plain parameter.
    [[gnu::always_inline]] static Number argument(const ListItem& item, LocalSlots slots)
    {
        if (item.localSlot >= 0)
            return readNumber(slots.values[item.localSlot]);
        if (item.literal)
            return readNumber(*item.literal);
        Number number;
        // Over parameters that hold numbers, a tree without calls or
        // places never declines.
        if (!item.value->numericTree()->run(slots, number)) [[unlikely]]
            throw MyException(u"未知异常!");
        return number;
    }

    const FunctionDirectory& functions_;
    FrameFallback& frames_;
};

} // namespace

Number runWithoutFrame(const CallableBlock& function, TValue* values, int depth, const FunctionDirectory& functions,
                       FrameFallback& frames, TValue& other)
{
    return FramelessRun(functions, frames).run(function, values, depth, other);
}

} // namespace scriv
