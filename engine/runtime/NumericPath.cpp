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

#include <algorithm>
#include <cmath>
#include <memory>

namespace scriv {
namespace {

constexpr const char16_t* kZeroDivisor = u"除法运算中,除数不能为0";

// Plain data, so that a stack of them costs nothing to set up.
struct Number {
    enum class Kind : uint8_t { Int, Double, Bool };
    Kind kind;
    int32_t whole;
    double real;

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

// Applies an arithmetic operation to two numbers as the operator tables do
// for ints, doubles and bools.
inline Number arithmetic(NumericCode code, const Number& left, const Number& right)
{
    if (code == NumericCode::Divide && right.isZero())
        throw MyException(kZeroDivisor);
    if (!left.isDouble() && !right.isDouble()) {
        switch (code) {
        case NumericCode::Add: return Number::ofInt(wrappingAdd(left.whole, right.whole));
        case NumericCode::Subtract: return Number::ofInt(wrappingSubtract(left.whole, right.whole));
        case NumericCode::Multiply: return Number::ofInt(wrappingMultiply(left.whole, right.whole));
        default: return Number::ofInt(wrappingDivide(left.whole, right.whole));
        }
    }
    const double a = left.asDouble();
    const double b = right.asDouble();
    switch (code) {
    case NumericCode::Add: return Number::ofDouble(a + b);
    case NumericCode::Subtract: return Number::ofDouble(a - b);
    case NumericCode::Multiply: return Number::ofDouble(a * b);
    default: return Number::ofDouble(a / b);
    }
}

inline Number comparison(NumericCode code, const Number& left, const Number& right)
{
    const double a = left.asDouble();
    const double b = right.asDouble();
    switch (code) {
    case NumericCode::Greater: return Number::ofBool(a > b);
    case NumericCode::Less: return Number::ofBool(a < b);
    case NumericCode::GreaterEqual: return Number::ofBool(a >= b);
    case NumericCode::LessEqual: return Number::ofBool(a <= b);
    case NumericCode::Equal: return Number::ofBool(a == b);
    default: return Number::ofBool(a != b);
    }
}

// Variables bound and checked before the program runs.
struct BoundAccess {
    TValue** variables;
    TValue* read(int32_t operand) const { return variables[operand]; }
    TValue* write(int32_t operand) const { return variables[operand]; }
};

// Variables looked up and checked as the program reads them: null when one
// does not exist or does not hold a number, and the general way takes over.
struct CheckingAccess {
    LocalSlots slots;
    const std::vector<OperandStep>& steps;

    TValue* write(int32_t operand) const
    {
        const int32_t slot = steps[static_cast<std::size_t>(operand)].localSlot;
        return slots.defined[slot] ? &slots.values[slot].target() : nullptr;
    }
    TValue* read(int32_t operand) const
    {
        TValue* value = write(operand);
        return value && isNumberValue(*value) ? value : nullptr;
    }
};

// Runs the expression's operations in post-order over a small stack; false
// when the access finds a variable it cannot take.
template <typename Access>
bool run(const NumericProgram& program, const std::vector<OperandStep>& steps, const Access& access, Number& out)
{
    Number stack[NumericProgram::kMaxDepth];
    int top = 0;
    for (const NumericOp& op : program.ops) {
        switch (op.code) {
        case NumericCode::PushVariable: {
            const TValue* value = access.read(op.operand);
            if (!value)
                return false;
            stack[top++] = readNumber(*value);
            break;
        }
        case NumericCode::PushConstant:
            stack[top++] = readNumber(steps[static_cast<std::size_t>(op.operand)].constant);
            break;
        // One case per operation, so that each call sees its operation as a
        // constant and keeps only its own arm.
        case NumericCode::Add:
            --top;
            stack[top - 1] = arithmetic(NumericCode::Add, stack[top - 1], stack[top]);
            break;
        case NumericCode::Subtract:
            --top;
            stack[top - 1] = arithmetic(NumericCode::Subtract, stack[top - 1], stack[top]);
            break;
        case NumericCode::Multiply:
            --top;
            stack[top - 1] = arithmetic(NumericCode::Multiply, stack[top - 1], stack[top]);
            break;
        case NumericCode::Divide:
            --top;
            stack[top - 1] = arithmetic(NumericCode::Divide, stack[top - 1], stack[top]);
            break;
        case NumericCode::Remainder: {
            --top;
            const int32_t divisor = stack[top].asRoundedInt();
            if (divisor == 0)
                throw MyException(kZeroDivisor);
            stack[top - 1] = Number::ofInt(safeRemainder(stack[top - 1].asRoundedInt(), divisor));
            break;
        }
        case NumericCode::Greater:
            --top;
            stack[top - 1] = comparison(NumericCode::Greater, stack[top - 1], stack[top]);
            break;
        case NumericCode::Less:
            --top;
            stack[top - 1] = comparison(NumericCode::Less, stack[top - 1], stack[top]);
            break;
        case NumericCode::GreaterEqual:
        case NumericCode::LessEqual:
        case NumericCode::Equal:
        case NumericCode::NotEqual:
            --top;
            stack[top - 1] = comparison(op.code, stack[top - 1], stack[top]);
            break;
        case NumericCode::Not:
            stack[top - 1] = Number::ofBool(!stack[top - 1].truth());
            break;
        case NumericCode::Negate: {
            const Number operand = stack[top - 1];
            stack[top - 1] =
                operand.isDouble() ? Number::ofDouble(-operand.real) : Number::ofInt(wrappingNegate(operand.whole));
            break;
        }
        case NumericCode::And:
        case NumericCode::Or: {
            --top;
            const bool left = stack[top - 1].truth();
            const bool right = stack[top].truth();
            stack[top - 1] = Number::ofBool(op.code == NumericCode::And ? left && right : left || right);
            break;
        }
        case NumericCode::Assign: {
            TValue* target = access.write(op.operand);
            if (!target)
                return false;
            store(stack[top - 1], *target);
            break;
        }
        }
    }
    // Field by field: the slot was written in pieces, and reading it back
    // as one block would wait for those writes to drain.
    out.kind = stack[0].kind;
    out.whole = stack[0].whole;
    out.real = stack[0].real;
    return true;
}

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

namespace {

NumericCode codeOf(ExpNodeType type)
{
    switch (type) {
    case ExpNodeType::Add: return NumericCode::Add;
    case ExpNodeType::Subtract: return NumericCode::Subtract;
    case ExpNodeType::Multiply: return NumericCode::Multiply;
    case ExpNodeType::Divide: return NumericCode::Divide;
    case ExpNodeType::Remainder: return NumericCode::Remainder;
    case ExpNodeType::Greater: return NumericCode::Greater;
    case ExpNodeType::Less: return NumericCode::Less;
    case ExpNodeType::GreaterEqual: return NumericCode::GreaterEqual;
    case ExpNodeType::LessEqual: return NumericCode::LessEqual;
    case ExpNodeType::Equal: return NumericCode::Equal;
    case ExpNodeType::NotEqual: return NumericCode::NotEqual;
    case ExpNodeType::Not: return NumericCode::Not;
    case ExpNodeType::Negate: return NumericCode::Negate;
    case ExpNodeType::And: return NumericCode::And;
    case ExpNodeType::Or: return NumericCode::Or;
    default: return NumericCode::Assign;
    }
}

// Appends the operations of a subtree in post-order; false when the
// subtree has anything the numeric way does not do. depth counts the
// values on the stack.
bool emit(const CompiledExpression& expression, int32_t index, NumericProgram& program, int depth)
{
    if (index < 0 || depth >= NumericProgram::kMaxDepth)
        return false;
    const ExpNode& node = expression.nodes()[static_cast<std::size_t>(index)];
    const auto& steps = expression.steps();
    if (node.type == ExpNodeType::Operand) {
        const OperandStep& step = steps[static_cast<std::size_t>(node.operandIndex)];
        const bool variable = step.kind == OperandKind::Variable;
        program.ops.push_back({variable ? NumericCode::PushVariable : NumericCode::PushConstant, node.operandIndex});
        return true;
    }
    if (!isNumericNode(node.type) || (node.kind == ExpNodeKind::Prefix && node.type == ExpNodeType::Add))
        return false; // a prefix + is never valid; the general way says so
    if (node.type == ExpNodeType::Assign) {
        // Only a variable may be assigned to; its value is the right side's.
        if (node.left < 0 || expression.nodes()[static_cast<std::size_t>(node.left)].type != ExpNodeType::Operand)
            return false;
        const int32_t target = expression.nodes()[static_cast<std::size_t>(node.left)].operandIndex;
        if (steps[static_cast<std::size_t>(target)].kind != OperandKind::Variable)
            return false;
        if (!emit(expression, node.operand, program, depth))
            return false;
        program.ops.push_back({NumericCode::Assign, target});
        return true;
    }
    if (node.kind == ExpNodeKind::Prefix)
        return emit(expression, node.operand, program, depth) && (program.ops.push_back({codeOf(node.type), 0}), true);
    if (!emit(expression, node.left, program, depth) || !emit(expression, node.operand, program, depth + 1))
        return false;
    program.ops.push_back({codeOf(node.type), 0});
    return true;
}

} // namespace

std::unique_ptr<NumericProgram> buildNumericProgram(const CompiledExpression& expression)
{
    if (expression.failure() != CompiledExpression::Failure::None || expression.root() < 0)
        return nullptr;
    for (const OperandStep& step : expression.steps()) {
        const bool number = step.kind == OperandKind::Number || step.kind == OperandKind::Hex;
        const bool localVariable = step.kind == OperandKind::Variable && step.localSlot >= 0;
        if (!number && !localVariable)
            return nullptr;
        if (number && !isNumberValue(step.constant))
            return nullptr;
    }
    auto program = std::make_unique<NumericProgram>();
    if (!emit(expression, expression.root(), *program, 0))
        return nullptr;
    const auto& steps = expression.steps();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const OperandStep& step = steps[i];
        if (step.kind != OperandKind::Variable)
            continue;
        const int8_t stepBy = step.postfix == Postfix::Increment ? 1 : step.postfix == Postfix::Decrement ? -1 : 0;
        const bool onlyAssigned = step.assignTarget && stepBy == 0;
        program->variables.push_back({static_cast<int32_t>(i), step.localSlot, !onlyAssigned, stepBy});
    }
    const auto isAssign = [](const NumericOp& op) { return op.code == NumericCode::Assign; };
    const bool stepped = std::any_of(program->variables.begin(), program->variables.end(),
                                     [](const NumericVariable& variable) { return variable.step != 0; });
    const auto firstAssign = std::find_if(program->ops.begin(), program->ops.end(), isAssign);
    program->checksAsItRuns = !stepped && (firstAssign == program->ops.end() || firstAssign + 1 == program->ops.end());
    return program;
}

namespace {

// Binds the program's variables and makes their postfix steps; false,
// having changed nothing, when a variable does not exist or does not hold
// what it must.
class BoundVariables {
public:
    BoundVariables(const CompiledExpression& expression, ExpressionRuntime& runtime)
    {
        const NumericProgram& program = *expression.numericProgram();
        const std::size_t count = expression.steps().size();
        if (count > kInline) {
            spilled_ = std::make_unique<TValue*[]>(count);
            variables_ = spilled_.get();
        }
        ok_ = bind(program, runtime);
    }

    bool ok() const { return ok_; }
    TValue** variables() { return variables_; }

private:
    static constexpr std::size_t kInline = 16;

    bool bind(const NumericProgram& program, ExpressionRuntime& runtime)
    {
        if (program.variables.empty())
            return true;
        const LocalSlots slots = runtime.localSlots();
        if (!slots.values)
            return false;
        // Every variable must hold a number before anything changes; only a
        // variable that is assigned to (and not stepped) may hold anything.
        bool stepped = false;
        for (const NumericVariable& variable : program.variables) {
            if (!slots.defined[variable.slot])
                return false;
            TValue& value = slots.values[variable.slot].target();
            if (variable.mustHoldNumber && !isNumberValue(value))
                return false;
            variables_[variable.operand] = &value;
            stepped = stepped || variable.step != 0;
        }
        // Postfix steps happen as the operands are read, before any operator.
        if (stepped) {
            for (const NumericVariable& variable : program.variables) {
                if (variable.step == 0)
                    continue;
                TValue& value = *variables_[variable.operand];
                if (value.type() == TVAR_INT)
                    value = wrappingAdd(value.getInt(), variable.step);
                else
                    value = value.getDouble() + variable.step;
            }
        }
        return true;
    }

    TValue* inline_[kInline];
    std::unique_ptr<TValue*[]> spilled_;
    TValue** variables_ = inline_;
    bool ok_ = false;
};

} // namespace

namespace {

// Runs an expression's program the cheapest way it allows; false, having
// changed nothing, when the general way must do it.
bool runProgram(const CompiledExpression& expression, ExpressionRuntime& runtime, Number& value)
{
    const NumericProgram& program = *expression.numericProgram();
    const auto& steps = expression.steps();
    if (program.checksAsItRuns) {
        if (program.variables.empty())
            return run(program, steps, BoundAccess{nullptr}, value);
        const LocalSlots slots = runtime.localSlots();
        if (!slots.values)
            return false;
        try {
            return run(program, steps, CheckingAccess{slots, steps}, value);
        } catch (const MyException&) {
            // The general way reads every operand before any operator runs:
            // a variable that does not exist is the error it reports first.
            for (const NumericVariable& variable : program.variables) {
                if (!slots.defined[variable.slot])
                    return false;
            }
            throw;
        }
    }
    BoundVariables bound(expression, runtime);
    return bound.ok() && run(program, steps, BoundAccess{bound.variables()}, value);
}

// "x++" as a statement: the value is the variable itself, as on the
// general way (a literal alone is its own value).
bool evaluateLoneOperand(const CompiledExpression& expression, ExpressionRuntime& runtime, TValue& result)
{
    BoundVariables bound(expression, runtime);
    if (!bound.ok())
        return false;
    const ExpNode& root = expression.nodes()[static_cast<std::size_t>(expression.root())];
    const std::size_t operand = static_cast<std::size_t>(root.operandIndex);
    const OperandStep& step = expression.steps()[operand];
    if (step.kind == OperandKind::Variable)
        result.setReference(bound.variables()[operand]);
    else
        result = step.constant;
    return true;
}

} // namespace

bool evaluateNumeric(const CompiledExpression& expression, ExpressionRuntime& runtime, TValue& result,
                     bool resultNeeded)
{
    const ExpNode& root = expression.nodes()[static_cast<std::size_t>(expression.root())];
    if (root.type == ExpNodeType::Operand) {
        // A lone variable whose value is read evaluates to a reference to
        // it, which only the general way gives.
        return !resultNeeded && evaluateLoneOperand(expression, runtime, result);
    }
    Number value;
    if (!runProgram(expression, runtime, value))
        return false;
    // An assignment whose value nobody reads leaves no copy behind, as on
    // the general way.
    if (resultNeeded || root.type != ExpNodeType::Assign)
        store(value, result);
    else
        result.Clear();
    return true;
}

bool evaluateNumericTruth(const CompiledExpression& expression, ExpressionRuntime& runtime, bool& truth)
{
    if (!expression.numericProgram())
        return false;
    const ExpNode& root = expression.nodes()[static_cast<std::size_t>(expression.root())];
    if (root.type == ExpNodeType::Operand)
        return false;
    Number value;
    if (!runProgram(expression, runtime, value))
        return false;
    truth = value.truth();
    return true;
}

} // namespace scriv
