// Evaluating a compiled expression: operands first, in text order, then
// the operator tree.

#include "runtime/ArrayPins.h"
#include "program/CompiledExpression.h"
#include "program/ExpressionContext.h"
#include "runtime/InlineBuffer.h"
#include "runtime/NumberOps.h"
#include "runtime/NumericCalls.h"
#include "runtime/NumericPath.h"
#include "runtime/NumericTree.h"
#include "runtime/OperatorTable.h"
#include "runtime/PickedForms.h"
#include "runtime/Operators.h"
#include "runtime/ValueTruth.h"
#include "runtime/WrittenArguments.h"

#include <scrivcore/FormatWide.h>
#include <scrivcore/MyException.h>
#include <scrivcore/StringHash.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <vector>

namespace scriv {
namespace {

// An error placed at the statement being evaluated.
[[noreturn]] void raisePlaced(ExpressionRuntime& runtime, std::u16string message)
{
    throw MyException(std::move(message), std::u16string(runtime.statementFile() ? runtime.statementFile() : u""),
                      runtime.statementLine());
}

void applyPostfix(Postfix postfix, TValue& storage)
{
    if (postfix == Postfix::Increment)
        incrementValue(storage);
    else if (postfix == Postfix::Decrement)
        decrementValue(storage);
}

// A variable operand's storage, or null when the variable does not exist:
// a local straight from the slots, anything else through the runtime.
TValue* storageOf(ExpressionRuntime& runtime, const Operand& operand)
{
    const LocalSlots slots = runtime.localSlots();
    if (operand.localSlot >= 0 && slots.values)
        return slots.defined[operand.localSlot] ? &slots.values[operand.localSlot] : nullptr;
    return runtime.variable(operand);
}

// The values of one evaluation's operands: on the stack for the usual
// few, on the heap for long expressions.
using OperandValues = InlineBuffer<TValue, 8>;

class OperandEvaluator {
public:
    // pins receives the arrays element operands point into; an evaluator
    // that only makes calls and steps locals needs none.
    OperandEvaluator(ExpressionRuntime& runtime, ArrayPins* pins) : runtime_(runtime), pins_(pins) {}

    // What reading a local variable operand does, without keeping a
    // reference: the variable must exist, and takes its ++ or --.
    void stepLocal(const Operand& step, LocalSlots slots)
    {
        if (!slots.defined[step.localSlot])
            throw MyException(formatWideString(u"没有定义的变量名 %s", step.text).c_str());
        applyPostfix(step.postfix, slots.values[step.localSlot]);
    }

    // A call operand's value.
    void call(const Operand& step, TValue& out) { evaluateCall(step, out); }

    // Inline where it is used: the general way's loop over the operands
    // is the hot one.
    [[gnu::always_inline]] void evaluate(const Operand& step, TValue& out)
    {
        switch (step.kind) {
        case OperandKind::Hex:
        case OperandKind::Number:
        case OperandKind::String:
        case OperandKind::True:
        case OperandKind::False:
            out = step.constant;
            break;
        case OperandKind::Null:
            out.Clear();
            break;
        case OperandKind::Variable: {
            TValue& storage = variable(step);
            referTo(out, storage);
            applyPostfix(step.postfix, storage);
            break;
        }
        case OperandKind::Element:
            evaluateElement(step, out);
            break;
        case OperandKind::Call:
            evaluateCall(step, out);
            break;
        case OperandKind::SequenceArray:
            buildSequenceArray(step, out);
            break;
        }
    }

private:
    TValue& variable(const Operand& operand)
    {
        TValue* storage = storageOf(runtime_, operand);
        if (!storage)
            throw MyException(formatWideString(u"没有定义的变量名 %s", operand.text).c_str());
        return *storage;
    }

    // An index read where it lies: a local variable that exists, or a
    // literal; null for any other index.
    static const TValue* indexInPlace(const CompiledExpression& index, const LocalSlots& slots)
    {
        if (const int32_t slot = index.loneLocalSlot(); slot >= 0 && slots.values && slots.defined[slot])
            return &slots.values[slot].target();
        if (const Operand* lone = index.loneOperand(); lone && isWrittenValue(lone->kind))
            return &lone->constant;
        return nullptr;
    }

    [[gnu::always_inline]] void evaluateElement(const Operand& operand, TValue& out)
    {
        const OperandParts& parts = operand.partsMade();
        TValue& base = variable(operand).target();
        if (base.type() != TVAR_ARRAY)
            raisePlaced(runtime_, formatWideString(u"变量%s不是数组类型的变量", operand.text));
        // Every index runs before the walk: an index may call code that
        // changes or drops the arrays on the way, so no pointer into them
        // is held while script code runs. Indexes that are local variables
        // or literals are read where they lie, not copied: nothing runs
        // while they are read, and the walk only reads them (values never
        // move when an array grows); the variable found above is then still
        // the one to walk from.
        const std::size_t count = parts.indexes.size();
        InlineBuffer<const TValue*, 4> indexes(count);
        const LocalSlots slots = runtime_.localSlots();
        std::size_t inPlace = 0;
        while (inPlace < count && (indexes[inPlace] = indexInPlace(*parts.indexes[inPlace], slots)))
            ++inPlace;
        if (inPlace == count)
            walk(operand, base, indexes.data(), out);
        else
            evaluateIndexesAndWalk(operand, indexes.data(), out);
    }

    // Apart, so that the usual way above stays small enough to be inlined.
    [[gnu::noinline]] void evaluateIndexesAndWalk(const Operand& operand, const TValue** indexes, TValue& out)
    {
        const OperandParts& parts = operand.partsMade();
        const LocalSlots slots = runtime_.localSlots();
        OperandValues values(parts.indexes.size());
        for (std::size_t k = 0; k < parts.indexes.size(); ++k) {
            if (!evaluateNumericValue(*parts.indexes[k], slots, values[k]))
                parts.indexes[k]->evaluateValue(runtime_, values[k]);
            indexes[k] = &values[k];
        }
        walk(operand, variable(operand).target(), indexes, out);
    }

    // The array to change, this path's own: a shared one is copied first.
    static StringHash& arrayToChange(TValue& value)
    {
        const StringHash* array = value.readArray();
        return array->shared() ? *value.getArray() : const_cast<StringHash&>(*array); // not shared: its owner's
    }

    // Every array on the way is made this path's own (a shared one is
    // copied) and stays pinned while the evaluation holds the reference: a
    // copy of any of them taken meanwhile is a copy of its own, so what is
    // written through the reference is not seen through it.
    void walk(const Operand& operand, TValue& base, const TValue* const* indexes, TValue& out)
    {
        const OperandParts& parts = operand.partsMade();
        TValue* current = &base;
        for (std::size_t k = 0; k < parts.indexes.size(); ++k) {
            current = &current->target();
            if (current->type() != TVAR_ARRAY) {
                if (k == 0)
                    raisePlaced(runtime_, formatWideString(u"变量%s不是数组类型的变量", operand.text));
                raisePlaced(runtime_, formatWideString(u"%s[%s] 不是数组变量", operand.text, parts.indexTexts[k - 1]));
            }
            StringHash& containing = arrayToChange(*current);
            current = &entryOf(containing, *indexes[k]);
            pins_->hold(containing);
        }
        referTo(out, *current);
        applyPostfix(operand.postfix, *current);
    }

    TValue& entryOf(StringHash& array, const TValue& index)
    {
        int32_t number = 0;
        bool numeric = true;
        if (index.type() == TVAR_INT) {
            number = index.getInt();
        } else if (index.type() == TVAR_DOUBLE) {
            const double whole = std::trunc(index.getDouble());
            number = whole >= -2147483648.0 && whole <= 2147483647.0 ? static_cast<int32_t>(whole)
                                                                      : std::numeric_limits<int32_t>::min();
        } else {
            numeric = false;
        }
        if (numeric) {
            if (TValue* entry = array.hashedAndSetValue(number))
                return *entry;
            raisePlaced(runtime_, formatWideString(u"无效的数组访问,可能是进行了越界访问 %d", number));
        }
        // A text key is used where it lies; anything else as its text.
        TValue converted;
        const bool isText = index.type() == TVAR_STRING || index.CopyChangeType(TVAR_STRING, converted);
        const char16_t* key = index.type() == TVAR_STRING ? index.getString() : converted.getString();
        if (isText) {
            if (TValue* entry = array.getHashedValue(key))
                return *entry;
        }
        raisePlaced(runtime_,
                    formatWideString(u"无效的数组访问,越界访问或则是错误的数组访问下标 %s", isText ? key : u""));
    }

    bool isNative(const Operand& operand, const OperandParts& parts)
    {
        const uint64_t generation = runtime_.nativeTableGeneration();
        if (generation == 0)
            return runtime_.isNativeFunction(operand.text);
        std::atomic_ref<uint64_t> kept(parts.nativeAnswer);
        const uint64_t answer = kept.load(std::memory_order_relaxed);
        if ((answer >> 1) == generation)
            return (answer & 1) != 0;
        const bool native = runtime_.isNativeFunction(operand.text);
        kept.store((generation << 1) | (native ? 1 : 0), std::memory_order_relaxed);
        return native;
    }

    BaseBlock* functionOf(const Operand& operand, const OperandParts& parts)
    {
        if (!runtime_.functionsAreFixed())
            return runtime_.findFunction(operand.text);
        std::atomic_ref<BaseBlock*> kept(parts.function);
        BaseBlock* function = kept.load(std::memory_order_relaxed);
        if (!function) {
            function = runtime_.findFunction(operand.text);
            kept.store(function, std::memory_order_relaxed);
        }
        return function;
    }

    void evaluateCall(const Operand& operand, TValue& out)
    {
        const OperandParts& parts = operand.partsMade();
        if (isNative(operand, parts)) {
            callNative(parts, out);
            return;
        }
        if (parts.arrayLiteral) {
            buildArrayLiteral(parts.literal, out);
            return;
        }
        BaseBlock* function = functionOf(operand, parts);
        if (!function)
            raisePlaced(runtime_, formatWideString(u"函数调用不存在:%s", operand.text));
        // out is this evaluation's own operand value: nothing else can see
        // it while the call runs.
        runtime_.callFunction(function, parts.arguments, out);
    }

    // The engine has no implementation of the platform's functions: the
    // arguments run for their effects and the call gives null.
    [[gnu::noinline]] void callNative(const OperandParts& parts, TValue& out)
    {
        ArrayPins argumentPins;
        OperandValues arguments(parts.arguments.items.size());
        evaluateWrittenArguments(parts.arguments, runtime_, arguments.data(), &argumentPins);
        out.Clear();
    }

    void buildArrayLiteral(const ListPlan& plan, TValue& out)
    {
        out.setArray(std::make_unique<StringHash>(StringHash::kDefaultCapacity));
        if (!plan.failure.empty())
            throw MyException(plan.failure.c_str());
        StringHash& array = *out.getArray();
        for (const ListItem& item : plan.items) {
            TValue* entry = nullptr;
            switch (item.key) {
            case ListItem::Key::Skip:
                continue;
            case ListItem::Key::Integer:
                entry = array.hashedAndSetValue(item.integerKey);
                break;
            case ListItem::Key::Text:
                entry = array.getHashedValue(item.textKey.c_str());
                break;
            case ListItem::Key::None:
                entry = array.AndIndexValue();
                break;
            }
            item.value->evaluateValue(runtime_, *entry);
        }
    }

    void buildSequenceArray(const Operand& operand, TValue& out)
    {
        const OperandParts& parts = operand.partsMade();
        int32_t size = 0;
        if (parts.size) {
            TValue sizeValue;
            parts.size->evaluate(runtime_, sizeValue);
            TValue number(sizeValue.target());
            if (!number.ChangeType(TVAR_INT))
                throw MyException(formatWideString(u"错误的序列数组定义,不正确的格式 %s", parts.sizeText).c_str());
            size = number.getInt();
        }
        const ListPlan& elements = parts.elements;
        if (!elements.failure.empty())
            throw MyException(elements.failure.c_str());

        if (size > 0) {
            auto array = std::make_unique<StringHash>(T_ARRAY_INDEX, size);
            const std::size_t filled = std::min<std::size_t>(elements.items.size(), static_cast<std::size_t>(size));
            for (std::size_t i = 0; i < filled; ++i)
                elements.items[i].value->evaluateValue(runtime_, *array->IndexArrayGetAt(static_cast<uint32_t>(i)));
            out.setArray(std::move(array));
            return;
        }
        // No size: as many entries as the list has elements.
        std::vector<TValue> values(elements.items.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            elements.items[i].value->evaluateValue(runtime_, values[i]);
        auto array = std::make_unique<StringHash>(T_ARRAY_INDEX, static_cast<int32_t>(values.size()));
        for (std::size_t i = 0; i < values.size(); ++i)
            *array->IndexArrayGetAt(static_cast<uint32_t>(i)) = std::move(values[i]);
        out.setArray(std::move(array));
    }

    ExpressionRuntime& runtime_;
    ArrayPins* pins_;
};

// A call's arguments as written, evaluated where the callee wants them. An
// argument that refers into an array keeps that array pinned until the
// call is over.
class WrittenArguments final : public CallArguments {
public:
    WrittenArguments(ExpressionRuntime& runtime, const ListPlan& plan)
        : CallArguments(plan.items.size()), runtime_(runtime), plan_(plan)
    {
    }
    void evaluateInto(TValue* values) override { evaluateWrittenArguments(plan_, runtime_, values, &pins_); }

private:
    ExpressionRuntime& runtime_;
    const ListPlan& plan_;
    ArrayPins pins_;
};

// Applies the operator tree to the operand values. Operators read operand
// values where they lie: each operand is used by one operator only, and
// nothing reads it afterwards.
class TreeEvaluator {
public:
    TreeEvaluator(std::span<const ExpNode> nodes, TValue* values) : nodes_(nodes), values_(values) {}

    // The root of an expression whose value nobody reads.
    void applyDiscarding(int32_t index, TValue& out)
    {
        const ExpNode& node = nodes_[static_cast<std::size_t>(index)];
        if (node.type != ExpNodeType::Assign) {
            apply(index, out);
            return;
        }
        TValue leftScratch;
        TValue rightScratch;
        TValue& left = operandOf(node.left, leftScratch);
        if (appendInPlace(node, left, nullptr))
            return;
        assignValueDiscardingResult(left, operandOf(node.operand, rightScratch));
    }

    void apply(int32_t index, TValue& out)
    {
        out.Clear();
        if (index < 0)
            return;
        const ExpNode& node = nodes_[static_cast<std::size_t>(index)];
        switch (node.type) {
        case ExpNodeType::Operand: {
            TValue& value = values_[node.operandIndex];
            if (value.type() == TVAR_ARRAY)
                out = std::move(value); // arrays move; everything else is copied
            else
                out = value;
            return;
        }
        case ExpNodeType::Not:
            applyUnary(node, out, logicalNot);
            return;
        case ExpNodeType::Negate:
            applyUnary(node, out, negateValue);
            return;
        case ExpNodeType::And:
        case ExpNodeType::Or:
            applyLogical(node, out);
            return;
        case ExpNodeType::BitOr:
        case ExpNodeType::BitXor:
        case ExpNodeType::ShiftLeft:
        case ExpNodeType::ShiftRight:
        case ExpNodeType::BitNot: {
            // No operation of their own: the operands run, the result is null.
            TValue left;
            TValue right;
            apply(node.left, left);
            apply(node.operand, right);
            return;
        }
        case ExpNodeType::Assign: {
            TValue leftScratch;
            TValue& left = operandOf(node.left, leftScratch);
            if (appendInPlace(node, left, &out))
                return;
            TValue rightScratch;
            assignValue(left, operandOf(node.operand, rightScratch), out);
            return;
        }
        default:
            applyBinary(node, out);
            return;
        }
    }

private:
    using Unary = void (*)(TValue&, TValue&);
    using Binary = void (*)(TValue&, TValue&, TValue&);

    // The value of a subtree: an operand's own value, or the subtree
    // applied into scratch.
    TValue& operandOf(int32_t index, TValue& scratch)
    {
        if (index >= 0) {
            const ExpNode& node = nodes_[static_cast<std::size_t>(index)];
            if (node.type == ExpNodeType::Operand)
                return values_[node.operandIndex];
        }
        apply(index, scratch);
        return scratch;
    }

    // "x = x & y" on a variable that holds a text appends to it instead of
    // copying the text twice. The operands were all read already, so the
    // outcome is the same as joining and assigning.
    bool appendInPlace(const ExpNode& assign, TValue& left, TValue* out)
    {
        if (assign.operand < 0 || left.type() != TVAR_REFERENCE)
            return false;
        const ExpNode& concat = nodes_[static_cast<std::size_t>(assign.operand)];
        if (concat.type != ExpNodeType::Concat || concat.left < 0)
            return false;
        const ExpNode& joined = nodes_[static_cast<std::size_t>(concat.left)];
        if (joined.type != ExpNodeType::Operand)
            return false;
        TValue& joinedValue = values_[joined.operandIndex];
        if (joinedValue.type() != TVAR_REFERENCE || joinedValue.getReference() != left.getReference())
            return false;
        TValue rightScratch;
        TValue& right = operandOf(concat.operand, rightScratch);
        TValue& variable = *left.getReference();
        if (!appendToText(variable, right)) {
            // Not a text after all: join and assign as usual.
            TValue text;
            concatValues(joinedValue, right, text);
            if (out)
                assignValue(left, text, *out);
            else
                assignValueDiscardingResult(left, text);
            return true;
        }
        if (out)
            *out = variable;
        return true;
    }

    void applyUnary(const ExpNode& node, TValue& out, Unary operation)
    {
        TValue scratch;
        operation(operandOf(node.operand, scratch), out);
    }

    void applyLogical(const ExpNode& node, TValue& out)
    {
        TValue leftScratch;
        TValue rightScratch;
        TValue& left = operandOf(node.left, leftScratch);
        TValue& right = operandOf(node.operand, rightScratch);
        const bool isAnd = node.type == ExpNodeType::And;
        bool truth = truthForLogic(left.target());
        if (truth == isAnd)
            truth = truthForLogic(right.target());
        out = truth;
    }

    void applyBinary(const ExpNode& node, TValue& out)
    {
        TValue leftScratch;
        TValue rightScratch;
        TValue& left = operandOf(node.left, leftScratch); // a prefix + has no left operand: null
        TValue& right = operandOf(node.operand, rightScratch);
        // A join whose left side is a text of this evaluation's own (not a
        // variable's) grows that text instead of copying it: nothing reads
        // it afterwards.
        if (node.type == ExpNodeType::Concat && appendToText(left, right)) {
            out = std::move(left);
            return;
        }
        if (const Binary operation = operatorRow(node.type).general)
            operation(left, right, out);
    }

    std::span<const ExpNode> nodes_;
    TValue* values_;
};

// Applies the operator tree over the operands' values into result.
[[gnu::always_inline]] inline void applyTree(const CompiledExpression& expression, TValue* values, TValue& result,
                                             bool resultNeeded)
{
    TValue value;
    TreeEvaluator tree(expression.nodes(), values);
    if (resultNeeded)
        tree.apply(expression.root(), value);
    else
        tree.applyDiscarding(expression.root(), value);
    result = std::move(value);
}

// The general tree over the operands' values as the general way reads
// them, when the variables were stepped and the calls made already. Apart,
// so that the numeric way's frame on the native stack stays small.
[[gnu::noinline]] void applyTreeAfterCalls(const CompiledExpression& expression, LocalSlots slots, TValue* callValues,
                                           TValue& result, bool resultNeeded)
{
    const std::span<const Operand> operands = expression.operands();
    OperandValues values(operands.size());
    for (std::size_t i = 0; i < operands.size(); ++i) {
        const Operand& operand = operands[i];
        if (operand.kind == OperandKind::Variable)
            referTo(values[i], slots.values[operand.localSlot]);
        else if (operand.kind == OperandKind::Call)
            values[i] = std::move(*callValues++);
        else
            values[i] = operand.constant;
    }
    applyTree(expression, values.data(), result, resultNeeded);
}

// An expression of numbers, local variables and calls: the operands are
// read as on the general way -- in text order, the variables checked and
// stepped, the calls made -- and then the numeric tree applies the
// operators when every call gave a number and the variables hold numbers;
// otherwise the general tree does, over the same operands. False, having
// run nothing, when the variables are not in slots.
[[gnu::always_inline]] inline void evaluateWithCallsInto(const CompiledExpression& expression, const NumericTree& numeric,
                                                         ExpressionRuntime& runtime, LocalSlots slots, TValue* callValues,
                                                         Number* numbers, TValue& result, bool resultNeeded)
{
    bool allNumbers = true;
    {
        OperandEvaluator operands(runtime, nullptr); // a call holds its arguments' pins itself
        std::size_t call = 0;
        for (const Operand& operand : expression.operands()) {
            if (operand.kind == OperandKind::Call) {
                TValue& value = callValues[call];
                operands.call(operand, value);
                if (isNumberValue(value))
                    numbers[call] = readNumber(value); // only the ones written are read
                else
                    allNumbers = false;
                ++call;
            } else if (operand.kind == OperandKind::Variable) {
                operands.stepLocal(operand, slots);
            }
        }
    }

    Number value;
    if (allNumbers && numeric.runAfterCalls(slots, numbers, value)) {
        // An assignment whose value nobody reads leaves no copy behind.
        if (resultNeeded || expression.rootType() != ExpNodeType::Assign)
            storeNumber(value, result);
        else
            result.Clear();
        return;
    }
    applyTreeAfterCalls(expression, slots, callValues, result, resultNeeded);
}

// The values and numbers of an expression's calls: in the frame for the
// usual one or two, on the heap beyond.
template <std::size_t Calls>
void evaluateWithFewCalls(const CompiledExpression& expression, const NumericTree& numeric, ExpressionRuntime& runtime,
                          LocalSlots slots, TValue& result, bool resultNeeded)
{
    TValue callValues[Calls];
    Number numbers[Calls];
    evaluateWithCallsInto(expression, numeric, runtime, slots, callValues, numbers, result, resultNeeded);
}

[[gnu::noinline]] void evaluateWithManyCalls(const CompiledExpression& expression, const NumericTree& numeric,
                                             ExpressionRuntime& runtime, LocalSlots slots, TValue& result,
                                             bool resultNeeded)
{
    const std::size_t calls = expression.numericCalls();
    const auto callValues = std::make_unique<TValue[]>(calls);
    const auto numbers = std::make_unique<Number[]>(calls);
    evaluateWithCallsInto(expression, numeric, runtime, slots, callValues.get(), numbers.get(), result, resultNeeded);
}

bool evaluateWithCalls(const CompiledExpression& expression, const NumericTree& numeric, ExpressionRuntime& runtime,
                       TValue& result, bool resultNeeded)
{
    const LocalSlots slots = runtime.localSlots();
    if (!slots.values)
        return false;
    switch (expression.numericCalls()) {
    case 1:
        evaluateWithFewCalls<1>(expression, numeric, runtime, slots, result, resultNeeded);
        break;
    case 2:
        evaluateWithFewCalls<2>(expression, numeric, runtime, slots, result, resultNeeded);
        break;
    default:
        evaluateWithManyCalls(expression, numeric, runtime, slots, result, resultNeeded);
        break;
    }
    return true;
}

} // namespace

void CompiledExpression::evaluate(ExpressionRuntime& runtime, TValue& result) const
{
    evaluate(runtime, result, true);
}

void CompiledExpression::evaluate(ExpressionRuntime& runtime, TValue& result, bool resultNeeded) const
{
    evaluate(runtime, result, resultNeeded, nullptr);
}

void CompiledExpression::evaluateValue(ExpressionRuntime& runtime, TValue& target) const
{
    if (numericCalls_ > 0 && evaluateWithCalls(*this, *numeric_, runtime, target, true)) {
        if (target.type() == TVAR_REFERENCE)
            target = TValue(target.target());
        return;
    }
    if (const Operand* lone = loneOperand()) {
        switch (lone->kind) {
        case OperandKind::Variable:
            if (lone->postfix != Postfix::None)
                break;
            if (const TValue* storage = storageOf(runtime, *lone)) {
                target = storage->target();
                return;
            }
            break; // the general way reports the missing variable
        case OperandKind::Hex:
        case OperandKind::Number:
        case OperandKind::String:
        case OperandKind::True:
        case OperandKind::False:
            target = lone->constant;
            return;
        default:
            break;
        }
    }
    TValue value;
    evaluate(runtime, value);
    if (value.type() == TVAR_REFERENCE)
        target = value.target();
    else
        target = std::move(value);
}

void CompiledExpression::evaluateHolding(ExpressionRuntime& runtime, TValue& result, ArrayPins* keep) const
{
    evaluate(runtime, result, true, keep);
}

void CompiledExpression::evaluate(ExpressionRuntime& runtime, TValue& result, bool resultNeeded, ArrayPins* keep) const
{
    if (numericWay_) {
        if (numericCalls_ > 0) {
            if (evaluateWithCalls(*this, *numeric_, runtime, result, resultNeeded))
                return;
        } else if (evaluateNumeric(*this, runtime, result, resultNeeded)) {
            return;
        }
    } else if (picked_ != PickedForm::None && runPickedForm(*this, runtime, result, resultNeeded, keep != nullptr)) {
        return;
    }
    // A caller that holds on to the result needs the walk's pins.
    if (inPlace_ != InPlace::None && !keep && evaluateInPlace(runtime, result, resultNeeded))
        return;
    evaluateGenerally(runtime, result, resultNeeded, keep);
}

// A lone element or global, or "target = source", without the general
// way's set-up; the element or global is found where it lies, as the walk
// would find it, or this declines (false, having done nothing). Nothing
// holds the reference a lone one gives past the statement, and an
// assignment copies its source before it lets the target's old value go:
// neither needs the arrays pinned that the source lies in.
[[gnu::noinline]] bool CompiledExpression::evaluateInPlace(ExpressionRuntime& runtime, TValue& result,
                                                           bool resultNeeded) const
{
    const LocalSlots slots = runtime.localSlots();
    if (inPlace_ == InPlace::Lone) {
        TValue* found = place_->findPlace(slots, runtime.globals());
        if (!found)
            return false;
        result.Clear();
        referTo(result, *found);
        return true;
    }
    // The operands in text order as the general way reads them: the target
    // first (its walk makes the arrays this path's own and pins them while
    // the assignment runs), then the source.
    const Operand* operands = operandData();
    ArrayPins pins;
    OperandEvaluator reader(runtime, &pins);
    TValue target;
    reader.evaluate(operands[0], target);
    TValue source;
    const Operand& from = operands[1];
    if (TValue* found = place_ ? place_->findPlace(slots, runtime.globals()) : nullptr)
        referTo(source, *found);
    else if (from.kind == OperandKind::Variable && from.localSlot >= 0 && slots.values && slots.defined[from.localSlot])
        referTo(source, slots.values[from.localSlot]);
    else
        reader.evaluate(from, source);
    TValue value;
    if (resultNeeded)
        assignValue(target, source, value);
    else
        assignValueDiscardingResult(target, source);
    result = std::move(value);
    return true;
}

// Apart from the numeric way, so that taking that way costs no setting up
// of what this one needs.
[[gnu::noinline]] void CompiledExpression::evaluateGenerally(ExpressionRuntime& runtime, TValue& result,
                                                             bool resultNeeded, ArrayPins* keep) const
{
    ArrayPins pins;
    OperandValues values(operandCount_);
    OperandEvaluator operands(runtime, &pins);
    const Operand* operandList = operandData();
    for (uint32_t i = 0; i < operandCount_; ++i)
        operands.evaluate(operandList[i], values[i]);
    if (failure_ == Failure::Syntax || failure_ == Failure::Reading)
        throw MyException(failureMessage_->c_str());
    if (root_ < 0)
        return; // an unclosed parenthesis: no value, no error

    applyTree(*this, values.data(), result, resultNeeded);
    if (keep && !pins.empty())
        keep->adopt(pins);
}

bool evaluateNumericWithCalls(const CompiledExpression& expression, ExpressionRuntime& runtime, TValue& result,
                              bool resultNeeded)
{
    return evaluateWithCalls(expression, *expression.numericTree(), runtime, result, resultNeeded);
}

void applyAfterCalls(const CompiledExpression& expression, LocalSlots slots, TValue* callValues, TValue& result)
{
    applyTreeAfterCalls(expression, slots, callValues, result, true);
}

void evaluateArgumentGenerally(const CompiledExpression& value, ExpressionRuntime& runtime, TValue& argument,
                               ArrayPins* pins)
{
    if (!evaluateNumericValue(value, runtime.localSlots(), argument))
        value.evaluateHolding(runtime, argument, pins);
}

} // namespace scriv

TValue* ExpressionRuntime::variable(const scriv::Operand& operand)
{
    return findVariable(operand.text);
}

void ExpressionRuntime::callFunction(BaseBlock* function, const scriv::ListPlan& arguments, TValue& result)
{
    scriv::WrittenArguments written(*this, arguments);
    callFunction(function, written, result);
}

void ExpressionRuntime::callFunction(BaseBlock* function, CallArguments& arguments, TValue& result)
{
    scriv::InlineBuffer<TValue, 8> values(arguments.count());
    arguments.evaluateInto(values.data());
    callFunction(function, values.data(), values.size(), result);
}
