#pragma once

// A numeric expression as a tree of nodes, each with an evaluator picked
// for its operation and for what its operands are: a variable slot, a
// constant or another node. Reading a variable or a constant costs no
// call of its own, and no operation dispatches at run time. Globals and
// elements of arrays are nodes of their own, read where they lie (see
// NumericPath.cpp); a tree reading them declines instead of creating,
// converting or raising anything.

#include "program/CompiledExpression.h"
#include "program/ExpressionContext.h"
#include "runtime/NumberOps.h"

#include <cstdint>
#include <span>
#include <vector>

namespace scriv {

struct NumericTreeNode;
struct NumericElementRead;
struct NumericIndexSource;

// One side of a node: a variable slot (or the slot an assignment writes),
// a constant, a call's place among the expression's calls, another node,
// the divisor of "% constant", the element a node reads or the operand
// naming the global a node reads. The evaluator picked for the node knows
// which.
union NumericSide {
    NumericSide() : slot(-1) {}

    int32_t slot;
    int32_t call;
    Number constant;
    const NumericTreeNode* node;
    ConstantDivisor divisor;
    const NumericElementRead* element;
    const Operand* global;
};

// The slots as the nodes read them: two words, passed in registers from
// node to node (the globals reach a tree that reads them another way).
struct TreeSlots {
    TValue* values;
    const bool* defined;
};

inline TreeSlots treeSlots(LocalSlots slots)
{
    return {slots.values, slots.defined};
}

struct NumericTreeNode {
    using Evaluator = Number (*)(const NumericTreeNode& node, TreeSlots slots);
    Evaluator evaluate = nullptr;
    NumericSide left;
    NumericSide right; // the only side of a prefix operator or an assignment
};

// A condition that only compares a local with a local or an int constant
// ("i < n", "j < 1000"): a loop decides it every round without running the
// tree, when both sides are ints held in their slots.
struct SlotComparison {
    int32_t left = -1;
    int32_t rightSlot = -1; // -1: the right side is constant
    int32_t constant = 0;
    // The comparison's truth when the left is below, equal to or above the
    // right: the operator read once, not every round.
    bool whenBelow = false;
    bool whenEqual = false;
    bool whenAbove = false;

    void describe(NumericCode code)
    {
        whenBelow = compared(code, 0, 1).whole != 0;
        whenEqual = compared(code, 0, 0).whole != 0;
        whenAbove = compared(code, 1, 0).whole != 0;
    }

    // True, with the comparison's truth in holds, when both sides are ints
    // held in the slots themselves; false, having read nothing that
    // matters, when the tree must decide.
    [[gnu::always_inline]] bool decide(LocalSlots slots, bool& holds) const
    {
        if (!slots.defined[left] || slots.values[left].type() != TVAR_INT)
            return false;
        int32_t right = constant;
        if (rightSlot >= 0) {
            if (!slots.defined[rightSlot] || slots.values[rightSlot].type() != TVAR_INT)
                return false;
            right = slots.values[rightSlot].getInt();
        }
        const int32_t value = slots.values[left].getInt();
        holds = value < right ? whenBelow : value == right ? whenEqual : whenAbove;
        return true;
    }
};

// The tree and everything it holds lie in one block of memory: the tree,
// its nodes, its variables.
class NumericTree {
public:
    // The tree of a program's operations (in post-order) over its
    // variables; null for a program without operations or for a lone
    // operand.
    static NumericTreePtr build(const std::vector<NumericOp>& ops, const std::vector<NumericVariable>& variables,
                                std::span<const Operand> operands);

    // Runs the tree over the slots into value; false, having changed
    // nothing, when the general way must evaluate the expression: a
    // variable does not exist or does not hold a number, or the tree
    // reads what calls gave.
    // globals: the program's global variables (see ExpressionRuntime);
    // without them, a tree that reads a global leaves it to the general
    // way.
    bool run(LocalSlots slots, Number& value, MyVarList* globals = nullptr) const
    {
        return run(slots, value, [globals] { return globals; });
    }

    // The same, the globals asked of findGlobals only when the tree reads
    // them.
    template <typename FindGlobals>
    bool run(LocalSlots slots, Number& value, const FindGlobals& findGlobals) const
    {
        if (!slots.values && readsSlots_)
            return false;
        // The usual tree reads numbers in existing slots and nothing else:
        // the rest of the checks out of the way.
        if (runsWithCare_) [[unlikely]] {
            // A tree that reads what calls gave waits for its calls, which
            // the general way makes (see runAfterCalls).
            if (readsCalls_)
                return false;
            return runWithCare(slots, readsPlaces_ ? findGlobals() : nullptr, value);
        }
        try {
            value = root_->evaluate(*root_, treeSlots(slots));
            return !value.failedHere();
        } catch (const MyException&) {
            // The general way reads every operand before any operator
            // runs: a variable that does not exist is the error it
            // reports first.
            if (!allVariablesExist(slots))
                return false;
            throw;
        }
    }

    // The same for a statement, whose value nobody reads (and which reads
    // no globals).
    [[gnu::always_inline]] bool runForEffect(LocalSlots slots) const
    {
        if (!slots.values && readsSlots_)
            return false;
        if (runsWithCare_) [[unlikely]] {
            Number value;
            return run(slots, value);
        }
        try {
            return !root_->evaluate(*root_, treeSlots(slots)).failedHere();
        } catch (const MyException&) {
            if (!allVariablesExist(slots))
                return false;
            throw;
        }
    }

    // Runs the tree of an expression whose operands were read already, as
    // the general way reads them: its calls ran (calls holds the number
    // each gave, in text order), its variables exist and were stepped.
    // False, having changed nothing, when a variable does not hold a number.
    bool runAfterCalls(LocalSlots slots, const Number* calls, Number& value) const;

    // The storage of the element or global a tree made of one read names
    // (see readInPlaceWay), found where it lies as the general way would
    // find it; null when the general way must find it (it would create,
    // convert or complain).
    TValue* findPlace(LocalSlots slots, MyVarList* globals) const;

    // The tree assigns nothing, steps nothing and reads no call: it may be
    // run as part of another tree, where an index is read.
    bool onlyReads() const { return onlyReads_; }
    // The tree reads globals or elements (see run).
    bool readsPlaces() const { return readsPlaces_; }
    // The comparison the tree is, when it is one of a local with a local
    // or an int constant; null otherwise.
    const SlotComparison* slotComparison() const { return comparesSlots_ ? &comparison_ : nullptr; }

private:
    friend struct NumericTreeRelease;
    NumericTree() = default;

    std::span<const NumericVariable> variables() const { return {variables_, variableCount_}; }
    bool allVariablesExist(LocalSlots slots) const;
    bool allHoldNumbers(LocalSlots slots) const;
    // Checks every variable and makes the postfix steps, as the general
    // way does when it reads the operands; false, having changed nothing,
    // when a variable is missing or holds what it must not.
    bool bind(LocalSlots slots) const;
    // run for trees that bind first or read places, or without slots.
    bool runWithCare(LocalSlots slots, MyVarList* globals, Number& value) const;
    // Runs a tree that reads globals or elements (see run).
    bool runReadingPlaces(LocalSlots slots, MyVarList* globals, Number& value) const;
    // Fills read for an element operand, its indexes from indexes on
    // (advanced past them); true when it reads local slots.
    static bool describeElement(const Operand& operand, NumericElementRead& read, NumericIndexSource*& indexes);

    const NumericTreeNode* root_ = nullptr;
    const NumericVariable* variables_ = nullptr; // every variable the expression names
    uint32_t variableCount_ = 0;
    // Set when a variable is stepped, or assigned before the last
    // operation: something changes before every read is done, so every
    // variable is checked beforehand instead of as it is read.
    bool checksFirst_ = false;
    // The tree reads what calls gave: only runAfterCalls may run it (run
    // leaves it to the general way, which makes the calls first).
    bool readsCalls_ = false;
    // checksFirst_ or readsCalls_: run goes through bind first. One flag,
    // so that the usual tree costs run one test.
    bool bindsFirst_ = false;
    // The tree reads local slots: its variables', or an element's or an
    // index's.
    bool readsSlots_ = false;
    // The tree reads globals or elements, of its own or in an index.
    bool readsPlaces_ = false;
    // See onlyReads().
    bool onlyReads_ = false;
    // bindsFirst_ or readsPlaces_: run takes runWithCare.
    bool runsWithCare_ = false;
    // See slotComparison().
    bool comparesSlots_ = false;
    SlotComparison comparison_;
};

// The truth of a condition that only computes with numbers, as its value
// converted to bool would give; false when the general way must do it.
inline bool evaluateNumericTruth(const CompiledExpression& expression, LocalSlots slots, bool& truth)
{
    const NumericTree* tree = expression.numericTree();
    Number value;
    if (!tree || !tree->run(slots, value))
        return false;
    truth = value.truth();
    return true;
}

// The value of an expression that only computes with numbers, into out;
// false, having changed nothing, when the general way must do it.
[[gnu::always_inline]] inline bool evaluateNumericValue(const CompiledExpression& expression, LocalSlots slots, TValue& out)
{
    const NumericTree* tree = expression.numericTree();
    Number value;
    if (!tree || !tree->run(slots, value))
        return false;
    storeNumber(value, out);
    return true;
}

// Runs an expression statement, whose value nobody reads, when it only
// computes with numbers: "s = s + i", "i++"; false, having changed
// nothing, when the general way must do it.
// What that needs of the expression, read once: a loop that runs the
// statement every round keeps it.
struct NumericStatement {
    NumericStatement() = default;
    // A tree that reads what calls gave never runs here (see
    // NumericTree::run): such a statement goes to the general way at once.
    explicit NumericStatement(const CompiledExpression& expression)
        : tree(expression.numericCalls() > 0 ? nullptr : expression.numericTree()), lone(expression.loneLocalStep())
    {
    }

    [[gnu::always_inline]] bool run(LocalSlots slots) const
    {
        if (tree)
            return tree->runForEffect(slots);
        // A lone local, stepped or not: it must exist and hold a number.
        if (lone.slot < 0 || !slots.values || !slots.defined[lone.slot])
            return false;
        TValue& value = slots.values[lone.slot].target();
        // A number holds no storage: the stepped one is written over it.
        // A variable alone is read and let go, as the general way does.
        if (value.type() == TVAR_INT) {
            if (lone.step != 0)
                value.placeInt(wrappingAdd(value.getInt(), lone.step));
            return true;
        }
        if (value.type() != TVAR_DOUBLE)
            return false;
        if (lone.step != 0)
            value.placeDouble(value.getDouble() + lone.step);
        return true;
    }

    const NumericTree* tree = nullptr;
    CompiledExpression::LocalStep lone;
};

// A loop's step that is "i++" or "i--" on a local: while the local holds an
// int in its slot, the stepped int is written over it; otherwise the step
// runs as a statement.
struct SlotStep {
    SlotStep(const NumericStatement& statement, LocalSlots slots)
    {
        if (!statement.tree && statement.lone.slot >= 0 && statement.lone.step != 0 && slots.values) {
            slot = statement.lone.slot;
            step = statement.lone.step;
        }
    }

    // False, having changed nothing, when the statement must run.
    [[gnu::always_inline]] bool run(LocalSlots slots) const
    {
        if (slot < 0 || !slots.defined[slot])
            return false;
        TValue& value = slots.values[slot];
        if (value.type() != TVAR_INT)
            return false;
        value.placeInt(wrappingAdd(value.getInt(), step));
        return true;
    }

    int32_t slot = -1;
    int32_t step = 0;
};

inline bool runNumericStatement(const CompiledExpression& expression, LocalSlots slots)
{
    return NumericStatement(expression).run(slots);
}

} // namespace scriv
