#include "runtime/NumericTree.h"

#include "program/CompiledExpression.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <new>

namespace scriv {
namespace {

// What the calls of the expression whose tree runs gave. Nodes are shared
// by every evaluation of their expression (a recursive function evaluates
// it again while an outer evaluation waits for its calls), so the numbers
// cannot be kept in them; and a tree runs no script code, so a thread runs
// one tree at a time. Read without a call of the thread library.
[[gnu::tls_model("initial-exec")]] constinit thread_local const Number* callNumbers = nullptr;

// A value's number, or a failed number. Inline in every evaluator: reading
// an operand costs no call of its own.
[[gnu::always_inline]] inline Number numberIn(const TValue& value)
{
    if (value.type() == TVAR_INT)
        return Number::ofInt(value.getInt());
    if (value.type() == TVAR_DOUBLE)
        return Number::ofDouble(value.getDouble());
    return Number::failed();
}

// A local variable's number, or a failed number.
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
        return readSlot(slots, node.left.slot);
    }
};
struct RightSlot {
    [[gnu::always_inline]] static Number get(const NumericTreeNode& node, LocalSlots slots)
    {
        return readSlot(slots, node.right.slot);
    }
};
struct LeftConstant {
    [[gnu::always_inline]] static Number get(const NumericTreeNode& node, LocalSlots) { return node.left.constant; }
};
struct RightConstant {
    [[gnu::always_inline]] static Number get(const NumericTreeNode& node, LocalSlots) { return node.right.constant; }
};
struct LeftCall {
    [[gnu::always_inline]] static Number get(const NumericTreeNode& node, LocalSlots)
    {
        return callNumbers[node.left.call];
    }
};
struct RightCall {
    [[gnu::always_inline]] static Number get(const NumericTreeNode& node, LocalSlots)
    {
        return callNumbers[node.right.call];
    }
};
struct LeftNode {
    [[gnu::always_inline]] static Number get(const NumericTreeNode& node, LocalSlots slots)
    {
        return node.left.node->evaluate(*node.left.node, slots);
    }
};
struct RightNode {
    [[gnu::always_inline]] static Number get(const NumericTreeNode& node, LocalSlots slots)
    {
        return node.right.node->evaluate(*node.right.node, slots);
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
    return Number::ofInt(node.right.divisor.remainderOf(left.asRoundedInt()));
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
    if (value.failedHere() || !slots.defined[node.left.slot])
        return Number::failed();
    storeNumber(value, slots.values[node.left.slot].target());
    return value;
}

// "s = s + x" or "s = s - x": the variable is read, changed and written by
// one node, in the order the two nodes would take.
template <NumericCode Code, typename Right>
Number accumulate(const NumericTreeNode& node, LocalSlots slots)
{
    const Number left = readSlot(slots, node.left.slot);
    if (left.failedHere())
        return left;
    const Number right = Right::get(node, slots);
    if (right.failedHere())
        return right;
    const Number value = arithmetic(Code, left, right);
    storeNumber(value, slots.values[node.left.slot].target()); // it exists: it was just read
    return value;
}

// What an operand of a node is while the tree is built.
struct Item {
    enum class Kind : uint8_t { Slot, Constant, Node, Call } kind;
    NumericSide side;                       // the operand as a node's side holds it
    NumericCode code = NumericCode::Assign; // a node's operation
    Kind leftKind = Kind::Constant;         // a node's operands
    Kind rightKind = Kind::Constant;
    bool writes = false;      // the subtree assigns a variable
    bool rightWrites = false; // a node's right operand does
};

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
    const NumericTreeNode& operation = *value.side.node;
    if (value.leftKind != Item::Kind::Slot || operation.left.slot != assignment.left.slot)
        return false;
    const Item::Kind right = value.rightKind;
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

} // namespace

void NumericTreeRelease::operator()(const NumericTree* tree) const noexcept
{
    if (tree) {
        tree->~NumericTree();
        ::operator delete(const_cast<NumericTree*>(tree));
    }
}

NumericTreePtr NumericTree::build(const std::vector<NumericOp>& ops, const std::vector<NumericVariable>& variables,
                                 std::span<const Operand> operands)
{
    const auto nodeCount = static_cast<std::size_t>(std::count_if(ops.begin(), ops.end(), [](const NumericOp& op) {
        return op.code != NumericCode::PushVariable && op.code != NumericCode::PushConstant &&
               op.code != NumericCode::PushCall;
    }));
    if (nodeCount == 0)
        return nullptr;
    // One block: the tree, then its nodes, then its variables.
    constexpr std::size_t nodesAt = (sizeof(NumericTree) + alignof(NumericTreeNode) - 1) / alignof(NumericTreeNode) *
                                    alignof(NumericTreeNode);
    static_assert(sizeof(NumericTreeNode) % alignof(NumericVariable) == 0);
    const std::size_t variablesAt = nodesAt + nodeCount * sizeof(NumericTreeNode);
    void* block = ::operator new(variablesAt + variables.size() * sizeof(NumericVariable));
    NumericTreePtr owner(new (block) NumericTree());
    NumericTree& tree = const_cast<NumericTree&>(*owner);
    auto* nodes = reinterpret_cast<NumericTreeNode*>(static_cast<std::byte*>(block) + nodesAt);
    for (std::size_t i = 0; i < nodeCount; ++i)
        new (nodes + i) NumericTreeNode();
    auto* kept = reinterpret_cast<NumericVariable*>(static_cast<std::byte*>(block) + variablesAt);
    std::uninitialized_copy(variables.begin(), variables.end(), kept);
    tree.variables_ = kept;
    tree.variableCount_ = static_cast<uint32_t>(variables.size());

    thread_local std::vector<Item> stack;
    stack.clear();
    std::size_t used = 0;
    for (const NumericOp& op : ops) {
        const auto operand = static_cast<std::size_t>(op.operand);
        switch (op.code) {
        case NumericCode::PushVariable: {
            Item item{Item::Kind::Slot, {}, op.code};
            item.side.slot = operands[operand].localSlot;
            stack.push_back(item);
            continue;
        }
        case NumericCode::PushConstant: {
            Item item{Item::Kind::Constant, {}, op.code};
            item.side.constant = readNumber(operands[operand].constant);
            stack.push_back(item);
            continue;
        }
        case NumericCode::PushCall: {
            Item item{Item::Kind::Call, {}, op.code};
            item.side.call = op.operand;
            stack.push_back(item);
            continue;
        }
        default:
            break;
        }
        NumericTreeNode& node = nodes[used++];
        Item made{Item::Kind::Node, {}, op.code};
        made.side.node = &node;
        if (op.code == NumericCode::Not || op.code == NumericCode::Negate || op.code == NumericCode::Assign) {
            const Item value = stack.back();
            stack.pop_back();
            node.right = value.side;
            made.rightKind = value.kind;
            // The one side is read through the Right* sources.
            node.evaluate = oneOperandEvaluator<RightSlot, RightConstant, RightNode, RightCall>(op.code, value.kind);
            made.writes = value.writes || op.code == NumericCode::Assign;
            made.rightWrites = value.writes;
            if (op.code == NumericCode::Assign) {
                node.left.slot = operands[operand].localSlot;
                made.leftKind = Item::Kind::Slot;
                fuseAccumulation(node, value);
                tree.checksFirst_ = tree.checksFirst_ || &op != &ops.back();
            }
        } else {
            const Item right = stack.back();
            stack.pop_back();
            const Item left = stack.back();
            stack.pop_back();
            node.left = left.side;
            node.right = right.side;
            made.leftKind = left.kind;
            made.rightKind = right.kind;
            made.writes = left.writes || right.writes;
            made.rightWrites = right.writes;
            node.evaluate = binaryEvaluatorFor(op.code, left.kind, right.kind,
                                               left.kind == Item::Kind::Slot && right.writes);
            if (op.code == NumericCode::Remainder && right.kind == Item::Kind::Constant &&
                ConstantDivisor::fits(right.side.constant.asRoundedInt())) {
                node.right.divisor = ConstantDivisor(right.side.constant.asRoundedInt());
                node.evaluate = byKind(left.kind, remainderByConstant<LeftSlot>, remainderByConstant<LeftConstant>,
                                       remainderByConstant<LeftNode>, remainderByConstant<LeftCall>);
            }
        }
        stack.push_back(made);
    }
    if (stack.size() != 1 || stack.back().kind != Item::Kind::Node)
        return nullptr;
    tree.root_ = stack.back().side.node;
    tree.checksFirst_ = tree.checksFirst_ || std::any_of(variables.begin(), variables.end(),
                                                          [](const NumericVariable& v) { return v.step != 0; });
    tree.readsCalls_ = std::any_of(ops.begin(), ops.end(), [](const NumericOp& op) {
        return op.code == NumericCode::PushCall;
    });
    tree.bindsFirst_ = tree.checksFirst_ || tree.readsCalls_;
    return owner;
}

bool NumericTree::allVariablesExist(LocalSlots slots) const
{
    const auto all = variables();
    return std::all_of(all.begin(), all.end(),
                       [&slots](const NumericVariable& variable) { return slots.defined[variable.slot]; });
}

bool NumericTree::allHoldNumbers(LocalSlots slots) const
{
    const auto all = variables();
    return std::all_of(all.begin(), all.end(), [&slots](const NumericVariable& variable) {
        return !variable.mustHoldNumber || isNumberValue(slots.values[variable.slot].target());
    });
}

bool NumericTree::runAfterCalls(LocalSlots slots, const Number* calls, Number& value) const
{
    if (checksFirst_ && !allHoldNumbers(slots))
        return false;
    callNumbers = calls;
    value = root_->evaluate(*root_, slots);
    return !value.failedHere();
}

bool NumericTree::bind(LocalSlots slots) const
{
    // Every variable must hold a number before anything changes; only a
    // variable that is assigned to (and not stepped) may hold anything.
    for (const NumericVariable& variable : variables()) {
        if (!slots.defined[variable.slot])
            return false;
        if (variable.mustHoldNumber && !isNumberValue(slots.values[variable.slot].target()))
            return false;
    }
    // Postfix steps happen as the operands are read, before any operator.
    for (const NumericVariable& variable : variables()) {
        if (variable.step != 0)
            stepNumber(slots.values[variable.slot].target(), variable.step);
    }
    return true;
}

} // namespace scriv
