/*
 * Resolves a variable name against the block tree. findVisibleDeclaration walks from the given
 * block through its enclosing blocks. At each block it checks that block's loop variables, then
 * the var statements directly in its body, and it stops at the first function or TLL export.
 * There, parameters are checked before the function's own var statements. localSlotOf then reads
 * the slot number from whichever block the declaration points to.
 */
#include "compiler/VisibleNames.h"

#include "compiler/ParameterSpecs.h"
#include "program/Blocks.h"

namespace {

using Kind = VisibleDeclaration::Kind;

// The var statement directly in the body that defines the name.
const MyVarBlock* bodyDefinition(const BodyBlock& block, std::u16string_view name)
{
    // Only statements directly in this body count, not those nested in inner blocks. The first
    // matching var statement in order wins.
    for (const BaseBlock* statement = block.body().head(); statement; statement = statement->next()) {
        if (statement->kind() == StatementKind::VariableDefinition &&
            static_cast<const MyVarBlock*>(statement)->name() == name)
            return static_cast<const MyVarBlock*>(statement);
    }
    return nullptr;
}

// The parameter position of the name in a parameter list, or -1.
int32_t parameterPosition(const CallableBlock& function, std::u16string_view name)
{
    // The parser reads the parameters before the body; a block made
    // otherwise has only its text.
    const std::vector<ParameterSpec> fromText =
        function.parameterSpecs().empty() ? readParameterSpecs(function.parameters()) : std::vector<ParameterSpec>();
    // The index in this list is the parameter's position: b in "(a, b)" gives 1, which localSlotOf
    // uses as its slot.
    const auto& specs = function.parameterSpecs().empty() ? fromText : function.parameterSpecs();
    for (std::size_t i = 0; i < specs.size(); ++i) {
        if (specs[i].name == name)
            return static_cast<int32_t>(i);
    }
    return -1;
}

} // namespace

VisibleDeclaration findVisibleDeclaration(const BaseBlock* scope, std::u16string_view name)
{
    const BaseBlock* block = scope;
    while (block) {
        switch (block->kind()) {
        case StatementKind::Function:
        case StatementKind::TllExport: {
            const auto& function = *static_cast<const CallableBlock*>(block);
            // Parameters are checked before the body, so a var statement named like a parameter
            // resolves to the parameter.
            const int32_t position = parameterPosition(function, name);
            if (position >= 0)
                return {Kind::Parameter, block, position};
            if (const MyVarBlock* definition = bodyDefinition(function, name))
                return {Kind::Variable, definition, -1};
            // The walk never goes past a function: a name not found here is reported as lying
            // outside it.
            return {Kind::OutsideFunction, block, -1};
        }
        case StatementKind::For:
            if (static_cast<const MyForBlock*>(block)->loopVariable() == name)
                return {Kind::LoopVariable, block, -1};
            break;
        case StatementKind::Foreach: {
            const auto& loop = *static_cast<const MyForeachBlock*>(block);
            if (loop.valueVariable() == name)
                return {Kind::ForeachValue, block, -1};
            if (loop.hasKey() && loop.keyVariable() == name)
                return {Kind::ForeachKey, block, -1};
            break;
        }
        case StatementKind::If:
        case StatementKind::Else:
        case StatementKind::ElseIf:
        case StatementKind::Case:
        case StatementKind::Default:
        case StatementKind::While:
            break;
        // Any block kind not listed above ends the walk with None.
        default:
            return {};
        }
        // A loop's var statements are checked after its loop variable, so the loop variable wins a
        // clash.
        if (const MyVarBlock* definition = bodyDefinition(*static_cast<const BodyBlock*>(block), name))
            return {Kind::Variable, definition, -1};
        switch (block->kind()) {
        case StatementKind::Else:
        case StatementKind::ElseIf:
        case StatementKind::Case:
        case StatementKind::Default: {
            // Branches of an if or select go on outside their owner.
            const BaseBlock* owner = block->enclosing();
            block = owner ? owner->enclosing() : nullptr;
            break;
        }
        default:
            block = block->enclosing();
            break;
        }
    }
    // A null scope, or a walk that runs out of enclosing blocks without meeting a function, gives
    // None.
    return {};
}

int32_t localSlotOf(const VisibleDeclaration& declaration)
{
    // Only the local kinds have slots: a parameter's slot is its position, and None and
    // OutsideFunction give -1.
    switch (declaration.kind) {
    case Kind::Parameter:
        return declaration.parameter;
    case Kind::Variable:
        return static_cast<const MyVarBlock*>(declaration.block)->slot();
    case Kind::LoopVariable:
        return static_cast<const MyForBlock*>(declaration.block)->loopSlot();
    case Kind::ForeachValue:
        return static_cast<const MyForeachBlock*>(declaration.block)->valueSlot;
    case Kind::ForeachKey:
        return static_cast<const MyForeachBlock*>(declaration.block)->keySlot;
    default:
        return -1;
    }
}
