// A shorter way through expressions that only compute with numbers: local
// variables holding ints or doubles, number literals, arithmetic,
// comparisons, logic and assignments. Such an expression is evaluated
// straight from the variables, without the general operand and operator
// machinery; the results, the changes to variables and the messages are
// the same. When a variable turns out to hold anything else, nothing has
// happened yet and the general way takes over.

#include "runtime/NumericPath.h"

#include "runtime/CompiledExpression.h"
#include "runtime/ExpressionContext.h"
#include "runtime/IntegerMath.h"

#include <scrivcore/MyException.h>
#include <scrivcore/TValue.h>

#include "values/NumberText.h"

#include <cmath>
#include <memory>

namespace scriv {
namespace {

constexpr const char16_t* kZeroDivisor = u"除法运算中,除数不能为0";

struct Number {
    enum class Kind : uint8_t { Int, Double, Bool };
    Kind kind = Kind::Int;
    int32_t whole = 0;
    double real = 0.0;

    static Number ofInt(int32_t value) { return {Kind::Int, value, 0.0}; }
    static Number ofDouble(double value) { return {Kind::Double, 0, value}; }
    static Number ofBool(bool value) { return {Kind::Bool, value ? 1 : 0, 0.0}; }

    bool isDouble() const { return kind == Kind::Double; }
    // Bools take part as 0 and 1, as the operator tables read them.
    double asDouble() const { return isDouble() ? real : whole; }
    bool isZero() const { return isDouble() ? real == 0.0 : whole == 0; }
    bool truth() const { return isDouble() ? real != 0.0 : whole != 0; }
    // The int a value converts to: doubles round half away from zero.
    int32_t asRoundedInt() const { return isDouble() ? roundToInt32(real) : whole; }
};

Number readNumber(const TValue& value)
{
    return value.type() == TVAR_INT ? Number::ofInt(value.getInt()) : Number::ofDouble(value.getDouble());
}

void store(const Number& number, TValue& target)
{
    switch (number.kind) {
    case Number::Kind::Int:
        target = number.whole;
        break;
    case Number::Kind::Double:
        target = number.real;
        break;
    case Number::Kind::Bool:
        target = number.whole != 0;
        break;
    }
}

bool isNumberValue(const TValue& value)
{
    return value.type() == TVAR_INT || value.type() == TVAR_DOUBLE;
}

class NumericEvaluator {
public:
    NumericEvaluator(const CompiledExpression& expression, TValue** variables)
        : nodes_(expression.nodes()), steps_(expression.steps()), variables_(variables)
    {
    }

    Number compute(int32_t index)
    {
        const ExpNode& node = nodes_[static_cast<std::size_t>(index)];
        switch (node.type) {
        case ExpNodeType::Operand: {
            const std::size_t operand = static_cast<std::size_t>(node.operandIndex);
            if (TValue* variable = variables_[operand])
                return readNumber(*variable);
            return readNumber(steps_[operand].constant);
        }
        case ExpNodeType::Add:
        case ExpNodeType::Subtract:
        case ExpNodeType::Multiply:
        case ExpNodeType::Divide:
            return arithmetic(node);
        case ExpNodeType::Remainder: {
            const Number left = compute(node.left);
            const Number right = compute(node.operand);
            const int32_t divisor = right.asRoundedInt();
            if (divisor == 0)
                throw MyException(kZeroDivisor);
            return Number::ofInt(safeRemainder(left.asRoundedInt(), divisor));
        }
        case ExpNodeType::Greater:
        case ExpNodeType::Less:
        case ExpNodeType::GreaterEqual:
        case ExpNodeType::LessEqual:
        case ExpNodeType::Equal:
        case ExpNodeType::NotEqual:
            return comparison(node);
        case ExpNodeType::Not:
            return Number::ofBool(!compute(node.operand).truth());
        case ExpNodeType::Negate: {
            const Number operand = compute(node.operand);
            return operand.isDouble() ? Number::ofDouble(-operand.real) : Number::ofInt(wrappingNegate(operand.whole));
        }
        case ExpNodeType::And:
        case ExpNodeType::Or: {
            const bool left = compute(node.left).truth();
            const bool right = compute(node.operand).truth();
            return Number::ofBool(node.type == ExpNodeType::And ? left && right : left || right);
        }
        case ExpNodeType::Assign: {
            TValue& target = *variables_[static_cast<std::size_t>(nodes_[node.left].operandIndex)];
            const Number value = compute(node.operand);
            store(value, target);
            return value;
        }
        default:
            return Number{}; // never reached: other nodes keep an expression off this path
        }
    }

private:
    Number arithmetic(const ExpNode& node)
    {
        const Number left = compute(node.left);
        const Number right = compute(node.operand);
        if (node.type == ExpNodeType::Divide && right.isZero())
            throw MyException(kZeroDivisor);
        if (!left.isDouble() && !right.isDouble()) {
            switch (node.type) {
            case ExpNodeType::Add: return Number::ofInt(wrappingAdd(left.whole, right.whole));
            case ExpNodeType::Subtract: return Number::ofInt(wrappingSubtract(left.whole, right.whole));
            case ExpNodeType::Multiply: return Number::ofInt(wrappingMultiply(left.whole, right.whole));
            default: return Number::ofInt(wrappingDivide(left.whole, right.whole));
            }
        }
        const double a = left.asDouble();
        const double b = right.asDouble();
        switch (node.type) {
        case ExpNodeType::Add: return Number::ofDouble(a + b);
        case ExpNodeType::Subtract: return Number::ofDouble(a - b);
        case ExpNodeType::Multiply: return Number::ofDouble(a * b);
        default: return Number::ofDouble(a / b);
        }
    }

    Number comparison(const ExpNode& node)
    {
        const Number left = compute(node.left);
        const Number right = compute(node.operand);
        const double a = left.asDouble();
        const double b = right.asDouble();
        switch (node.type) {
        case ExpNodeType::Greater: return Number::ofBool(a > b);
        case ExpNodeType::Less: return Number::ofBool(a < b);
        case ExpNodeType::GreaterEqual: return Number::ofBool(a >= b);
        case ExpNodeType::LessEqual: return Number::ofBool(a <= b);
        case ExpNodeType::Equal: return Number::ofBool(a == b);
        default: return Number::ofBool(a != b);
        }
    }

    const std::vector<ExpNode>& nodes_;
    const std::vector<OperandStep>& steps_;
    TValue** variables_;
};

bool isNumericNode(ExpNodeType type)
{
    switch (type) {
    case ExpNodeType::Operand:
    case ExpNodeType::Add:
    case ExpNodeType::Subtract:
    case ExpNodeType::Multiply:
    case ExpNodeType::Divide:
    case ExpNodeType::Remainder:
    case ExpNodeType::Greater:
    case ExpNodeType::Less:
    case ExpNodeType::GreaterEqual:
    case ExpNodeType::LessEqual:
    case ExpNodeType::Equal:
    case ExpNodeType::NotEqual:
    case ExpNodeType::Not:
    case ExpNodeType::Negate:
    case ExpNodeType::And:
    case ExpNodeType::Or:
    case ExpNodeType::Assign:
        return true;
    default:
        return false;
    }
}

} // namespace

bool qualifiesForNumericPath(const CompiledExpression& expression)
{
    if (expression.failure() != CompiledExpression::Failure::None || expression.root() < 0)
        return false;
    for (const OperandStep& step : expression.steps()) {
        const bool number = step.kind == OperandKind::Number || step.kind == OperandKind::Hex;
        const bool localVariable = step.kind == OperandKind::Variable && step.localSlot >= 0;
        if (!number && !localVariable)
            return false;
        if (number && !isNumberValue(step.constant))
            return false;
    }
    const auto& nodes = expression.nodes();
    for (const ExpNode& node : nodes) {
        if (node.type == ExpNodeType::Group)
            continue; // the roots of groups are gone from the tree once read
        if (!isNumericNode(node.type))
            return false;
        if (node.kind == ExpNodeKind::Prefix && node.type == ExpNodeType::Add)
            return false; // a prefix + is never valid; let the general way say so
        if (node.type == ExpNodeType::Assign) {
            // Only a variable may be assigned to.
            if (node.left < 0 || nodes[node.left].type != ExpNodeType::Operand ||
                expression.steps()[nodes[node.left].operandIndex].kind != OperandKind::Variable)
                return false;
        }
        if ((node.kind == ExpNodeKind::Binary || node.type == ExpNodeType::Assign) && node.left < 0)
            return false;
        if (node.kind != ExpNodeKind::Operand && node.operand < 0)
            return false;
    }
    return true;
}

bool evaluateNumeric(const CompiledExpression& expression, ExpressionRuntime& runtime, TValue& result,
                     bool resultNeeded)
{
    const auto& nodes = expression.nodes();
    const ExpNode& root = nodes[static_cast<std::size_t>(expression.root())];
    // A lone variable evaluates to a reference to it, which only the
    // general way gives.
    if (root.type == ExpNodeType::Operand && resultNeeded)
        return false;

    const auto& steps = expression.steps();
    constexpr std::size_t kInline = 16;
    TValue* inlineVariables[kInline];
    std::unique_ptr<TValue*[]> spilled;
    TValue** variables = inlineVariables;
    if (steps.size() > kInline) {
        spilled = std::make_unique<TValue*[]>(steps.size());
        variables = spilled.get();
    }

    // Every variable must hold a number before anything changes; only a
    // variable that is assigned to (and not stepped) may hold anything.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        variables[i] = nullptr;
        if (steps[i].kind != OperandKind::Variable)
            continue;
        TValue* storage = runtime.localVariable(steps[i].localSlot);
        if (!storage)
            return false;
        variables[i] = &storage->target();
        const bool onlyAssigned = steps[i].assignTarget && steps[i].postfix == Postfix::None;
        if (!onlyAssigned && !isNumberValue(*variables[i]))
            return false;
    }

    // Postfix steps happen as the operands are read, before any operator.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].postfix == Postfix::None)
            continue;
        TValue& variable = *variables[i];
        const int32_t step = steps[i].postfix == Postfix::Increment ? 1 : -1;
        if (variable.type() == TVAR_INT)
            variable = wrappingAdd(variable.getInt(), step);
        else
            variable = variable.getDouble() + step;
    }
    if (root.type == ExpNodeType::Operand) {
        // "x++" as a statement: the value is the variable itself, as on the
        // general way (a literal alone never comes here unnoticed: it is
        // its own value).
        const std::size_t operand = static_cast<std::size_t>(root.operandIndex);
        if (variables[operand])
            result.setReference(variables[operand]);
        else
            result = steps[operand].constant;
        return true;
    }

    const Number value = NumericEvaluator(expression, variables).compute(expression.root());
    // An assignment whose value nobody reads leaves no copy behind, as on
    // the general way.
    if (resultNeeded || root.type != ExpNodeType::Assign)
        store(value, result);
    else
        result.Clear();
    return true;
}

} // namespace scriv
