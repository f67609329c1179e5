// Evaluating a compiled expression: operands first, in text order, then
// the operator tree.

#include "runtime/CompiledExpression.h"
#include "runtime/ExpressionContext.h"
#include "runtime/Operators.h"

#include <scrivcore/FormatWide.h>
#include <scrivcore/MyException.h>
#include <scrivcore/StringHash.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace scriv {
namespace {

// An error placed at the statement being evaluated.
[[noreturn]] void raisePlaced(ExpressionRuntime& runtime, std::u16string message)
{
    throw MyException(std::move(message), std::u16string(runtime.statementFile() ? runtime.statementFile() : u""),
                      runtime.statementLine());
}

// An operand refers to storage; when the storage itself holds a reference,
// that reference is copied, so an operand never refers to a reference.
void referTo(TValue& operand, TValue& storage)
{
    if (storage.type() == TVAR_REFERENCE)
        operand = storage;
    else
        operand.setReference(&storage);
}

void applyPostfix(Postfix postfix, TValue& storage)
{
    if (postfix == Postfix::Increment)
        incrementValue(storage);
    else if (postfix == Postfix::Decrement)
        decrementValue(storage);
}

// The value an item evaluates to, with a reference replaced by a copy of
// what it refers to.
void evaluateItem(const ListItem& item, ExpressionRuntime& runtime, TValue& target)
{
    TValue value;
    item.value->evaluate(runtime, value);
    if (value.type() == TVAR_REFERENCE)
        target = value.target();
    else
        target = std::move(value);
}

// Argument values of one call; most calls have few arguments, which then
// live on the stack.
class ArgumentValues {
public:
    static constexpr std::size_t kInline = 6;

    void resize(std::size_t count)
    {
        count_ = count;
        if (count > kInline) {
            spilled_ = std::make_unique<TValue[]>(count);
            values_ = spilled_.get();
        }
    }
    TValue& operator[](std::size_t i) { return values_[i]; }
    TValue* data() { return values_; }
    std::size_t size() const { return count_; }

private:
    TValue inline_[kInline];
    std::unique_ptr<TValue[]> spilled_;
    TValue* values_ = inline_;
    std::size_t count_ = 0;
};

class OperandEvaluator {
public:
    explicit OperandEvaluator(ExpressionRuntime& runtime) : runtime_(runtime) {}

    void evaluate(const Operand& operand, TValue& out)
    {
        switch (operand.kind) {
        case OperandKind::Hex:
        case OperandKind::Number:
        case OperandKind::String:
        case OperandKind::True:
        case OperandKind::False:
            out = operand.constant;
            break;
        case OperandKind::Null:
            out.Clear();
            break;
        case OperandKind::Variable: {
            TValue& storage = variable(operand);
            referTo(out, storage);
            applyPostfix(operand.postfix, storage);
            break;
        }
        case OperandKind::Element:
            evaluateElement(operand, out);
            break;
        case OperandKind::Call:
            evaluateCall(operand, out);
            break;
        case OperandKind::SequenceArray:
            buildSequenceArray(operand, out);
            break;
        }
    }

private:
    TValue& variable(const Operand& operand)
    {
        TValue* storage = runtime_.variable(operand);
        if (!storage)
            throw MyException(formatWideString(u"没有定义的变量名 %s", operand.text).c_str());
        return *storage;
    }

    void evaluateElement(const Operand& operand, TValue& out)
    {
        TValue* current = &variable(operand).target();
        if (current->type() != TVAR_ARRAY)
            raisePlaced(runtime_, formatWideString(u"变量%s不是数组类型的变量", operand.text));
        for (std::size_t k = 0; k < operand.indexes.size(); ++k) {
            if (k > 0) {
                current = &current->target();
                if (current->type() != TVAR_ARRAY)
                    raisePlaced(runtime_, formatWideString(u"%s[%s] 不是数组变量", operand.text, operand.indexTexts[k - 1]));
            }
            TValue index;
            operand.indexes[k]->evaluate(runtime_, index);
            current = &entryOf(*current->getArray(), index.target());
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
        TValue key(index);
        const bool isText = key.ChangeType(TVAR_STRING);
        if (isText) {
            if (TValue* entry = array.getHashedValue(key.getString()))
                return *entry;
        }
        raisePlaced(runtime_, formatWideString(u"无效的数组访问,越界访问或则是错误的数组访问下标 %s",
                                               isText ? key.getString() : u""));
    }

    // Evaluates a call's arguments in order into values.
    void evaluateArguments(const ListPlan& plan, ArgumentValues& arguments)
    {
        if (!plan.failure.empty())
            throw MyException(plan.failure.c_str());
        arguments.resize(plan.items.size());
        for (std::size_t i = 0; i < plan.items.size(); ++i) {
            if (plan.items[i].value) // an empty argument (a trailing comma) is null
                plan.items[i].value->evaluate(runtime_, arguments[i]);
        }
    }

    void evaluateCall(const Operand& operand, TValue& out)
    {
        const std::u16string& name = operand.text;
        ArgumentValues arguments;
        if (runtime_.isNativeFunction(name)) {
            // The engine has no implementation of the platform's functions:
            // the arguments run for their effects and the call gives null.
            evaluateArguments(operand.arguments, arguments);
            out.Clear();
            return;
        }
        if (name == u"array" || name == u"数组") {
            buildArrayLiteral(operand.literal, out);
            return;
        }
        BaseBlock* function = runtime_.findFunction(name);
        if (!function)
            raisePlaced(runtime_, formatWideString(u"函数调用不存在:%s", name));
        evaluateArguments(operand.arguments, arguments);
        TValue result;
        runtime_.callFunction(function, arguments.data(), arguments.size(), result);
        out = std::move(result);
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
            evaluateItem(item, runtime_, *entry);
        }
    }

    void buildSequenceArray(const Operand& operand, TValue& out)
    {
        int32_t size = 0;
        if (operand.size) {
            TValue sizeValue;
            operand.size->evaluate(runtime_, sizeValue);
            TValue number(sizeValue.target());
            if (!number.ChangeType(TVAR_INT))
                throw MyException(formatWideString(u"错误的序列数组定义,不正确的格式 %s", operand.sizeText).c_str());
            size = number.getInt();
        }
        const ListPlan& elements = operand.elements;
        if (!elements.failure.empty())
            throw MyException(elements.failure.c_str());

        if (size > 0) {
            auto array = std::make_unique<StringHash>(T_ARRAY_INDEX, size);
            const std::size_t filled = std::min<std::size_t>(elements.items.size(), static_cast<std::size_t>(size));
            for (std::size_t i = 0; i < filled; ++i)
                evaluateItem(elements.items[i], runtime_, *array->IndexArrayGetAt(static_cast<uint32_t>(i)));
            out.setArray(std::move(array));
            return;
        }
        // No size: as many entries as the list has elements.
        std::vector<TValue> values(elements.items.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            evaluateItem(elements.items[i], runtime_, values[i]);
        auto array = std::make_unique<StringHash>(T_ARRAY_INDEX, static_cast<int32_t>(values.size()));
        for (std::size_t i = 0; i < values.size(); ++i)
            *array->IndexArrayGetAt(static_cast<uint32_t>(i)) = std::move(values[i]);
        out.setArray(std::move(array));
    }

    ExpressionRuntime& runtime_;
};

// Applies the operator tree to the operand values.
class TreeEvaluator {
public:
    TreeEvaluator(const std::vector<ExpNode>& nodes, TValue* values) : nodes_(nodes), values_(values) {}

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
        default:
            applyBinary(node, out);
            return;
        }
    }

private:
    using Unary = void (*)(TValue&, TValue&);
    using Binary = void (*)(TValue&, TValue&, TValue&);

    void applyUnary(const ExpNode& node, TValue& out, Unary operation)
    {
        TValue operand;
        apply(node.operand, operand);
        operation(operand, out);
    }

    void applyLogical(const ExpNode& node, TValue& out)
    {
        TValue left;
        TValue right;
        apply(node.left, left);
        apply(node.operand, right);
        const bool isAnd = node.type == ExpNodeType::And;
        bool truth = left.target().getBoolValue();
        if (truth == isAnd)
            truth = right.target().getBoolValue();
        out = truth;
    }

    static Binary binaryOperation(ExpNodeType type)
    {
        switch (type) {
        case ExpNodeType::Multiply: return multiplyValues;
        case ExpNodeType::Divide: return divideValues;
        case ExpNodeType::Remainder: return remainderValues;
        case ExpNodeType::Add: return addValues;
        case ExpNodeType::Subtract: return subtractValues;
        case ExpNodeType::Greater: return compareGreater;
        case ExpNodeType::Less: return compareLess;
        case ExpNodeType::Assign: return assignValue;
        case ExpNodeType::Equal: return compareEqual;
        case ExpNodeType::NotEqual: return compareNotEqual;
        case ExpNodeType::GreaterEqual: return compareGreaterEqual;
        case ExpNodeType::LessEqual: return compareLessEqual;
        case ExpNodeType::Concat: return concatValues;
        default: return nullptr;
        }
    }

    void applyBinary(const ExpNode& node, TValue& out)
    {
        TValue left;
        TValue right;
        apply(node.left, left); // a prefix + has no left operand: null
        apply(node.operand, right);
        if (const Binary operation = binaryOperation(node.type))
            operation(left, right, out);
    }

    const std::vector<ExpNode>& nodes_;
    TValue* values_;
};

} // namespace

void CompiledExpression::evaluate(ExpressionRuntime& runtime, TValue& result) const
{
    constexpr std::size_t kInline = 8;
    TValue inlineValues[kInline];
    std::unique_ptr<TValue[]> spilled;
    TValue* values = inlineValues;
    if (operands_.size() > kInline) {
        spilled = std::make_unique<TValue[]>(operands_.size());
        values = spilled.get();
    }

    OperandEvaluator operands(runtime);
    for (std::size_t i = 0; i < operands_.size(); ++i)
        operands.evaluate(operands_[i], values[i]);
    if (failure_ == Failure::Syntax || failure_ == Failure::Reading)
        throw MyException(failureMessage_.c_str());
    if (root_ < 0)
        return; // an unclosed parenthesis: no value, no error

    TValue value;
    TreeEvaluator(nodes_, values).apply(root_, value);
    result = std::move(value);
}

} // namespace scriv

TValue* ExpressionRuntime::variable(const scriv::Operand& operand)
{
    return findVariable(operand.text);
}
