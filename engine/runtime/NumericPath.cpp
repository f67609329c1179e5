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
#include "runtime/NumberOps.h"
#include "runtime/NumericTree.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace scriv {
namespace {

// Variables bound and checked before the program runs.
struct BoundAccess {
    TValue** variables;
    TValue* read(int32_t operand) const { return variables[operand]; }
    TValue* write(int32_t operand) const { return variables[operand]; }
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
        case NumericCode::Remainder:
            --top;
            stack[top - 1] = remainder(stack[top - 1], stack[top]);
            break;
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
        case NumericCode::Negate:
            stack[top - 1] = negate(stack[top - 1]);
            break;
        case NumericCode::And:
        case NumericCode::Or:
            --top;
            stack[top - 1] = logical(op.code, stack[top - 1], stack[top]);
            break;
        case NumericCode::Assign: {
            TValue* target = access.write(op.operand);
            if (!target)
                return false;
            storeNumber(stack[top - 1], *target);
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
    const bool checksAsItRuns =
        !stepped && (firstAssign == program->ops.end() || firstAssign + 1 == program->ops.end());
    if (checksAsItRuns)
        program->tree = NumericTree::build(*program, steps);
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
                stepNumber(*variables_[variable.operand], variable.step);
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
[[gnu::always_inline]] inline bool runProgram(const CompiledExpression& expression, ExpressionRuntime& runtime,
                                              Number& value)
{
    const NumericProgram& program = *expression.numericProgram();
    if (program.tree)
        return program.tree->run(runtime.localSlots(), value);
    BoundVariables bound(expression, runtime);
    return bound.ok() && run(program, expression.steps(), BoundAccess{bound.variables()}, value);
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
        storeNumber(value, result);
    else
        result.Clear();
    return true;
}

NumericProgram::NumericProgram() = default;
NumericProgram::~NumericProgram() = default;

} // namespace scriv
