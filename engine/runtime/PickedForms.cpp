// The picked forms of expressions and their shorter ways (see the header).

#include "runtime/PickedForms.h"

#include "program/CompiledExpression.h"
#include "program/ExpressionContext.h"
#include "runtime/NumberOps.h"
#include "runtime/NumericPath.h"
#include "runtime/OperatorTable.h"
#include "runtime/Operators.h"
#include "values/NumberText.h"

#include <scrivcore/StringHash.h>
#include <scrivcore/TValue.h>

#include <cstddef>
#include <optional>
#include <string>

namespace scriv {
namespace {

// --- picking, when the expression is read --------------------------------------

bool isNumberLiteral(const Operand& operand)
{
    return (operand.kind == OperandKind::Number || operand.kind == OperandKind::Hex) &&
           isNumberValue(operand.constant);
}

bool isPlainLocal(const Operand& operand)
{
    return operand.kind == OperandKind::Variable && operand.localSlot >= 0 && operand.postfix == Postfix::None;
}

// An index the general way reads without running code and looks up
// without a conversion: a local variable without ++ or --, a text or int
// literal, or a join (whose value is a text).
bool isPlainIndex(const CompiledExpression& index)
{
    if (index.loneLocalSlot() >= 0 || index.pickedForm() == PickedForm::TextJoin)
        return true;
    const Operand* lone = index.loneOperand();
    return lone && isWrittenValue(lone->kind) &&
           (lone->constant.type() == TVAR_STRING || lone->constant.type() == TVAR_INT);
}

// An element of a local array, without ++ or --, whose indexes are all plain.
bool isPlainElement(const Operand& operand)
{
    if (operand.kind != OperandKind::Element || operand.localSlot < 0 || operand.postfix != Postfix::None ||
        !operand.hasParts())
        return false;
    const OperandParts& parts = operand.partsMade();
    if (parts.indexes.empty() || parts.indexes.size() != parts.indexTexts.size())
        return false;
    for (const CompiledExpressionPtr& index : parts.indexes) {
        if (!index || !isPlainIndex(*index))
            return false;
    }
    return true;
}

// Two joins written alike read the same variables (an expression binds
// its names to one function's slots).
bool sameIndex(const CompiledExpression& a, const CompiledExpression& b)
{
    if (a.loneLocalSlot() >= 0 || b.loneLocalSlot() >= 0)
        return a.loneLocalSlot() == b.loneLocalSlot();
    if (a.pickedForm() == PickedForm::TextJoin || b.pickedForm() == PickedForm::TextJoin)
        return a.pickedForm() == b.pickedForm() && a.text() == b.text();
    const TValue& x = a.loneOperand()->constant;
    const TValue& y = b.loneOperand()->constant;
    if (x.type() != y.type())
        return false;
    return x.type() == TVAR_INT ? x.getInt() == y.getInt() : x.stringStorage() == y.stringStorage();
}

// Both name the same element the same way: the same local, the same
// local variables or literals as indexes.
bool sameElement(const Operand& a, const Operand& b)
{
    if (!isPlainElement(a) || !isPlainElement(b) || a.localSlot != b.localSlot)
        return false;
    const auto& first = a.partsMade().indexes;
    const auto& second = b.partsMade().indexes;
    if (first.size() != second.size())
        return false;
    for (std::size_t k = 0; k < first.size(); ++k) {
        if (!sameIndex(*first[k], *second[k]))
            return false;
    }
    return true;
}

bool isArithmetic(ExpNodeType type)
{
    return type == ExpNodeType::Add || type == ExpNodeType::Subtract || type == ExpNodeType::Multiply ||
           type == ExpNodeType::Divide || type == ExpNodeType::Remainder;
}

// Reads what a picked expression is made of and counts the operands met,
// so that a form is taken only when its parts hold every operand.
class FormReader {
public:
    explicit FormReader(const CompiledExpression& expression) : expression_(expression) {}

    bool allOperandsMet() const { return met_ == expression_.operands().size(); }

    // A number computed with + - * / % and prefix - from number literals,
    // local variables and, when element is given, that element.
    bool isNumber(int32_t index, const Operand* element, int depth)
    {
        if (index < 0 || depth > kMaxNumericDepth)
            return false;
        const ExpNode& node = nodeAt(index);
        if (node.type == ExpNodeType::Operand) {
            const Operand& operand = operandOf(node);
            return isNumberLiteral(operand) || isPlainLocal(operand) || (element && sameElement(operand, *element));
        }
        if (node.type == ExpNodeType::Negate && node.kind == ExpNodeKind::Prefix)
            return isNumber(node.operand, element, depth + 1);
        return isArithmetic(node.type) && node.kind == ExpNodeKind::Binary &&
               isNumber(node.left, element, depth + 1) && isNumber(node.operand, element, depth + 1);
    }

    // Pieces joined with &: literals, local variables and numbers as above.
    bool isJoin(int32_t index, int depth)
    {
        if (index < 0 || depth > kMaxNumericDepth)
            return false;
        const ExpNode& node = nodeAt(index);
        if (node.type == ExpNodeType::Concat)
            return node.kind == ExpNodeKind::Binary && isJoin(node.left, depth + 1) && isJoin(node.operand, depth + 1);
        if (node.type == ExpNodeType::Operand) {
            const Operand& operand = operandOf(node);
            return isWrittenValue(operand.kind) || isPlainLocal(operand);
        }
        return isNumber(index, nullptr, depth);
    }

    // An assignment to a plain element, the first operand, of a number
    // computed from it.
    bool isElementUpdate()
    {
        const ExpNode& root = nodeAt(expression_.root());
        if (root.type != ExpNodeType::Assign || root.kind != ExpNodeKind::Binary || root.left < 0)
            return false;
        const ExpNode& target = nodeAt(root.left);
        if (target.type != ExpNodeType::Operand || target.operandIndex != 0)
            return false;
        const Operand& element = operandOf(target);
        return isPlainElement(element) && isNumber(root.operand, &element, 1);
    }

private:
    const ExpNode& nodeAt(int32_t index) const { return expression_.nodes()[static_cast<std::size_t>(index)]; }
    const Operand& operandOf(const ExpNode& node)
    {
        ++met_;
        return expression_.operands()[static_cast<std::size_t>(node.operandIndex)];
    }

    const CompiledExpression& expression_;
    std::size_t met_ = 0;
};

// --- running -------------------------------------------------------------------

// The number a picked subtree computes, with the operations of the numeric
// way; Fail where the general way must compute it: a variable missing or
// holding no number, the element no number, a zero divisor, a remainder
// of doubles.
class NumberReader {
public:
    NumberReader(const CompiledExpression& expression, LocalSlots slots, const TValue* element)
        : nodes_(expression.nodes().data()), operands_(expression.operands().data()), slots_(slots),
          element_(element)
    {
    }

    // An operand is read here, without a call for it.
    [[gnu::always_inline]] Number read(int32_t index) const
    {
        const ExpNode& node = nodes_[index];
        return node.type == ExpNodeType::Operand ? operand(operands_[node.operandIndex]) : apply(node);
    }

private:
    Number apply(const ExpNode& node) const
    {
        if (node.type == ExpNodeType::Negate) {
            const Number value = read(node.operand);
            return value.failedHere() ? value : negate(value);
        }
        const Number left = read(node.left);
        if (left.failedHere())
            return left;
        const Number right = read(node.operand);
        if (right.failedHere())
            return right;
        // Two ints under + - *, the usual case, as the operator table's
        // arithmetic gives them.
        if (left.kind == Number::Kind::Int && right.kind == Number::Kind::Int) {
            switch (node.type) {
            case ExpNodeType::Add:
                return Number::ofInt(wrappingAdd(left.whole, right.whole));
            case ExpNodeType::Subtract:
                return Number::ofInt(wrappingSubtract(left.whole, right.whole));
            case ExpNodeType::Multiply:
                return Number::ofInt(wrappingMultiply(left.whole, right.whole));
            default:
                break;
            }
        }
        if (node.type == ExpNodeType::Remainder) {
            if (left.isDouble() || right.isDouble() || right.whole == 0)
                return Number::failed();
            return remainder(left, right);
        }
        if (node.type == ExpNodeType::Divide && right.isZero())
            return Number::failed();
        return arithmetic(operatorRow(node.type).code, left, right);
    }

    [[gnu::always_inline]] Number operand(const Operand& operand) const
    {
        const TValue* value = nullptr;
        if (operand.kind == OperandKind::Variable) {
            if (!slots_.defined[operand.localSlot])
                return Number::failed();
            value = &slots_.values[operand.localSlot].target();
        } else if (operand.kind == OperandKind::Element) {
            value = element_;
        } else {
            value = &operand.constant;
        }
        return value && isNumberValue(*value) ? readNumber(*value) : Number::failed();
    }

    const ExpNode* nodes_;
    const Operand* operands_;
    LocalSlots slots_;
    const TValue* element_;
};

// Appends the text forms of a join's pieces, as & makes them; false when
// the general way must join (see NumberReader; a variable holding what
// has a text form of another kind).
class TextJoiner {
public:
    TextJoiner(const CompiledExpression& expression, LocalSlots slots)
        : expression_(expression), numbers_(expression, slots, nullptr), slots_(slots)
    {
    }

    bool append(int32_t index, std::u16string& text) const
    {
        const ExpNode& node = expression_.nodes()[static_cast<std::size_t>(index)];
        if (node.type == ExpNodeType::Concat)
            return append(node.left, text) && append(node.operand, text);
        if (node.type == ExpNodeType::Operand) {
            const Operand& operand = expression_.operands()[static_cast<std::size_t>(node.operandIndex)];
            if (operand.kind != OperandKind::Variable) {
                appendTextForm(text, operand.constant);
                return true;
            }
            if (!slots_.defined[operand.localSlot])
                return false;
            const TValue& value = slots_.values[operand.localSlot].target();
            if (!hasPlainTextForm(value))
                return false;
            appendTextForm(text, value);
            return true;
        }
        const Number number = numbers_.read(index);
        if (number.failedHere())
            return false;
        if (number.kind == Number::Kind::Int) {
            appendDecimal(text, number.whole); // what the text form of an int is
            return true;
        }
        TValue value;
        storeNumber(number, value);
        appendTextForm(text, value);
        return true;
    }

private:
    // Arrays and plug-in objects take part otherwise or raise; the general
    // way joins them.
    static bool hasPlainTextForm(const TValue& value)
    {
        switch (value.type()) {
        case TVAR_STRING:
        case TVAR_INT:
        case TVAR_DOUBLE:
        case TVAR_BOOL:
        case TVAR_NULL:
            return true;
        default:
            return false;
        }
    }

    const CompiledExpression& expression_;
    NumberReader numbers_;
    LocalSlots slots_;
};

[[gnu::noinline]] bool runTextJoin(const CompiledExpression& expression, LocalSlots slots, TValue& result)
{
    std::u16string text;
    if (!TextJoiner(expression, slots).append(expression.root(), text))
        return false;
    result.setString(std::move(text));
    return true;
}

// The array to change, this path's own: a shared one is copied first.
StringHash& arrayToChange(TValue& value)
{
    const StringHash* array = value.readArray();
    return array->shared() ? *value.getArray() : const_cast<StringHash&>(*array); // not shared: its owner's
}

// An index's value: a local variable's or a literal's where it lies, a
// join's made in joined (one join an element); null when the variable
// does not exist or holds neither a text nor an int, or the join is the
// general way's to make.
const TValue* indexValue(const CompiledExpression& index, LocalSlots slots, std::optional<TValue>& joined)
{
    const TValue* value = nullptr;
    if (const int32_t slot = index.loneLocalSlot(); slot >= 0) {
        if (!slots.defined[slot])
            return nullptr;
        value = &slots.values[slot].target();
    } else if (const Operand* lone = index.loneOperand()) {
        value = &lone->constant;
    } else {
        if (joined || !runTextJoin(index, slots, joined.emplace()))
            return nullptr;
        return &*joined;
    }
    return value->type() == TVAR_STRING || value->type() == TVAR_INT ? value : nullptr;
}

// Walks to a plain element as the general way does: every index read
// first, then each array on the path made this path's own and the entry
// looked up, a missing one created. Where the element's value lies, or
// null when the general way must walk (a variable missing, a value on the
// path no array, an index of another type, an entry the array does not
// give, an element holding a reference that leads nowhere).
TValue* walkToElement(const Operand& element, LocalSlots slots)
{
    const auto& indexes = element.partsMade().indexes;
    constexpr std::size_t kLevels = 4;
    const TValue* keys[kLevels];
    std::optional<TValue> joined;
    if (indexes.size() > kLevels || !slots.defined[element.localSlot])
        return nullptr;
    for (std::size_t k = 0; k < indexes.size(); ++k) {
        if (!(keys[k] = indexValue(*indexes[k], slots, joined)))
            return nullptr;
    }
    TValue* current = &slots.values[element.localSlot].target();
    for (std::size_t k = 0; k < indexes.size(); ++k) {
        current = &current->target();
        if (current->type() != TVAR_ARRAY)
            return nullptr;
        StringHash& array = arrayToChange(*current);
        const TValue& key = *keys[k];
        current = key.type() == TVAR_INT ? array.hashedAndSetValue(key.getInt())
                                         : array.getHashedValue(key.getString());
        if (!current)
            return nullptr;
    }
    TValue& value = current->target();
    return value.type() == TVAR_REFERENCE ? nullptr : &value;
}

[[gnu::noinline]] bool runElementUpdate(const CompiledExpression& expression, LocalSlots slots, TValue& result,
                                       bool resultNeeded)
{
    TValue* element = walkToElement(expression.operands()[0], slots);
    if (!element)
        return false;
    const ExpNode& root = expression.nodes()[static_cast<std::size_t>(expression.root())];
    const Number value = NumberReader(expression, slots, element).read(root.operand);
    if (value.failedHere())
        return false;
    storeNumber(value, *element);
    // An assignment whose value nobody reads leaves no copy behind.
    if (resultNeeded)
        storeNumber(value, result);
    else
        result.Clear();
    return true;
}

} // namespace

PickedForm pickForm(const CompiledExpression& expression)
{
    if (expression.failure() != CompiledExpression::Failure::None || expression.root() < 0 ||
        expression.takesNumericWay())
        return PickedForm::None;
    if (expression.rootType() == ExpNodeType::Assign) {
        FormReader reader(expression);
        if (reader.isElementUpdate() && reader.allOperandsMet())
            return PickedForm::ElementUpdate;
    }
    if (expression.rootType() == ExpNodeType::Concat) {
        FormReader reader(expression);
        if (reader.isJoin(expression.root(), 0) && reader.allOperandsMet())
            return PickedForm::TextJoin;
    }
    return PickedForm::None;
}

bool runPickedForm(const CompiledExpression& expression, ExpressionRuntime& runtime, TValue& result,
                   bool resultNeeded, bool holding)
{
    const LocalSlots slots = runtime.localSlots();
    if (!slots.values)
        return false;
    switch (expression.pickedForm()) {
    case PickedForm::ElementUpdate:
        return !holding && runElementUpdate(expression, slots, result, resultNeeded);
    case PickedForm::TextJoin:
        return runTextJoin(expression, slots, result);
    case PickedForm::None:
        break;
    }
    return false;
}

} // namespace scriv
