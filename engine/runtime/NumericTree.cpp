#include "runtime/NumericTree.h"

#include "program/CompiledExpression.h"
#include "runtime/GlobalLookup.h"

#include <scrivcore/StringHash.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>

namespace scriv {

// Where an index of an element the tree reads comes from: a local slot, a
// constant, the root of the index's own tree, or the operand naming a
// global.
struct NumericIndexSource {
    enum class Kind : uint8_t { Slot, Constant, Tree, Global } kind = Kind::Constant;
    NumericSide side;
};

// An element the tree reads: from a local slot's array or a global's,
// through one index a level.
struct NumericElementRead {
    int32_t baseSlot = -1;            // the local holding the array, or -1
    uint32_t indexCount = 0;
    const Operand* global = nullptr;  // the operand naming the global array
    const NumericIndexSource* indexes = nullptr;
};

namespace {

// What the calls of the expression whose tree runs gave. Nodes are shared
// by every evaluation of their expression (a recursive function evaluates
// it again while an outer evaluation waits for its calls), so the numbers
// cannot be kept in them; and a tree runs no script code, so a thread runs
// one tree at a time. Read without a call of the thread library.
[[gnu::tls_model("initial-exec")]] constinit thread_local const Number* callNumbers = nullptr;

// A local variable's number, or a failed number.
[[gnu::always_inline]] inline Number readSlot(TreeSlots slots, int32_t slot)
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

// The program's globals while a tree that reads them runs (a tree runs no
// script code, so a thread runs one at a time; see callNumbers).
[[gnu::tls_model("initial-exec")]] constinit thread_local MyVarList* treeGlobals = nullptr;

// The global the operand names, as the general way finds it; null when
// there is none or the tree was given no globals.
[[gnu::always_inline]] inline const TValue* globalRead(const Operand& operand)
{
    MyVarList* globals = treeGlobals;
    return globals ? globalNamedBy(*globals, operand) : nullptr;
}

Number readGlobal(const NumericTreeNode& node, TreeSlots)
{
    const TValue* value = globalRead(*node.left.global);
    return value ? numberIn(value->target()) : Number::failed();
}

// The key an index gives, as the general way makes it of a number (a
// double cut to its whole part, one out of range to the smallest int);
// false when the index is no number.
[[gnu::always_inline]] inline bool keyOf(const NumericIndexSource& source, TreeSlots slots, int32_t& key)
{
    Number number = Number::failed();
    switch (source.kind) {
    case NumericIndexSource::Kind::Slot:
        number = readSlot(slots, source.side.slot);
        break;
    case NumericIndexSource::Kind::Constant:
        number = source.side.constant;
        break;
    case NumericIndexSource::Kind::Tree:
        number = source.side.node->evaluate(*source.side.node, slots);
        break;
    case NumericIndexSource::Kind::Global: {
        const TValue* value = globalRead(*source.side.global);
        if (!value)
            return false;
        number = numberIn(value->target());
        break;
    }
    }
    if (number.kind == Number::Kind::Int) {
        key = number.whole;
        return true;
    }
    if (number.kind != Number::Kind::Double)
        return false; // a bool is looked up by its text, which may create a key
    const double whole = std::trunc(number.real);
    key = whole >= -2147483648.0 && whole <= 2147483647.0 ? static_cast<int32_t>(whole) : INT32_MIN;
    return true;
}

// Scans of an array of arrays ("items[i][0]" for i = 0, 1, 2... or
// downwards) reach each inner array in a place of its own in memory: the
// arrays eight places on either side are asked for ahead, so that the wait
// for them overlaps with the work of the rounds between.
constexpr int32_t kPrefetchDistance = 8;

// An element found where it lies: the same entry the general way's walk
// reaches, or null when the walk would create, convert or complain. Levels
// is the read's count of indexes when known where the node is made (a
// loop the compiler lays out flat), else 0.
template <uint32_t Levels = 0>
[[gnu::always_inline]] inline const TValue* findElement(const NumericElementRead& read, TreeSlots slots)
{
    const uint32_t levels = Levels != 0 ? Levels : read.indexCount;
    const TValue* current = nullptr;
    if (read.baseSlot >= 0) {
        if (!slots.defined[read.baseSlot])
            return nullptr;
        current = &slots.values[read.baseSlot];
    } else if (!(current = globalRead(*read.global))) {
        return nullptr;
    }
    for (uint32_t k = 0; k < levels; ++k) {
        const TValue& holder = current->target();
        int32_t key = 0;
        if (holder.type() != TVAR_ARRAY || !keyOf(read.indexes[k], slots, key))
            return nullptr;
        const StringHash& array = *holder.readArray();
        current = array.findInteger(key);
        if (!current)
            return nullptr;
        if (k + 1 < levels)
            array.prefetchArraysAround(key, kPrefetchDistance);
    }
    return current;
}

const TValue* findElementOfAnyDepth(const NumericElementRead& read, TreeSlots slots)
{
    switch (read.indexCount) {
    case 1:
        return findElement<1>(read, slots);
    case 2:
        return findElement<2>(read, slots);
    default:
        return findElement(read, slots);
    }
}

// An element's number, or a failed number when it is not found in place
// or holds no number.
template <uint32_t Levels>
Number readElement(const NumericTreeNode& node, TreeSlots slots)
{
    const TValue* found = findElement<Levels>(*node.left.element, slots);
    return found ? numberIn(found->target()) : Number::failed();
}

// The reader for a count of indexes: "a[i]" and "items[i][0]" laid out
// flat, deeper ones by the loop.
NumericTreeNode::Evaluator elementReaderFor(uint32_t levels)
{
    switch (levels) {
    case 1:
        return readElement<1>;
    case 2:
        return readElement<2>;
    default:
        return readElement<0>;
    }
}

// Where an operand of a node comes from. Slots and constants also have a
// plain form that the straight lines of the nodes read: whether the
// operand exists, whether what it holds itself is an int or a double (no
// reference followed: anything else sends the node the long way, which
// reads it again as nothing has changed), and its int or double. Each kind is written once, over the side it stands
// on.
template <NumericSide NumericTreeNode::*Side>
struct SlotOperand {
    static constexpr bool kPlain = true;
    [[gnu::always_inline]] static Number get(const NumericTreeNode& node, TreeSlots slots)
    {
        return readSlot(slots, (node.*Side).slot);
    }
    [[gnu::always_inline]] static bool exists(const NumericTreeNode& node, TreeSlots slots)
    {
        return slots.defined[(node.*Side).slot];
    }
    [[gnu::always_inline]] static const TValue& held(const NumericTreeNode& node, TreeSlots slots)
    {
        return slots.values[(node.*Side).slot];
    }
    [[gnu::always_inline]] static bool isInt(const NumericTreeNode& node, TreeSlots slots)
    {
        return held(node, slots).type() == TVAR_INT;
    }
    [[gnu::always_inline]] static bool isDouble(const NumericTreeNode& node, TreeSlots slots)
    {
        return held(node, slots).type() == TVAR_DOUBLE;
    }
    [[gnu::always_inline]] static int32_t intOf(const NumericTreeNode& node, TreeSlots slots)
    {
        return held(node, slots).getInt();
    }
    [[gnu::always_inline]] static double doubleOf(const NumericTreeNode& node, TreeSlots slots)
    {
        return held(node, slots).getDouble();
    }
};

template <NumericSide NumericTreeNode::*Side>
struct ConstantOperand {
    static constexpr bool kPlain = true;
    [[gnu::always_inline]] static Number get(const NumericTreeNode& node, TreeSlots) { return (node.*Side).constant; }
    [[gnu::always_inline]] static bool exists(const NumericTreeNode&, TreeSlots) { return true; }
    [[gnu::always_inline]] static bool isInt(const NumericTreeNode& node, TreeSlots)
    {
        return (node.*Side).constant.kind == Number::Kind::Int;
    }
    [[gnu::always_inline]] static bool isDouble(const NumericTreeNode& node, TreeSlots)
    {
        return (node.*Side).constant.kind == Number::Kind::Double;
    }
    [[gnu::always_inline]] static int32_t intOf(const NumericTreeNode& node, TreeSlots)
    {
        return (node.*Side).constant.whole;
    }
    [[gnu::always_inline]] static double doubleOf(const NumericTreeNode& node, TreeSlots)
    {
        return (node.*Side).constant.real;
    }
};

template <typename Source>
concept HasPlainForm = requires { Source::kPlain; };

template <NumericSide NumericTreeNode::*Side>
struct CallOperand {
    [[gnu::always_inline]] static Number get(const NumericTreeNode& node, TreeSlots)
    {
        return callNumbers[(node.*Side).call];
    }
};
template <NumericSide NumericTreeNode::*Side>
struct NodeOperand {
    [[gnu::always_inline]] static Number get(const NumericTreeNode& node, TreeSlots slots)
    {
        const NumericTreeNode& operand = *(node.*Side).node;
        return operand.evaluate(operand, slots);
    }
};

using LeftSlot = SlotOperand<&NumericTreeNode::left>;
using RightSlot = SlotOperand<&NumericTreeNode::right>;
using LeftConstant = ConstantOperand<&NumericTreeNode::left>;
using RightConstant = ConstantOperand<&NumericTreeNode::right>;
using LeftCall = CallOperand<&NumericTreeNode::left>;
using RightCall = CallOperand<&NumericTreeNode::right>;
using LeftNode = NodeOperand<&NumericTreeNode::left>;
using RightNode = NodeOperand<&NumericTreeNode::right>;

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

// Any operands: each read as a Number.
template <NumericCode Code, typename Left, typename Right>
[[gnu::always_inline]] inline Number binaryLongWay(const NumericTreeNode& node, TreeSlots slots)
{
    const Number left = Left::get(node, slots);
    if (left.failedHere())
        return left;
    const Number right = Right::get(node, slots);
    if (right.failedHere())
        return right;
    return apply<Code>(left, right);
}

// Both conditions, read together and tested once: a single branch.
[[gnu::always_inline]] inline bool bothHold(bool a, bool b)
{
    return (static_cast<unsigned>(a) & static_cast<unsigned>(b)) != 0;
}

// The operation on two ints or on two doubles, for the straight lines.
template <NumericCode Code, typename T>
[[gnu::always_inline]] inline Number applyPlain(T a, T b)
{
    if constexpr (std::is_same_v<T, int32_t>)
        return apply<Code>(Number::ofInt(a), Number::ofInt(b));
    else
        return apply<Code>(Number::ofDouble(a), Number::ofDouble(b));
}

// A computed number on the left and a plain operand of the same kind (two
// ints or two doubles) on the right: the operation in a straight line.
// False when they differ or the operand is missing.
template <NumericCode Code, typename Plain>
[[gnu::always_inline]] inline bool applyWithPlain(const Number& computed, const NumericTreeNode& node, TreeSlots slots,
                                                  Number& result)
{
    if (!Plain::exists(node, slots)) [[unlikely]]
        return false;
    if (computed.kind == Number::Kind::Int && Plain::isInt(node, slots)) {
        const int32_t plain = Plain::intOf(node, slots);
        result = applyPlain<Code>(computed.whole, plain);
        return true;
    }
    if (computed.kind == Number::Kind::Double && Plain::isDouble(node, slots)) {
        const double plain = Plain::doubleOf(node, slots);
        result = applyPlain<Code>(computed.real, plain);
        return true;
    }
    return false;
}

// The left operand is read before the right one, as the operands of the
// expression are read in text order. Two slots or constants holding ints,
// or both doubles, take a straight line, as do a computed number and a
// plain operand of its kind, and two computed numbers of one kind;
// anything else the long way, which reads plain operands again (reading
// changes nothing) and never computes a number twice.
template <NumericCode Code, typename Left, typename Right>
Number binary(const NumericTreeNode& node, TreeSlots slots)
{
    constexpr bool logical = Code == NumericCode::And || Code == NumericCode::Or;
    constexpr bool leftPlain = HasPlainForm<Left>;
    constexpr bool rightPlain = HasPlainForm<Right>;
    if constexpr (leftPlain && rightPlain && !logical) {
        if (bothHold(Left::exists(node, slots), Right::exists(node, slots))) [[likely]] {
            if (Left::isInt(node, slots) && Right::isInt(node, slots)) [[likely]]
                return applyPlain<Code>(Left::intOf(node, slots), Right::intOf(node, slots));
            if (Left::isDouble(node, slots) && Right::isDouble(node, slots))
                return applyPlain<Code>(Left::doubleOf(node, slots), Right::doubleOf(node, slots));
        }
    } else if constexpr (!leftPlain && rightPlain && !logical) {
        const Number left = Left::get(node, slots);
        if (left.failedHere())
            return left;
        Number result;
        if (applyWithPlain<Code, Right>(left, node, slots, result)) [[likely]]
            return result;
        const Number right = Right::get(node, slots);
        if (right.failedHere())
            return right;
        return apply<Code>(left, right);
    } else if constexpr (leftPlain && !rightPlain && !logical) {
        // The left is looked at first: missing, or holding no number of
        // its own, it fails before the right runs, as on the long way.
        if (Left::exists(node, slots)) [[likely]] {
            if (Left::isInt(node, slots)) [[likely]] {
                const Number right = Right::get(node, slots);
                if (right.failedHere())
                    return right;
                const int32_t left = Left::intOf(node, slots);
                if (right.kind == Number::Kind::Int) [[likely]]
                    return applyPlain<Code>(left, right.whole);
                return apply<Code>(Number::ofInt(left), right);
            }
            if (Left::isDouble(node, slots)) {
                const Number right = Right::get(node, slots);
                if (right.failedHere())
                    return right;
                const double left = Left::doubleOf(node, slots);
                if (right.kind == Number::Kind::Double) [[likely]]
                    return applyPlain<Code>(left, right.real);
                return apply<Code>(Number::ofDouble(left), right);
            }
        }
    } else if constexpr (!leftPlain && !rightPlain && !logical) {
        const Number left = Left::get(node, slots);
        if (left.failedHere())
            return left;
        const Number right = Right::get(node, slots);
        if (right.failedHere())
            return right;
        if (left.kind == Number::Kind::Int && right.kind == Number::Kind::Int)
            return applyPlain<Code>(left.whole, right.whole);
        if (left.kind == Number::Kind::Double && right.kind == Number::Kind::Double)
            return applyPlain<Code>(left.real, right.real);
        return apply<Code>(left, right);
    }
    return binaryLongWay<Code, Left, Right>(node, slots);
}

// A variable on the left whose right side assigns: operands refer to their
// variables and an operator reads them when it applies, so the variable is
// read after the right side ran ("x * (x = 5)" reads the 5).
template <NumericCode Code>
Number binaryReadingLeftLast(const NumericTreeNode& node, TreeSlots slots)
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
Number remainderByConstant(const NumericTreeNode& node, TreeSlots slots)
{
    const Number left = Left::get(node, slots);
    if (left.failedHere())
        return left;
    return Number::ofInt(node.right.divisor.remainderOf(left.asRoundedInt()));
}

template <NumericCode Code, typename Operand>
Number unary(const NumericTreeNode& node, TreeSlots slots)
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
Number assign(const NumericTreeNode& node, TreeSlots slots)
{
    const Number value = Value::get(node, slots);
    if (value.failedHere() || !slots.defined[node.left.slot])
        return Number::failed();
    storeNumber(value, slots.values[node.left.slot].target());
    return value;
}

// "s = s + x" or "s = s - x": the variable is read, changed and written by
// one node, in the order the two nodes would take.
// An int in the slot itself and an int from the right take a straight line.
template <NumericCode Code, typename Right>
Number accumulate(const NumericTreeNode& node, TreeSlots slots)
{
    if (LeftSlot::exists(node, slots) && LeftSlot::isInt(node, slots)) [[likely]] {
        const Number left = Number::ofInt(LeftSlot::intOf(node, slots));
        const Number right = Right::get(node, slots);
        if (right.kind == Number::Kind::Int) [[likely]] {
            const int32_t sum = Code == NumericCode::Add ? wrappingAdd(left.whole, right.whole)
                                                         : wrappingSubtract(left.whole, right.whole);
            slots.values[node.left.slot] = sum;
            return Number::ofInt(sum);
        }
        if (right.failedHere())
            return right;
        const Number value = arithmetic(Code, left, right);
        storeNumber(value, slots.values[node.left.slot]);
        return value;
    }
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
    nullptr,                                      // ReadGlobal
    nullptr,                                      // ReadElement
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
    std::size_t readCount = 0;
    std::size_t indexCount = 0;
    for (const NumericOp& op : ops) {
        if (op.code == NumericCode::ReadElement) {
            ++readCount;
            indexCount += operands[static_cast<std::size_t>(op.operand)].partsMade().indexes.size();
        }
    }
    // One block: the tree, then its nodes, its variables, its element reads
    // and their indexes.
    const auto alignedTo = [](std::size_t offset, std::size_t alignment) {
        return (offset + alignment - 1) / alignment * alignment;
    };
    const std::size_t nodesAt = alignedTo(sizeof(NumericTree), alignof(NumericTreeNode));
    const std::size_t variablesAt = alignedTo(nodesAt + nodeCount * sizeof(NumericTreeNode), alignof(NumericVariable));
    const std::size_t readsAt =
        alignedTo(variablesAt + variables.size() * sizeof(NumericVariable), alignof(NumericElementRead));
    const std::size_t indexesAt =
        alignedTo(readsAt + readCount * sizeof(NumericElementRead), alignof(NumericIndexSource));
    void* block = ::operator new(indexesAt + indexCount * sizeof(NumericIndexSource));
    NumericTreePtr owner(new (block) NumericTree());
    NumericTree& tree = const_cast<NumericTree&>(*owner);
    auto* nodes = reinterpret_cast<NumericTreeNode*>(static_cast<std::byte*>(block) + nodesAt);
    for (std::size_t i = 0; i < nodeCount; ++i)
        new (nodes + i) NumericTreeNode();
    auto* kept = reinterpret_cast<NumericVariable*>(static_cast<std::byte*>(block) + variablesAt);
    std::uninitialized_copy(variables.begin(), variables.end(), kept);
    tree.variables_ = kept;
    tree.variableCount_ = static_cast<uint32_t>(variables.size());
    auto* reads = reinterpret_cast<NumericElementRead*>(static_cast<std::byte*>(block) + readsAt);
    auto* indexes = reinterpret_cast<NumericIndexSource*>(static_cast<std::byte*>(block) + indexesAt);
    tree.readsSlots_ = !variables.empty();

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
        case NumericCode::ReadGlobal:
        case NumericCode::ReadElement: {
            NumericTreeNode& node = nodes[used++];
            if (op.code == NumericCode::ReadGlobal) {
                node.left.global = &operands[operand];
                node.evaluate = readGlobal;
            } else {
                NumericElementRead* read = new (reads++) NumericElementRead();
                tree.readsSlots_ = describeElement(operands[operand], *read, indexes) || tree.readsSlots_;
                node.left.element = read;
                node.evaluate = elementReaderFor(read->indexCount);
            }
            tree.readsPlaces_ = true;
            Item item{Item::Kind::Node, {}, op.code};
            item.side.node = &node;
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
    tree.runsWithCare_ = tree.bindsFirst_ || tree.readsPlaces_;
    tree.onlyReads_ = !tree.checksFirst_ && !tree.readsCalls_ && std::none_of(ops.begin(), ops.end(), [](const NumericOp& op) {
        return op.code == NumericCode::Assign;
    });
    // A comparison of a local with a local or an int constant, whose
    // operands no assignment changes: loops decide it in place.
    const Item& root = stack.back();
    const NumericTreeNode& top = *root.side.node;
    const bool comparison = root.code >= NumericCode::Greater && root.code <= NumericCode::NotEqual;
    const bool intConstant = root.rightKind == Item::Kind::Constant && top.right.constant.kind == Number::Kind::Int;
    if (comparison && !tree.runsWithCare_ && root.leftKind == Item::Kind::Slot &&
        (root.rightKind == Item::Kind::Slot || intConstant)) {
        tree.comparesSlots_ = true;
        tree.comparison_.describe(root.code);
        tree.comparison_.left = top.left.slot;
        tree.comparison_.rightSlot = intConstant ? -1 : top.right.slot;
        tree.comparison_.constant = intConstant ? top.right.constant.whole : 0;
    }
    return owner;
}


bool NumericTree::describeElement(const Operand& operand, NumericElementRead& read, NumericIndexSource*& indexes)
{
    bool readsSlots = operand.localSlot >= 0;
    read.baseSlot = operand.localSlot;
    read.global = &operand;
    read.indexes = indexes;
    for (const CompiledExpressionPtr& index : operand.partsMade().indexes) {
        NumericIndexSource& source = *new (indexes++) NumericIndexSource();
        ++read.indexCount;
        if (const int32_t slot = index->loneLocalSlot(); slot >= 0) {
            source.kind = NumericIndexSource::Kind::Slot;
            source.side.slot = slot;
            readsSlots = true;
        } else if (const Operand* lone = index->loneOperand(); lone && lone->kind == OperandKind::Variable) {
            source.kind = NumericIndexSource::Kind::Global;
            source.side.global = lone;
        } else if (lone) {
            source.kind = NumericIndexSource::Kind::Constant;
            source.side.constant = readNumber(lone->constant);
        } else {
            // An expression of its own, which only reads (readNumericWay saw to it).
            const NumericTree& inner = *index->numericTree();
            source.kind = NumericIndexSource::Kind::Tree;
            source.side.node = inner.root_;
            readsSlots = readsSlots || inner.readsSlots_;
        }
    }
    return readsSlots;
}

TValue* NumericTree::findPlace(LocalSlots slots, MyVarList* globals) const
{
    if (!slots.values && readsSlots_)
        return nullptr;
    treeGlobals = globals;
    try {
        const NumericTreeNode& root = *root_;
        const TValue* found = root.evaluate == readGlobal ? globalRead(*root.left.global)
                                                          : findElementOfAnyDepth(*root.left.element, treeSlots(slots));
        // The general way's walk hands out the same entry to be changed.
        return const_cast<TValue*>(found);
    } catch (const MyException&) {
        return nullptr; // an index failed: the general way reports it
    }
}

bool NumericTree::runWithCare(LocalSlots slots, MyVarList* globals, Number& value) const
{
    if (bindsFirst_ && !bind(slots))
        return false;
    if (readsPlaces_)
        return runReadingPlaces(slots, globals, value);
    try {
        value = root_->evaluate(*root_, treeSlots(slots));
        return !value.failedHere();
    } catch (const MyException&) {
        if (!allVariablesExist(slots))
            return false;
        throw;
    }
}

bool NumericTree::runReadingPlaces(LocalSlots slots, MyVarList* globals, Number& value) const
{
    treeGlobals = globals;
    try {
        value = root_->evaluate(*root_, treeSlots(slots));
        return !value.failedHere();
    } catch (const MyException&) {
        // The general way reads every operand before any operator runs:
        // what it meets first, it reports. Nothing changed here; it starts
        // afresh.
        return false;
    }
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
    value = root_->evaluate(*root_, treeSlots(slots));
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
