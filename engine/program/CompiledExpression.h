#pragma once

// An expression of the script language, read once into operands and an
// operator tree and then evaluated as often as needed.
//
// Reading is sequential, as the language defines it: every operand is
// computed when the reader reaches it -- calls, element accesses, array
// literals and postfix ++/-- run first, left to right in text order -- and
// the operators are applied afterwards, bottom-up. The compiled form keeps
// exactly that order: evaluation first computes the operands in text
// order, then raises the syntax error that stopped the reading (if any),
// then applies the tree. Every result and every message is the same as if
// the text were read again on each evaluation.

#include <scrivcore/TValue.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class BaseBlock;
class ExpressionRuntime;

namespace scriv {

class ArrayPins;

class CompiledExpression;
class NumericTree;

// An expression is one block of memory -- the expression, its operands,
// its nodes and its text -- made by compile and released by this, when
// its last owner lets it go (see CompiledExpression::share).
struct CompiledExpressionRelease {
    void operator()(const CompiledExpression* expression) const noexcept;
};
using CompiledExpressionPtr = std::unique_ptr<const CompiledExpression, CompiledExpressionRelease>;

// A numeric tree is one block of memory, released by the evaluator's side.
struct NumericTreeRelease {
    void operator()(const NumericTree* tree) const noexcept;
};
using NumericTreePtr = std::unique_ptr<const NumericTree, NumericTreeRelease>;

// Tells, while an expression is read, which local variable slot of the
// running function a name stands for (-1: not a local of the function).
using NameResolver = std::function<int32_t(std::u16string_view name)>;

// Node types with the operator codes of the language.
enum class ExpNodeType : uint8_t {
    Operand = 0,
    Not = 1,
    Multiply = 2,
    Divide = 3,
    Remainder = 4,
    Add = 5,
    Subtract = 6,
    Greater = 7,
    Less = 8,
    Assign = 9,
    Equal = 10,
    NotEqual = 11,
    GreaterEqual = 12,
    LessEqual = 13,
    And = 14,
    Or = 15,
    Negate = 16,
    Concat = 17,
    BitOr = 18,
    BitXor = 19,
    ShiftLeft = 20,
    ShiftRight = 21,
    BitNot = 22,
    Group = 23
};

enum class ExpNodeKind : uint8_t { Operand = 0, Binary = 1, Prefix = 2 };

// Lower binds tighter; equal ranks associate to the left.
int nodeRank(ExpNodeType type, ExpNodeKind kind);

struct ExpNode {
    ExpNodeType type = ExpNodeType::Operand;
    ExpNodeKind kind = ExpNodeKind::Operand;
    int32_t left = -1;    // left operand of a binary operator
    int32_t operand = -1; // right operand, prefix operand or group content
    int32_t operandIndex = -1; // operand nodes: index into the operand list
};

enum class OperandKind : uint8_t { Hex, Number, String, True, False, Null, Variable, Element, Call, SequenceArray };

// A shape of expression with a shorter way of its own, picked when the
// expression is read (runtime/PickedForms.h says which and how).
enum class PickedForm : uint8_t {
    None,
    ElementUpdate, // a[k] = a[k] + 1: an element of a local array given a number
    TextJoin       // "w" & (n % 100): literals, locals and numbers joined
};

// A number, text or truth value written as itself.
constexpr bool isWrittenValue(OperandKind kind)
{
    return kind == OperandKind::Hex || kind == OperandKind::Number || kind == OperandKind::String ||
           kind == OperandKind::True || kind == OperandKind::False;
}
enum class Postfix : uint8_t { None, Increment, Decrement };

// One item of a parenthesised list: a call argument, an element of a
// sequence array, or an item of a keyed array literal with its key.
// Texts of an expression's parts are views into the expression's own text.
struct ListItem {
    enum class Key : uint8_t { None, Integer, Text, Skip };
    Key key = Key::None;
    int32_t integerKey = 0;
    // A call argument that is a lone local variable (no ++ or --): its
    // slot, so that passing it reads nothing of the value's expression.
    int32_t localSlot = -1;
    std::u16string textKey;
    std::u16string_view text;    // the item's expression text
    CompiledExpressionPtr value; // null for an empty argument
    // A call argument that is a lone literal: its value, kept in value.
    const TValue* literal = nullptr;
};

struct ListPlan {
    bool present = false;
    // Call arguments: every item is a lone local (no ++ or --), a literal
    // or empty, so evaluating the list changes no variable.
    bool runsNothing = true;
    std::u16string failure; // raised before any item is evaluated
    std::vector<ListItem> items;
};

// The parts of an operand beyond its name: what calls, element accesses
// and sequence arrays carry. Kept apart, so that the plain operands most
// expressions consist of stay small.
struct OperandParts {
    // Element access: the text inside each bracket pair.
    std::vector<std::u16string_view> indexTexts;
    std::vector<CompiledExpressionPtr> indexes;

    // Calls: the parenthesised argument text as written, read as call
    // arguments and, for array/数组, as a keyed array literal.
    std::u16string_view listText;
    bool arrayLiteral = false; // array(...) or 数组(...): a keyed array literal
    ListPlan arguments;
    ListPlan literal;

    // Calls: what the name was found to be, kept while it stays true -- the
    // native table's generation and whether the name was native, and the
    // program's function the name stands for.
    mutable uint64_t nativeAnswer = 0;
    mutable BaseBlock* function = nullptr;

    // Sequence arrays: array[size](elements).
    std::u16string_view sizeText;
    CompiledExpressionPtr size;
    ListPlan elements;
};

// What an operand without parts reads as its parts.
inline const OperandParts kNoParts;

// One operand, as evaluation reads it: a literal's value inline, a
// variable's slot, and the parts of calls, element accesses and sequence
// arrays apart. Operands are many, so the record stays small.
struct Operand {
    TValue constant;             // value of a literal
    // The literal as written, or the name: a view into the expression's
    // text, from where the operand begins.
    std::u16string_view text;
    // Variables and element accesses: where the global was found on first
    // use, kept by the interpreter (0 until then).
    mutable uint64_t globalSlot = 0;
    // Variables and element accesses: the local slot the name was resolved
    // to when the expression was read (-1 when none).
    int32_t localSlot = -1;
    OperandKind kind = OperandKind::Null;
    Postfix postfix = Postfix::None;
    bool unclosedBracket = false;
    bool assignTarget = false; // the left side of an assignment

    Operand() = default;
    Operand(Operand&&) noexcept = default;
    Operand& operator=(Operand&&) noexcept = default;

    // The parts, made on first use by the reader.
    OperandParts& parts()
    {
        if (!parts_)
            parts_ = std::make_unique<OperandParts>();
        return *parts_;
    }
    // The parts, or empty ones when the operand has none.
    const OperandParts& parts() const { return parts_ ? *parts_ : kNoParts; }
    bool hasParts() const { return parts_ != nullptr; }
    // The parts of a call, an element access or a sequence array, which
    // the reader always makes.
    const OperandParts& partsMade() const { return *parts_; }

    std::u16string callText() const { return std::u16string(text) + std::u16string(parts().listText); }

private:
    std::unique_ptr<OperandParts> parts_;
};

class CompiledExpression {
public:
    enum class Failure : uint8_t {
        None,
        Syntax,   // raised at run time, a failed check at compile time
        Unclosed, // an unclosed parenthesis: no value and no error at run time
        Reading   // raised in both modes
    };

    // Operands view the expression's text: an expression stays where it was made.
    CompiledExpression(const CompiledExpression&) = delete;
    CompiledExpression& operator=(const CompiledExpression&) = delete;

    // Reads the text. Reading never throws: what goes wrong is kept and
    // raised when the expression is evaluated, after the operands before
    // it. withParts also reads the nested texts (indexes, arguments,
    // elements) that evaluation needs; the compile-time check reads them
    // on its own.
    // With a resolver, variable names are bound to local slots as they are
    // read, nested texts included.
    static CompiledExpressionPtr compile(std::u16string_view text, bool withParts = true,
                                         const NameResolver* resolver = nullptr);
    // Another owner of this reading. A text that one expression reads in
    // two places (an array literal's items are its call arguments too) is
    // read once and held by both. The owners belong to that expression and
    // are released with it, on one thread.
    CompiledExpressionPtr share() const;

    // Evaluates into result (cleared first). When the reading yields no
    // tree, result is left as it was.
    void evaluate(ExpressionRuntime& runtime, TValue& result) const;
    // The same for a statement that discards the value: an assignment then
    // leaves result null instead of holding a copy of what it assigned.
    void evaluate(ExpressionRuntime& runtime, TValue& result, bool resultNeeded) const;
    // The value to keep, never a reference: what a reference leads to is
    // copied. A lone variable or constant is copied straight from where it
    // lies.
    void evaluateValue(ExpressionRuntime& runtime, TValue& target) const;
    // Evaluates a value its caller goes on pointing into, as a by-reference
    // argument or a foreach source: the arrays the result refers into stay
    // pinned in keep, which the caller holds as long as it uses result.
    void evaluateHolding(ExpressionRuntime& runtime, TValue& result, ArrayPins* keep) const;

    std::u16string_view text() const { return {textData(), textLength_}; }
    // Where an operand of the expression begins in its text.
    std::size_t startOf(const Operand& operand) const
    {
        return static_cast<std::size_t>(operand.text.data() - textData());
    }
    std::span<const Operand> operands() const { return {operandData(), operandCount_}; }
    std::span<const ExpNode> nodes() const { return {nodeData(), nodeCount_}; }
    int32_t root() const { return root_; }
    // The type of the root node (Operand when there is no tree).
    ExpNodeType rootType() const { return rootType_; }
    Failure failure() const { return failure_; }
    int32_t syntaxError() const { return syntaxError_; }
    std::u16string_view failureMessage() const { return failureMessage_ ? *failureMessage_ : std::u16string_view(); }
    // The one operand of an expression that is nothing more (a lone
    // variable or constant, as most indexes are), or null.
    const Operand* loneOperand() const
    {
        if (operandCount_ != 1 || failure_ != Failure::None || root_ < 0)
            return nullptr;
        return rootType_ == ExpNodeType::Operand ? operandData() : nullptr;
    }
    // The one local variable an expression is made of, with its ++ or --:
    // the slot (or -1) and the step (+1, -1 or 0).
    struct LocalStep {
        int32_t slot = -1;
        int32_t step = 0;
    };
    LocalStep loneLocalStep() const { return loneLocalStep_; }
    // The same without ++ or --: the slot, or -1.
    int32_t loneLocalSlot() const { return loneLocalStep_.step == 0 ? loneLocalStep_.slot : -1; }
    // The expression only computes with numbers and may take the short way.
    bool takesNumericWay() const { return numericWay_; }
    // How many calls of functions are among its operands: the numeric way
    // then reads the operands first, calls included, as the general way
    // does, and its tree applies the operators to what they gave.
    uint32_t numericCalls() const { return numericCalls_; }
    // Its tree form, when the numeric way may check variables as it reads
    // them (see NumericTree); null otherwise (and for a lone operand). A
    // tree that reads what calls gave declines to run straight from the
    // slots (NumericTree::run): the calls must be made first.
    const NumericTree* numericTree() const { return numeric_.get(); }
    // Its shape when it has a shorter way of its own (never one that takes
    // the numeric way).
    PickedForm pickedForm() const { return picked_; }

    // How the expression may read an element or a global where it lies,
    // without the general way's walk: a lone one (whose value is a
    // reference to it), or the source of an assignment "x = source" whose
    // target is an operand too (the source may also be a local variable
    // or a literal there).
    enum class InPlace : uint8_t { None, Lone, Copy };

private:
    friend struct CompiledExpressionRelease;
    friend class ExpressionBlock;
    CompiledExpression() = default;
    ~CompiledExpression();

    void evaluate(ExpressionRuntime& runtime, TValue& result, bool resultNeeded, ArrayPins* keep) const;
    void evaluateGenerally(ExpressionRuntime& runtime, TValue& result, bool resultNeeded, ArrayPins* keep) const;
    bool evaluateInPlace(ExpressionRuntime& runtime, TValue& result, bool resultNeeded) const;

    // The operands, the nodes and the text lie in the same block, in that
    // order, behind the expression.
    static constexpr std::size_t operandsAt()
    {
        return (sizeof(CompiledExpression) + alignof(Operand) - 1) / alignof(Operand) * alignof(Operand);
    }
    std::size_t nodesAt() const
    {
        static_assert(sizeof(Operand) % alignof(ExpNode) == 0 && sizeof(ExpNode) % alignof(char16_t) == 0);
        return operandsAt() + operandCount_ * sizeof(Operand);
    }
    std::size_t textAt() const { return nodesAt() + nodeCount_ * sizeof(ExpNode); }
    template <typename T>
    T* inBlock(std::size_t offset) const
    {
        return std::launder(reinterpret_cast<T*>(reinterpret_cast<std::byte*>(const_cast<CompiledExpression*>(this)) + offset));
    }
    Operand* operandData() const { return inBlock<Operand>(operandsAt()); }
    ExpNode* nodeData() const { return inBlock<ExpNode>(nodesAt()); }
    char16_t* textData() const { return inBlock<char16_t>(textAt()); }

    uint32_t operandCount_ = 0;
    uint32_t nodeCount_ = 0;
    uint32_t textLength_ = 0;
    uint32_t numericCalls_ = 0;
    NumericTreePtr numeric_;
    // The tree that finds the element or global read in place (see
    // InPlace), or null.
    NumericTreePtr place_;
    // Only a failed reading has a message: most expressions carry none.
    std::unique_ptr<const std::u16string> failureMessage_;
    LocalStep loneLocalStep_;
    int32_t root_ = -1;
    int32_t syntaxError_ = 0;
    Failure failure_ = Failure::None;
    ExpNodeType rootType_ = ExpNodeType::Operand;
    bool numericWay_ = false;
    InPlace inPlace_ = InPlace::None;
    PickedForm picked_ = PickedForm::None;
    mutable uint32_t otherOwners_ = 0; // owners besides the first (see share)
};

} // namespace scriv
