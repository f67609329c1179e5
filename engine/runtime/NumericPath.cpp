// A shorter way through expressions that only compute with numbers: local
// variables holding ints or doubles, number literals, arithmetic,
// comparisons, logic and assignments. Such an expression is evaluated
// straight from the variables by its tree of typed nodes (NumericTree),
// without the general operand and operator machinery; the results, the
// changes to variables and the messages are the same. When a variable
// turns out to hold anything else, nothing has happened yet and the
// general way takes over.
//
// Calls of the program's functions may be operands too. Their operands are
// then read first as on the general way -- the calls made, the variables
// checked and stepped, in text order -- and the tree applies the operators
// to the numbers the calls gave; when a call gave anything else, the
// general tree applies them to the same operands (ExpressionRunner.cpp).
//
// An expression that only reads (no assignment, ++, -- or call), or whose
// one change is a local assigned at its root, may also read globals and
// elements of arrays: nothing changes between its reads,
// so the tree reads them where they lie, in its own order, without the
// general way's walk (which makes each array on the way its own, pins it
// and creates a missing key). An element that is missing, holds no
// number, or sits behind a key the walk would create or convert, and a
// global that is missing, make the tree decline, having changed nothing;
// the general way then evaluates the whole expression. A lone element or
// global, and the source of "target = source", are found the same way
// (readInPlaceWay; CompiledExpression::evaluateInPlace).

#include "runtime/NumericPath.h"

#include "program/CompiledExpression.h"
#include "program/ExpressionContext.h"
#include "runtime/NumberOps.h"
#include "runtime/NumericTree.h"
#include "runtime/OperatorTable.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace scriv {
namespace {

// Each operand's place among the expression's calls (text order: the order
// they run in), for the operands that are calls.
thread_local std::vector<int32_t> callPlaces;

// Appends the operations of a subtree in post-order; false when the
// subtree has anything the numeric way does not do. depth counts the
// right operands the subtree is nested in.
bool emit(const CompiledExpression& expression, int32_t index, std::vector<NumericOp>& program, int depth)
{
    if (index < 0 || depth >= kMaxNumericDepth)
        return false;
    const ExpNode& node = expression.nodes()[static_cast<std::size_t>(index)];
    const auto& steps = expression.operands();
    if (node.type == ExpNodeType::Operand) {
        const auto operand = static_cast<std::size_t>(node.operandIndex);
        const Operand& step = steps[operand];
        if (step.kind == OperandKind::Call) {
            program.push_back({NumericCode::PushCall, callPlaces[operand]});
            return true;
        }
        if (step.kind == OperandKind::Element) {
            program.push_back({NumericCode::ReadElement, node.operandIndex});
            return true;
        }
        if (step.kind == OperandKind::Variable) {
            const bool global = step.localSlot < 0;
            program.push_back({global ? NumericCode::ReadGlobal : NumericCode::PushVariable, node.operandIndex});
            return true;
        }
        program.push_back({NumericCode::PushConstant, node.operandIndex});
        return true;
    }
    const OperatorRow& row = operatorRow(node.type);
    if (!row.numeric || (node.kind == ExpNodeKind::Prefix && node.type == ExpNodeType::Add))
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
        program.push_back({NumericCode::Assign, target});
        return true;
    }
    if (node.kind == ExpNodeKind::Prefix)
        return emit(expression, node.operand, program, depth) && (program.push_back({row.code, 0}), true);
    if (!emit(expression, node.left, program, depth) || !emit(expression, node.operand, program, depth + 1))
        return false;
    program.push_back({row.code, 0});
    return true;
}

bool isNumberLiteral(const Operand& step)
{
    return (step.kind == OperandKind::Number || step.kind == OperandKind::Hex) && isNumberValue(step.constant);
}

bool isGlobalVariable(const Operand& step)
{
    return step.kind == OperandKind::Variable && step.localSlot < 0;
}

// An index the tree reads where it lies: a local or global variable, a
// number literal, or an expression whose tree only reads.
bool indexReadsInPlace(const CompiledExpression& index)
{
    if (index.loneLocalSlot() >= 0)
        return true;
    if (const Operand* lone = index.loneOperand())
        return isNumberLiteral(*lone) || (isGlobalVariable(*lone) && lone->postfix == Postfix::None);
    const NumericTree* tree = index.numericTree();
    return index.takesNumericWay() && index.numericCalls() == 0 && tree && tree->onlyReads();
}

// An element the tree reads where it lies (see indexReadsInPlace).
bool elementReadsInPlace(const Operand& step)
{
    if (step.postfix != Postfix::None || step.assignTarget || step.unclosedBracket || !step.hasParts())
        return false;
    const OperandParts& parts = step.partsMade();
    if (parts.indexes.empty() || parts.indexes.size() != parts.indexTexts.size())
        return false;
    return std::all_of(parts.indexes.begin(), parts.indexes.end(),
                       [](const CompiledExpressionPtr& index) { return index && indexReadsInPlace(*index); });
}

// Whether every operand is a number literal, a local variable, a call of a
// function, a global variable or an element; calls receives how many calls
// there are, places how many globals and elements.
bool operandsAreNumeric(const CompiledExpression& expression, uint32_t& calls, uint32_t& places)
{
    calls = 0;
    places = 0;
    for (const Operand& step : expression.operands()) {
        const bool number = step.kind == OperandKind::Number || step.kind == OperandKind::Hex;
        const bool localVariable = step.kind == OperandKind::Variable && step.localSlot >= 0;
        // A keyed array literal is written as a call, and never a number.
        const bool call = step.kind == OperandKind::Call && !step.partsMade().arrayLiteral;
        const bool place = isGlobalVariable(step) || (step.kind == OperandKind::Element && elementReadsInPlace(step));
        if (!number && !localVariable && !call && !place)
            return false;
        if (number && !isNumberValue(step.constant))
            return false;
        calls += call ? 1 : 0;
        places += place ? 1 : 0;
    }
    return true;
}

// Whether the expression only reads: no assignment, ++ or -- (calls are
// counted apart).
bool onlyReads(const CompiledExpression& expression)
{
    const auto& operands = expression.operands();
    const auto& nodes = expression.nodes();
    return std::none_of(operands.begin(), operands.end(),
                        [](const Operand& step) { return step.postfix != Postfix::None; }) &&
           std::none_of(nodes.begin(), nodes.end(), [](const ExpNode& node) { return node.type == ExpNodeType::Assign; });
}

// Whether the expression's one change is the assignment of a computed
// value to a local variable at its root, as in
// "total = (total + a[k]) % m": the assignment is made after every read,
// so the reads see nothing changed and a tree that declines has changed
// nothing. A lone value ("x = a[k]") is left to readInPlaceWay.
bool onlyAssignsLocalLast(const CompiledExpression& expression)
{
    const auto& operands = expression.operands();
    const auto& nodes = expression.nodes();
    const ExpNode& root = nodes[static_cast<std::size_t>(expression.root())];
    if (root.type != ExpNodeType::Assign || root.left < 0 || root.operand < 0)
        return false;
    const ExpNode& target = nodes[static_cast<std::size_t>(root.left)];
    const ExpNode& value = nodes[static_cast<std::size_t>(root.operand)];
    if (target.type != ExpNodeType::Operand || value.type == ExpNodeType::Operand)
        return false;
    const Operand& assigned = operands[static_cast<std::size_t>(target.operandIndex)];
    if (assigned.kind != OperandKind::Variable || assigned.localSlot < 0)
        return false;
    const auto assignments = std::count_if(nodes.begin(), nodes.end(),
                                           [](const ExpNode& node) { return node.type == ExpNodeType::Assign; });
    return assignments == 1 && std::none_of(operands.begin(), operands.end(),
                                            [](const Operand& step) { return step.postfix != Postfix::None; });
}

// Fills callPlaces for an expression whose operands are numeric.
void placeCalls(const CompiledExpression& expression)
{
    callPlaces.clear();
    int32_t calls = 0;
    for (const Operand& step : expression.operands())
        callPlaces.push_back(step.kind == OperandKind::Call ? calls++ : -1);
}

} // namespace

bool readNumericWay(const CompiledExpression& expression, NumericTreePtr& tree, uint32_t& calls)
{
    calls = 0;
    if (expression.failure() != CompiledExpression::Failure::None || expression.root() < 0)
        return false;
    uint32_t callCount = 0;
    uint32_t placeCount = 0;
    if (!operandsAreNumeric(expression, callCount, placeCount))
        return false;
    // A lone call's value is whatever the function gave.
    if (callCount > 0 && expression.rootType() == ExpNodeType::Operand)
        return false;
    // Globals and elements are read where they lie, in the tree's order,
    // when nothing can change between the reads (a local assigned at the
    // root changes after them). A lone one evaluates to a reference to it
    // (a by-reference argument), which only the general way gives.
    if (placeCount > 0 && (callCount > 0 || expression.rootType() == ExpNodeType::Operand ||
                           !(onlyReads(expression) || onlyAssignsLocalLast(expression))))
        return false;
    if (callCount > 0)
        placeCalls(expression);
    // Working lists, reused from one expression to the next.
    thread_local std::vector<NumericOp> ops;
    thread_local std::vector<NumericVariable> variables;
    ops.clear();
    if (!emit(expression, expression.root(), ops, 0))
        return false;
    const auto& steps = expression.operands();
    variables.clear();
    for (const Operand& step : steps) {
        if (step.kind != OperandKind::Variable || step.localSlot < 0)
            continue;
        const int8_t stepBy = step.postfix == Postfix::Increment ? 1 : step.postfix == Postfix::Decrement ? -1 : 0;
        const bool onlyAssigned = step.assignTarget && stepBy == 0;
        variables.push_back({step.localSlot, !onlyAssigned, stepBy});
    }
    NumericTreePtr built = NumericTree::build(ops, variables, steps);
    if (callCount > 0 && !built)
        return false;
    tree = std::move(built);
    calls = callCount;
    return true;
}

CompiledExpression::InPlace readInPlaceWay(const CompiledExpression& expression, NumericTreePtr& place)
{
    using InPlace = CompiledExpression::InPlace;
    if (expression.failure() != CompiledExpression::Failure::None || expression.root() < 0)
        return InPlace::None;
    const auto& operands = expression.operands();
    const auto& nodes = expression.nodes();
    // An element (its indexes read in place) or a global, neither stepped.
    const auto isPlace = [](const Operand& step) {
        return step.postfix == Postfix::None &&
               (isGlobalVariable(step) || (step.kind == OperandKind::Element && elementReadsInPlace(step)));
    };
    const auto placeTree = [&](int32_t operand) {
        const NumericCode code =
            operands[static_cast<std::size_t>(operand)].kind == OperandKind::Element ? NumericCode::ReadElement
                                                                                     : NumericCode::ReadGlobal;
        return NumericTree::build({{code, operand}}, {}, operands);
    };
    if (const Operand* lone = expression.loneOperand()) {
        if (!isPlace(*lone))
            return InPlace::None;
        place = placeTree(0);
        return place ? InPlace::Lone : InPlace::None;
    }
    // "target = source": two operands, the assignment at the root.
    const ExpNode& root = nodes[static_cast<std::size_t>(expression.root())];
    if (operands.size() != 2 || root.type != ExpNodeType::Assign || root.left < 0 || root.operand < 0)
        return InPlace::None;
    const ExpNode& target = nodes[static_cast<std::size_t>(root.left)];
    const ExpNode& source = nodes[static_cast<std::size_t>(root.operand)];
    if (target.type != ExpNodeType::Operand || source.type != ExpNodeType::Operand || target.operandIndex != 0)
        return InPlace::None;
    const Operand& from = operands[1];
    if (isPlace(from)) {
        place = placeTree(1);
        return place ? InPlace::Copy : InPlace::None;
    }
    const bool local = from.kind == OperandKind::Variable && from.localSlot >= 0 && from.postfix == Postfix::None;
    return local || isWrittenValue(from.kind) ? InPlace::Copy : InPlace::None;
}

namespace {

// "x++" as a statement: the value is the variable itself, as on the
// general way (a literal alone is its own value).
bool evaluateLoneOperand(const CompiledExpression& expression, ExpressionRuntime& runtime, TValue& result)
{
    const ExpNode& root = expression.nodes()[static_cast<std::size_t>(expression.root())];
    const Operand& step = expression.operands()[static_cast<std::size_t>(root.operandIndex)];
    if (step.kind != OperandKind::Variable) {
        result = step.constant;
        return true;
    }
    const LocalSlots slots = runtime.localSlots();
    if (!slots.values || !slots.defined[step.localSlot])
        return false;
    TValue& value = slots.values[step.localSlot].target();
    if (!isNumberValue(value))
        return false;
    const int8_t by = step.postfix == Postfix::Increment ? 1 : step.postfix == Postfix::Decrement ? -1 : 0;
    if (by != 0)
        stepNumber(value, by);
    result.setReference(&value);
    return true;
}

} // namespace

bool evaluateNumeric(const CompiledExpression& expression, ExpressionRuntime& runtime, TValue& result,
                     bool resultNeeded)
{
    const ExpNodeType rootType = expression.rootType();
    if (rootType == ExpNodeType::Operand) {
        // A lone variable whose value is read evaluates to a reference to
        // it, which only the general way gives.
        return !resultNeeded && evaluateLoneOperand(expression, runtime, result);
    }
    const NumericTree* tree = expression.numericTree();
    Number value;
    if (!tree || !tree->run(runtime.localSlots(), value, [&runtime] { return runtime.globals(); }))
        return false;
    // An assignment whose value nobody reads leaves no copy behind, as on
    // the general way.
    if (resultNeeded || rootType != ExpNodeType::Assign)
        storeNumber(value, result);
    else
        result.Clear();
    return true;
}

} // namespace scriv
