#pragma once

// Which definition a variable name refers to from a statement, by the
// language's scope rules: from the block that holds the statement outwards
// -- loop variables, var statements in each enclosing body (an else or
// elseif goes on outside its if, a case or default outside its select) --
// up to the function's parameters and var statements. What lies beyond is
// global.

#include <cstdint>
#include <string_view>

class BaseBlock;

struct VisibleDeclaration {
    enum class Kind { None, Parameter, Variable, LoopVariable, ForeachValue, ForeachKey, OutsideFunction };
    Kind kind = Kind::None;
    const BaseBlock* block = nullptr; // the var, for or foreach block, or the function
    int32_t parameter = -1;           // the parameter's position

    bool isLocal() const
    {
        return kind != Kind::None && kind != Kind::OutsideFunction;
    }
};

// The definition the name has from `scope` (the block whose body holds
// the statement). OutsideFunction when the walk reached the function
// without finding it; None when it met a block no statement stands in.
VisibleDeclaration findVisibleDeclaration(const BaseBlock* scope, std::u16string_view name);

// The function slot of a local definition, -1 for anything else.
int32_t localSlotOf(const VisibleDeclaration& declaration);
