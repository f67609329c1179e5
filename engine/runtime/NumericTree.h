#pragma once

// A numeric expression as a tree of nodes, each with an evaluator picked
// for its operation and for what its operands are: a variable slot, a
// constant or another node. Reading a variable or a constant costs no
// call of its own, and no operation dispatches at run time.

#include "program/CompiledExpression.h"
#include "program/ExpressionContext.h"
#include "runtime/NumberOps.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace scriv {

struct OperandStep;

struct NumericTreeNode {
    using Evaluator = Number (*)(const NumericTreeNode& node, LocalSlots slots);
    Evaluator evaluate = nullptr;
    int32_t leftSlot = -1; // a variable operand's slot, or the slot an assignment writes
    int32_t rightSlot = -1;
    int32_t leftCall = -1; // a call operand's place among the expression's calls
    int32_t rightCall = -1;
    Number leftConstant{};
    Number rightConstant{};
    const NumericTreeNode* left = nullptr;
    const NumericTreeNode* right = nullptr;
    ConstantDivisor divisor{2}; // "% constant": the constant, when it fits
};

class NumericTree {
public:
    // The tree of a program's operations (in post-order) over its
    // variables; null for a program without operations or for a lone
    // operand.
    static std::unique_ptr<NumericTree> build(const std::vector<NumericOp>& ops,
                                              std::vector<NumericVariable> variables,
                                              const std::vector<OperandStep>& steps);

    // Runs the tree over the slots into value; false, having changed
    // nothing, when the general way must evaluate the expression: a
    // variable does not exist or does not hold a number.
    bool run(LocalSlots slots, Number& value) const
    {
        if (!slots.values && !variables_.empty())
            return false;
        if (bindsFirst_ && !bind(slots))
            return false;
        try {
            value = root_->evaluate(*root_, slots);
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

    // Runs the tree of an expression whose operands were read already, as
    // the general way reads them: its calls ran (calls holds the number
    // each gave, in text order), its variables exist and were stepped.
    // False, having changed nothing, when a variable does not hold a number.
    bool runAfterCalls(LocalSlots slots, const Number* calls, Number& value) const;

private:
    bool allVariablesExist(LocalSlots slots) const;
    bool allHoldNumbers(LocalSlots slots) const;
    // Checks every variable and makes the postfix steps, as the general
    // way does when it reads the operands; false, having changed nothing,
    // when a variable is missing or holds what it must not.
    bool bind(LocalSlots slots) const;

    std::vector<NumericTreeNode> nodes_; // never grows after building: nodes point into it
    const NumericTreeNode* root_ = nullptr;
    std::vector<NumericVariable> variables_; // every variable the expression names
    // Set when a variable is stepped, or assigned before the last
    // operation: something changes before every read is done, so every
    // variable is checked beforehand instead of as it is read.
    bool bindsFirst_ = false;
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
inline bool evaluateNumericValue(const CompiledExpression& expression, LocalSlots slots, TValue& out)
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
    explicit NumericStatement(const CompiledExpression& expression)
        : tree(expression.numericTree()), lone(expression.loneLocalStep())
    {
    }

    bool run(LocalSlots slots) const
    {
        if (tree) {
            Number value;
            return tree->run(slots, value);
        }
        // A lone local, stepped or not: it must exist and hold a number.
        if (lone.slot < 0 || !slots.values || !slots.defined[lone.slot])
            return false;
        TValue& value = slots.values[lone.slot].target();
        if (value.type() != TVAR_INT && value.type() != TVAR_DOUBLE)
            return false;
        if (lone.step != 0) // a variable alone is read and let go, as the general way does
            stepNumber(value, lone.step);
        return true;
    }

    const NumericTree* tree;
    CompiledExpression::LocalStep lone;
};

inline bool runNumericStatement(const CompiledExpression& expression, LocalSlots slots)
{
    return NumericStatement(expression).run(slots);
}

} // namespace scriv
