#include "runtime/NumericTree.h"

#include "program/CompiledExpression.h"

#include <algorithm>
#include <iterator>

namespace scriv {
namespace {

// What the calls of the expression whose tree runs gave. Nodes are shared
// by every evaluation of their expression (a recursive function evaluates
// it again while an outer evaluation waits for its calls), so the numbers
// cannot be kept in them; and a tree runs no script code, so a thread runs
// one tree at a time. Read without a call of the thread library.
[[gnu::tls_model("initial-exec")]] constinit thread_local const Number* callNumbers = nullptr;

// A local variable's number, or a failed number. Inline in every evaluator:
// reading an operand costs no call of its own.
[[gnu::always_inline]] inline Number numberIn(const TValue& value)
{
    if (value.type() == TVAR_INT)
        return Number::ofInt(value.getInt());
    if (value.type() == TVAR_DOUBLE)
        return Number::ofDouble(value.getDouble());
    return Number::failed();
}

[[gnu::always_inline]] inline Number readSlot(LocalSlots slots, int32_t slot)
{
    if (!slots.defined[slot])
        return Number::failed();
    // Numbers held in the slot itself first: references (by-reference
    // parameters) are the rarer case.
    const TValue& value = slots.values[slot];
    if (value.type() != TVAR_REFERENCE)
        return numberIn(value);
    return numberIn(value.target());
}

// Where an operand of a node comes from.
struct LeftSlot {
    [[gnu::always_inline]] static Number get(const NumericTreeNode& node, LocalSlots slots)
    {
        return readSlot(slots, node.leftSlot);
    }
};
struct RightSlot {
    [[gnu::always_inline]] static Number get(const NumericTreeNode& node, LocalSlots slots)
    {
        return readSlot(slots, node.rightSlot);
    }
};
struct LeftConstant {
    [[gnu::always_inline]] static Number get(const NumericTreeNode& node, LocalSlots) { return node.leftConstant; }
};
struct RightConstant {
    [[gnu::always_inline]] static Number get(const NumericTreeNode& node, LocalSlots) { return node.rightConstant; }
};
struct LeftCall {
    [[gnu::always_inline]] static Number get(const NumericTreeNode& node, LocalSlots)
    {
        return callNumbers[node.leftCall];
    }
};
struct RightCall {
    [[gnu::always_inline]] static Number get(const NumericTreeNode& node, LocalSlots)
    {
        return callNumbers[node.rightCall];
    }
};
struct LeftNode {
    [[gnu::always_inline]] static Number get(const NumericTreeNode& node, LocalSlots slots)
    {
        return node.left->evaluate(*node.left, slots);
    }
};
struct RightNode {
    [[gnu::always_inline]] static Number get(const NumericTreeNode& node, LocalSlots slots)
    {
        return node.right->evaluate(*node.right, slots);
    }
};

template <NumericCode Code>
[[gnu::always_inline]] inline Number apply(const Number& left, const Number& right)
{
    if constexpr (Code == NumericCode::Remainder)
        return remainder(left, right);
    else if constexpr (Code == NumericCode::And || Code == NumericCode::Or)
        return logical(Code, left, right);
    else if constexpr (Code == NumericCode::Add || Code == NumericCode::Subtract || Code == NumericCode::Multiply ||
                       Code == NumericCode::Divide)
        return arithmetic(Code, left, right);
    else
        return comparison(Code, left, right);
}

// The left operand is read before the right one, as the operands of the
// expression are read in text order.
template <NumericCode Code, typename Left, typename Right>
Number binary(const NumericTreeNode& node, LocalSlots slots)
{
    const Number left = Left::get(node, slots);
    if (left.failedHere())
        return left;
    const Number right = Right::get(node, slots);
    if (right.failedHere())
        return right;
    return apply<Code>(left, right);
}

// A variable on the left whose right side assigns: operands refer to their
// variables and an operator reads them when it applies, so the variable is
// read after the right side ran ("x * (x = 5)" reads the 5).
template <NumericCode Code>
Number binaryReadingLeftLast(const NumericTreeNode& node, LocalSlots slots)
{
    const Number right = RightNode::get(node, slots);
    if (right.failedHere())
        return right;
    const Number left = LeftSlot::get(node, slots);
    if (left.failedHere())
        return left;
    return apply<Code>(left, right);
}

// "% constant" by the kept reciprocal of the constant.
template <typename Left>
Number remainderByConstant(const NumericTreeNode& node, LocalSlots slots)
{
    const Number left = Left::get(node, slots);
    if (left.failedHere())
        return left;
    return Number::ofInt(node.divisor.remainderOf(left.asRoundedInt()));
}

template <NumericCode Code, typename Operand>
Number unary(const NumericTreeNode& node, LocalSlots slots)
{
    const Number operand = Operand::get(node, slots);
    if (operand.failedHere())
        return operand;
    if constexpr (Code == NumericCode::Not)
        return Number::ofBool(!operand.truth());
    else
        return negate(operand);
}

// The assigned variable may hold anything before; it must exist.
template <typename Value>
Number assign(const NumericTreeNode& node, LocalSlots slots)
{
    const Number value = Value::get(node, slots);
    if (value.failedHere() || !slots.defined[node.leftSlot])
        return Number::failed();
    storeNumber(value, slots.values[node.leftSlot].target());
    return value;
}

// "s = s + x" or "s = s - x": the variable is read, changed and written by
// one node, in the order the two nodes would take.
template <NumericCode Code, typename Right>
Number accumulate(const NumericTreeNode& node, LocalSlots slots)
{
    const Number left = readSlot(slots, node.leftSlot);
    if (left.failedHere())
        return left;
    const Number right = Right::get(node, slots);
    if (right.failedHere())
        return right;
    const Number value = arithmetic(Code, left, right);
    storeNumber(value, slots.values[node.leftSlot].target()); // it exists: it was just read
    return value;
}

// What an operand of a node is while the tree is built.
struct Item {
    enum class Kind : uint8_t { Slot, Constant, Node, Call } kind;
    int32_t slot = -1; // a variable's slot, or a call's place among the calls
    Number constant{};
    const NumericTreeNode* node = nullptr;
    NumericCode code = NumericCode::Assign; // a node's operation
    bool writes = false;      // the subtree assigns a variable
    bool rightWrites = false; // a node's right operand does
};

Item::Kind rightKindOf(const NumericTreeNode& node)
{
    if (node.right)
        return Item::Kind::Node;
    if (node.rightCall >= 0)
        return Item::Kind::Call;
    return node.rightSlot >= 0 ? Item::Kind::Slot : Item::Kind::Constant;
}

using Evaluator = NumericTreeNode::Evaluator;

// Of four evaluators, the one that reads an operand of that kind.
Evaluator byKind(Item::Kind kind, Evaluator fromSlot, Evaluator fromConstant, Evaluator fromNode, Evaluator fromCall)
{
    switch (kind) {
    case Item::Kind::Slot: return fromSlot;
    case Item::Kind::Constant: return fromConstant;
    case Item::Kind::Node: return fromNode;
    default: return fromCall;
    }
}

template <NumericCode Code>
Evaluator accumulateEvaluator(Item::Kind right)
{
    return byKind(right, accumulate<Code, RightSlot>, accumulate<Code, RightConstant>, accumulate<Code, RightNode>,
                  accumulate<Code, RightCall>);
}

// The assignment of a sum or difference to its own left variable, made one
// node; false for any other assignment.
bool fuseAccumulation(NumericTreeNode& assignment, const Item& value)
{
    if (value.kind != Item::Kind::Node || (value.code != NumericCode::Add && value.code != NumericCode::Subtract))
        return false;
    if (value.rightWrites) // "x = x + (x = 5)" reads x after the inner assignment
        return false;
    const NumericTreeNode& operation = *value.node;
    if (operation.left || operation.leftSlot < 0 || operation.leftSlot != assignment.leftSlot)
        return false;
    const Item::Kind right = rightKindOf(operation);
    assignment.rightSlot = operation.rightSlot;
    assignment.rightCall = operation.rightCall;
    assignment.rightConstant = operation.rightConstant;
    assignment.right = operation.right;
    assignment.evaluate = value.code == NumericCode::Add ? accumulateEvaluator<NumericCode::Add>(right)
                                                         : accumulateEvaluator<NumericCode::Subtract>(right);
    return true;
}

template <NumericCode Code, typename Left>
Evaluator binaryEvaluator(Item::Kind right)
{
    return byKind(right, binary<Code, Left, RightSlot>, binary<Code, Left, RightConstant>,
                  binary<Code, Left, RightNode>, binary<Code, Left, RightCall>);
}

template <NumericCode Code>
Evaluator binaryEvaluator(Item::Kind left, Item::Kind right)
{
    return byKind(left, binaryEvaluator<Code, LeftSlot>(right), binaryEvaluator<Code, LeftConstant>(right),
                  binaryEvaluator<Code, LeftNode>(right), binaryEvaluator<Code, LeftCall>(right));
}

template <NumericCode Code>
Evaluator binaryEvaluator(Item::Kind left, Item::Kind right, bool readLeftLast)
{
    return readLeftLast ? binaryReadingLeftLast<Code> : binaryEvaluator<Code>(left, right);
}

using BinaryPicker = Evaluator (*)(Item::Kind left, Item::Kind right, bool readLeftLast);

// The evaluator picker of each binary operation, by the operation's code
// (null for the codes of operands and one-operand operations).
constexpr BinaryPicker kBinaryPickers[] = {
    nullptr,                                      // PushVariable
    nullptr,                                      // PushConstant
    nullptr,                                      // PushCall
    binaryEvaluator<NumericCode::Add>,            //
    binaryEvaluator<NumericCode::Subtract>,       //
    binaryEvaluator<NumericCode::Multiply>,       //
    binaryEvaluator<NumericCode::Divide>,         //
    binaryEvaluator<NumericCode::Remainder>,      //
    binaryEvaluator<NumericCode::Greater>,        //
    binaryEvaluator<NumericCode::Less>,           //
    binaryEvaluator<NumericCode::GreaterEqual>,   //
    binaryEvaluator<NumericCode::LessEqual>,      //
    binaryEvaluator<NumericCode::Equal>,          //
    binaryEvaluator<NumericCode::NotEqual>,       //
    nullptr,                                      // Not
    nullptr,                                      // Negate
    binaryEvaluator<NumericCode::And>,            //
    binaryEvaluator<NumericCode::Or>,             //
    nullptr,                                      // Assign
};
static_assert(std::size(kBinaryPickers) == static_cast<std::size_t>(NumericCode::Assign) + 1);

Evaluator binaryEvaluatorFor(NumericCode code, Item::Kind left, Item::Kind right, bool readLeftLast)
{
    const BinaryPicker pick = kBinaryPickers[static_cast<std::size_t>(code)];
    return pick ? pick(left, right, readLeftLast) : nullptr;
}

template <typename Slot, typename Constant, typename Node, typename Call>
Evaluator oneOperandEvaluator(NumericCode code, Item::Kind operand)
{
    switch (code) {
    case NumericCode::Not:
        return byKind(operand, unary<NumericCode::Not, Slot>, unary<NumericCode::Not, Constant>,
                      unary<NumericCode::Not, Node>, unary<NumericCode::Not, Call>);
    case NumericCode::Negate:
        return byKind(operand, unary<NumericCode::Negate, Slot>, unary<NumericCode::Negate, Constant>,
                      unary<NumericCode::Negate, Node>, unary<NumericCode::Negate, Call>);
    default:
        return byKind(operand, assign<Slot>, assign<Constant>, assign<Node>, assign<Call>);
    }
}

// Puts an operand into a node's right side (the only side of a prefix
// operator or an assignment).
void placeRight(NumericTreeNode& node, const Item& item)
{
    if (item.kind == Item::Kind::Call)
        node.rightCall = item.slot;
    else
        node.rightSlot = item.slot;
    node.rightConstant = item.constant;
    node.right = item.node;
}

} // namespace

std::unique_ptr<NumericTree> NumericTree::build(const std::vector<NumericOp>& ops,
                                                std::vector<NumericVariable> variables,
                                                const std::vector<OperandStep>& steps)
{
    auto tree = std::make_unique<NumericTree>();
    tree->nodes_.reserve(static_cast<std::size_t>(std::count_if(ops.begin(), ops.end(), [](const NumericOp& op) {
        return op.code != NumericCode::PushVariable && op.code != NumericCode::PushConstant &&
               op.code != NumericCode::PushCall;
    })));
    std::vector<Item> stack;
    for (const NumericOp& op : ops) {
        const auto operand = static_cast<std::size_t>(op.operand);
        switch (op.code) {
        case NumericCode::PushVariable:
            stack.push_back({Item::Kind::Slot, steps[operand].localSlot, {}, nullptr, op.code});
            continue;
        case NumericCode::PushConstant:
            stack.push_back({Item::Kind::Constant, -1, readNumber(steps[operand].constant), nullptr, op.code});
            continue;
        case NumericCode::PushCall:
            stack.push_back({Item::Kind::Call, op.operand, {}, nullptr, op.code});
            continue;
        default:
            break;
        }
        NumericTreeNode& node = tree->nodes_.emplace_back();
        Item made{Item::Kind::Node, -1, {}, &node, op.code};
        if (op.code == NumericCode::Not || op.code == NumericCode::Negate || op.code == NumericCode::Assign) {
            const Item value = stack.back();
            stack.pop_back();
            placeRight(node, value);
            // The one side is read through the Right* sources.
            node.evaluate = oneOperandEvaluator<RightSlot, RightConstant, RightNode, RightCall>(op.code, value.kind);
            made.writes = value.writes || op.code == NumericCode::Assign;
            made.rightWrites = value.writes;
            if (op.code == NumericCode::Assign) {
                node.leftSlot = steps[operand].localSlot;
                fuseAccumulation(node, value);
                tree->bindsFirst_ = tree->bindsFirst_ || &op != &ops.back();
            }
        } else {
            const Item right = stack.back();
            stack.pop_back();
            const Item left = stack.back();
            stack.pop_back();
            if (left.kind == Item::Kind::Call)
                node.leftCall = left.slot;
            else
                node.leftSlot = left.slot;
            node.leftConstant = left.constant;
            node.left = left.node;
            placeRight(node, right);
            made.writes = left.writes || right.writes;
            made.rightWrites = right.writes;
            node.evaluate = binaryEvaluatorFor(op.code, left.kind, right.kind,
                                               left.kind == Item::Kind::Slot && right.writes);
            if (op.code == NumericCode::Remainder && right.kind == Item::Kind::Constant &&
                ConstantDivisor::fits(right.constant.asRoundedInt())) {
                node.divisor = ConstantDivisor(right.constant.asRoundedInt());
                node.evaluate = byKind(left.kind, remainderByConstant<LeftSlot>, remainderByConstant<LeftConstant>,
                                       remainderByConstant<LeftNode>, remainderByConstant<LeftCall>);
            }
        }
        stack.push_back(made);
    }
    if (stack.size() != 1 || stack.back().kind != Item::Kind::Node)
        return nullptr;
    tree->root_ = stack.back().node;
    tree->bindsFirst_ = tree->bindsFirst_ || std::any_of(variables.begin(), variables.end(),
                                                         [](const NumericVariable& v) { return v.step != 0; });
    tree->variables_ = std::move(variables);
    tree->variables_.shrink_to_fit();
    return tree;
}

bool NumericTree::allVariablesExist(LocalSlots slots) const
{
    return std::all_of(variables_.begin(), variables_.end(),
                       [&slots](const NumericVariable& variable) { return slots.defined[variable.slot]; });
}

bool NumericTree::allHoldNumbers(LocalSlots slots) const
{
    return std::all_of(variables_.begin(), variables_.end(), [&slots](const NumericVariable& variable) {
        return !variable.mustHoldNumber || isNumberValue(slots.values[variable.slot].target());
    });
}

bool NumericTree::runAfterCalls(LocalSlots slots, const Number* calls, Number& value) const
{
    if (bindsFirst_ && !allHoldNumbers(slots))
        return false;
    callNumbers = calls;
    value = root_->evaluate(*root_, slots);
    return !value.failedHere();
}

bool NumericTree::bind(LocalSlots slots) const
{
    // Every variable must hold a number before anything changes; only a
    // variable that is assigned to (and not stepped) may hold anything.
    for (const NumericVariable& variable : variables_) {
        if (!slots.defined[variable.slot])
            return false;
        if (variable.mustHoldNumber && !isNumberValue(slots.values[variable.slot].target()))
            return false;
    }
    // Postfix steps happen as the operands are read, before any operator.
    for (const NumericVariable& variable : variables_) {
        if (variable.step != 0)
            stepNumber(slots.values[variable.slot].target(), variable.step);
    }
    return true;
}

} // namespace scriv
