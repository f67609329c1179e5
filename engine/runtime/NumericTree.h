#pragma once

// A numeric expression as a tree of nodes, each with an evaluator picked
// for its operation and for what its operands are: a variable slot, a
// constant or another node. Reading a variable or a constant costs no
// call of its own, and no operation dispatches at run time.

#include "runtime/ExpressionContext.h"
#include "runtime/NumberOps.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace scriv {

struct OperandStep;

struct NumericTreeNode {
    using Evaluator = Number (*)(const NumericTreeNode& node, const LocalSlots& slots);
    Evaluator evaluate = nullptr;
    int32_t leftSlot = -1; // a variable operand's slot, or the slot an assignment writes
    int32_t rightSlot = -1;
    Number leftConstant{};
    Number rightConstant{};
    const NumericTreeNode* left = nullptr;
    const NumericTreeNode* right = nullptr;
    ConstantDivisor divisor{2}; // "% constant": the constant, when it fits
};

class NumericTree {
public:
    // The tree of a program that reads every variable before it assigns
    // (the only assignment, if any, is its last operation); null for a
    // program without operations or for a lone operand.
    static std::unique_ptr<NumericTree> build(const NumericProgram& program, const std::vector<OperandStep>& steps);

    // The value, or a failed number when a variable does not exist or
    // does not hold a number -- then nothing has been written.
    Number evaluate(const LocalSlots& slots) const { return root_->evaluate(*root_, slots); }

private:
    std::vector<NumericTreeNode> nodes_; // never grows after building: nodes point into it
    const NumericTreeNode* root_ = nullptr;
};

} // namespace scriv
