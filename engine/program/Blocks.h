#pragma once

// The block model: a compiled program is a tree of statement blocks, one
// block per statement, each hung into the body of the block that encloses
// it. A block's kind is the kind of its statement; its behaviour is chosen
// by that kind. Blocks keep the text of their expressions and conditions:
// the text of an expression read already lies in the expression, and the
// block keeps no copy of its own.

#include "program/CompiledExpression.h"
#include "program/StatementKind.h"

#include <scrivcore/TValue.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TRunManager;
class BaseBlock;

// The path of a block's source file, shared by all blocks of one file.
using BlockFile = std::shared_ptr<const std::u16string>;

// Takes an expression read from text: a block keeps no copy of a text
// the expression holds.
inline void keepTextIn(scriv::CompiledExpressionPtr compiled, scriv::CompiledExpressionPtr& kept, std::u16string& text)
{
    kept = std::move(compiled);
    if (kept && kept->text() == text)
        std::u16string().swap(text);
}

// A chain of blocks that owns them, linked both ways through the blocks.
class BlockList {
public:
    BlockList() = default;
    BlockList(const BlockList&) = delete;
    BlockList& operator=(const BlockList&) = delete;
    ~BlockList();

    BaseBlock* head() const { return head_; }
    BaseBlock* tail() const { return tail_; }
    int32_t count() const { return count_; }
    // Every statement of the chain is an expression statement (so none
    // breaks, continues, returns or defines a variable).
    bool onlyExpressions() const { return onlyExpressions_; }

    // Appends at the tail; a null block appends nothing. Raises
    // "把执行块添加到链表中时出凑" when the chain is broken.
    void append(std::unique_ptr<BaseBlock> block);
    // Deletes every block of the chain, head first.
    void clear();

private:
    BaseBlock* head_ = nullptr;
    BaseBlock* tail_ = nullptr;
    int32_t count_ = 0;
    bool onlyExpressions_ = true;
};

class BaseBlock {
public:
    BaseBlock(const BaseBlock&) = delete;
    BaseBlock& operator=(const BaseBlock&) = delete;
    virtual ~BaseBlock() = default;

    StatementKind kind() const { return kind_; }
    BaseBlock* next() const { return next_; }
    BaseBlock* previous() const { return previous_; }
    // Line of the statement as the scanner counted it after reading it.
    int32_t line() const { return line_; }
    const std::u16string& fileName() const;
    TRunManager* runManager() const { return runManager_; }
    // The block whose body holds this one (the if of an else, the select
    // of a case); null for functions and global definitions.
    BaseBlock* enclosing() const { return enclosing_; }
    // Set when the parser reaches the end of the block's body.
    bool closed() const { return closed_; }

protected:
    BaseBlock(StatementKind kind, int32_t line, TRunManager* runManager, BlockFile file, BaseBlock* enclosing);

private:
    friend class BlockList;
    friend void closeBlock(BaseBlock& block);

    // Ordered to leave no padding: a program has a block per statement.
    BaseBlock* next_ = nullptr;
    BaseBlock* previous_ = nullptr;
    BlockFile file_;
    TRunManager* runManager_;
    BaseBlock* enclosing_;
    int32_t line_;
    StatementKind kind_;
    bool closed_ = false;
};

// A block with a body of statements.
class BodyBlock : public BaseBlock {
public:
    BlockList& body() { return body_; }
    const BlockList& body() const { return body_; }

    // The variable slots that var statements directly in this body define;
    // they are freed when the body's scope ends.
    const std::vector<int32_t>& declaredSlots() const { return declaredSlots_; }
    void setDeclaredSlots(std::vector<int32_t> slots) { declaredSlots_ = std::move(slots); }

protected:
    using BaseBlock::BaseBlock;

private:
    BlockList body_;
    std::vector<int32_t> declaredSlots_;
};

class MyVarBlock : public BaseBlock {
public:
    // The kinds of initial value, as type codes.
    static constexpr int32_t kNoInitialValue = 6;
    static constexpr int32_t kExpression = 7;
    static constexpr int32_t kConstantArray = 10;

    MyVarBlock(int32_t line, TRunManager* runManager, BlockFile file, BaseBlock* enclosing, std::u16string_view name,
               std::u16string_view initialValue, int32_t initialKind);

    const std::u16string& name() const { return name_; }
    std::u16string_view initialValue() const
    {
        return compiled_ && initialValue_.empty() ? compiled_->text() : std::u16string_view(initialValue_);
    }
    int32_t initialKind() const { return initialKind_; }

    // Where the variable lives: a slot of the running function, or -1 for
    // a global definition.
    int32_t slot() const { return slot_; }
    void setSlot(int32_t slot) { slot_ = slot; }
    // The initial value read once: an expression (kinds 7 and 10) or a
    // constant (kinds 0, 1, 2 and 5).
    const scriv::CompiledExpressionPtr& compiled() const { return compiled_; }
    void setCompiled(scriv::CompiledExpressionPtr compiled) { keepTextIn(std::move(compiled), compiled_, initialValue_); }
    const TValue& constant() const { return constant_; }
    void setConstant(const TValue& constant) { constant_ = constant; }

private:
    std::u16string name_;
    std::u16string initialValue_;
    int32_t initialKind_;
    int32_t slot_ = -1;
    scriv::CompiledExpressionPtr compiled_;
    TValue constant_;
};

// Expression statements and return statements: one expression text.
class ExpressionTextBlock : public BaseBlock {
public:
    std::u16string_view text() const
    {
        return compiled_ && text_.empty() ? compiled_->text() : std::u16string_view(text_);
    }
    void setText(std::u16string_view text) { text_ = text; }
    const scriv::CompiledExpressionPtr& compiled() const { return compiled_; }
    void setCompiled(scriv::CompiledExpressionPtr compiled) { keepTextIn(std::move(compiled), compiled_, text_); }

protected:
    using BaseBlock::BaseBlock;

private:
    std::u16string text_;
    scriv::CompiledExpressionPtr compiled_;
};

class MyExpBlock : public ExpressionTextBlock {
public:
    MyExpBlock(int32_t line, TRunManager* runManager, BlockFile file, BaseBlock* enclosing);
};

class MyReturnBlock : public ExpressionTextBlock {
public:
    MyReturnBlock(int32_t line, TRunManager* runManager, BlockFile file, BaseBlock* enclosing);
};

// Functions and exported module functions: a name, the parameter-list
// text of the header (with its parentheses) and a body.
// One parameter of a function, read once from its parameter-list text.
struct ParameterSpec {
    std::u16string name;
    bool byReference = false;
    bool hasDefault = false;
    TValue defaultValue;
};

class CallableBlock : public BodyBlock {
public:
    const std::u16string& name() const { return name_; }
    const std::u16string& parameters() const { return parameters_; }

    // The parameters take the first slots, in order; the function's var
    // statements and loop variables take the slots after them.
    const std::vector<ParameterSpec>& parameterSpecs() const { return parameterSpecs_; }
    void setParameterSpecs(std::vector<ParameterSpec> specs)
    {
        parameterSpecs_ = std::move(specs);
        parameterCount_ = static_cast<int32_t>(parameterSpecs_.size());
        plainParameters_ = std::none_of(parameterSpecs_.begin(), parameterSpecs_.end(),
                                        [](const ParameterSpec& p) { return p.byReference || p.hasDefault; });
    }
    int32_t slotCount() const { return slotCount_; }
    // What a call needs to know of the parameters, worked out once: how
    // many there are, and whether every one is by value without a default
    // (a call then sets them up without reading their specs).
    int32_t parameterCount() const { return parameterCount_; }
    bool plainParameters() const { return plainParameters_; }
    // The name of each slot, for the debugger and for name lookups.
    const std::vector<std::u16string>& slotNames() const { return slotNames_; }
    void setSlotNames(std::vector<std::u16string> names)
    {
        slotNames_ = std::move(names);
        slotNames_.shrink_to_fit(); // kept for the program's life
        slotCount_ = static_cast<int32_t>(slotNames_.size());
    }

    // A function of at most kNumericReturnParameters plain parameters and
    // no other variables whose body is one return of a number computed
    // from them ("return a + b * 2 - c"): that return, whose expression
    // has a numeric tree and makes no calls; otherwise null. Worked out by
    // noteBodyDone once the body and its slots are known.
    static constexpr int32_t kNumericReturnParameters = 4;
    const MyReturnBlock* numericReturn() const { return numericReturn_; }
    // A function of the same kind of parameters whose body is made only of
    // returns of numbers computed from them, some guarded by ifs whose
    // branches each only return: "if (n < 2) return n end" then
    // "return fib(n - 1) + fib(n - 2)". Conditions and returned
    // expressions have numeric trees; they may call functions with
    // arguments that are parameters, number literals or numbers computed
    // from them without calls. Nothing such a body runs changes a variable,
    // so it may run without a frame (see the interpreter).
    bool numericBody() const { return numericBody_; }
    void noteBodyDone();
    // Whether the functions such a body calls can be reached without a
    // frame, as the interpreter last found it, with the native table's
    // generation it found it under (see keepCallsAnswer); 0 when never.
    uint64_t callsAnswer() const { return callsAnswer_.load(std::memory_order_relaxed); }
    void keepCallsAnswer(uint64_t answer) const { callsAnswer_.store(answer, std::memory_order_relaxed); }

protected:
    // A null name is refused: "不能设置函数名为空".
    CallableBlock(StatementKind kind, int32_t line, TRunManager* runManager, BlockFile file, const char16_t* name,
                  std::u16string_view parameters);

private:
    bool returnsOnlyNumbers() const;

    std::u16string name_;
    std::u16string parameters_;
    std::vector<ParameterSpec> parameterSpecs_;
    std::vector<std::u16string> slotNames_;
    int32_t slotCount_ = 0;
    int32_t parameterCount_ = 0;
    bool plainParameters_ = true;
    const MyReturnBlock* numericReturn_ = nullptr;
    bool numericBody_ = false;
    mutable std::atomic<uint64_t> callsAnswer_{0};
};

class MyFunctionBlock : public CallableBlock {
public:
    MyFunctionBlock(int32_t line, TRunManager* runManager, BlockFile file, const char16_t* name,
                    std::u16string_view parameters);
};

class MyTllExportBlock : public CallableBlock {
public:
    MyTllExportBlock(int32_t line, TRunManager* runManager, BlockFile file, const char16_t* name,
                     std::u16string_view parameters);
};

// A body block with one condition or constant text: if, elseif, case, while.
class ConditionBlock : public BodyBlock {
public:
    std::u16string_view condition() const
    {
        return compiled_ && condition_.empty() ? compiled_->text() : std::u16string_view(condition_);
    }
    void setCondition(std::u16string_view text) { condition_ = text; }
    // The condition read once (if, elseif, while), or the constant of a case.
    const scriv::CompiledExpressionPtr& compiled() const { return compiled_; }
    void setCompiled(scriv::CompiledExpressionPtr compiled) { keepTextIn(std::move(compiled), compiled_, condition_); }
    const TValue& constant() const { return constant_; }
    void setConstant(const TValue& constant) { constant_ = constant; }

protected:
    ConditionBlock(StatementKind kind, int32_t line, TRunManager* runManager, BlockFile file, BaseBlock* enclosing,
                   std::u16string_view condition);

private:
    std::u16string condition_;
    scriv::CompiledExpressionPtr compiled_;
    TValue constant_;
};

class MyIfBlock : public ConditionBlock {
public:
    MyIfBlock(int32_t line, TRunManager* runManager, BlockFile file, BaseBlock* enclosing,
              std::u16string_view condition);

    // The elseif and else blocks in source order; null until the first.
    BlockList* branches() const { return branches_.get(); }
    BlockList& makeBranches();

private:
    std::unique_ptr<BlockList> branches_;
};

class MyElseifBlock : public ConditionBlock {
public:
    MyElseifBlock(int32_t line, TRunManager* runManager, BlockFile file, BaseBlock* ifBlock,
                  std::u16string_view condition);
};

class MyElseBlock : public BodyBlock {
public:
    MyElseBlock(int32_t line, TRunManager* runManager, BlockFile file, BaseBlock* ifBlock);
};

class MySelectBlock : public BaseBlock {
public:
    MySelectBlock(int32_t line, TRunManager* runManager, BlockFile file, BaseBlock* enclosing,
                  std::u16string_view expression);

    std::u16string_view expression() const
    {
        return compiled_ && expression_.empty() ? compiled_->text() : std::u16string_view(expression_);
    }
    const scriv::CompiledExpressionPtr& compiled() const { return compiled_; }
    void setCompiled(scriv::CompiledExpressionPtr compiled) { keepTextIn(std::move(compiled), compiled_, expression_); }
    // The case and default blocks in source order.
    BlockList& cases() { return cases_; }
    const BlockList& cases() const { return cases_; }

private:
    std::u16string expression_;
    scriv::CompiledExpressionPtr compiled_;
    BlockList cases_;
};

class MyCaseBlock : public ConditionBlock {
public:
    MyCaseBlock(int32_t line, TRunManager* runManager, BlockFile file, BaseBlock* selectBlock,
                std::u16string_view constant);
};

class MyDefaultBlock : public BodyBlock {
public:
    MyDefaultBlock(int32_t line, TRunManager* runManager, BlockFile file, BaseBlock* selectBlock);
};

class MyWhileBlock : public ConditionBlock {
public:
    MyWhileBlock(int32_t line, TRunManager* runManager, BlockFile file, BaseBlock* enclosing,
                 std::u16string_view condition);
};

class MyBreakBlock : public BaseBlock {
public:
    MyBreakBlock(int32_t line, TRunManager* runManager, BlockFile file, BaseBlock* enclosing);
};

class MyContinueBlock : public BaseBlock {
public:
    MyContinueBlock(int32_t line, TRunManager* runManager, BlockFile file, BaseBlock* enclosing);
};

class MyForBlock : public BodyBlock {
public:
    MyForBlock(int32_t line, TRunManager* runManager, BlockFile file, BaseBlock* enclosing);

    // Empty when the initialisation is an expression, not a definition.
    const std::u16string& loopVariable() const { return loopVariable_; }
    // The loop variable's initial value, or the whole initialisation: the
    // text of the part read, else the text set.
    std::u16string_view initialisation() const { return textOf(compiledInitialisation, initialisation_); }
    std::u16string_view condition() const { return textOf(compiledCondition, condition_); }
    std::u16string_view step() const { return textOf(compiledStep, step_); }
    void setLoopVariable(std::u16string_view name) { loopVariable_ = name; }
    void setInitialisation(std::u16string_view text) { initialisation_ = text; }
    void setCondition(std::u16string_view text) { condition_ = text; }
    void setStep(std::u16string_view text) { step_ = text; }

    // The loop variable's slot (-1 without one) and the three parts read once.
    int32_t loopSlot() const { return loopSlot_; }
    void setLoopSlot(int32_t slot) { loopSlot_ = slot; }
    scriv::CompiledExpressionPtr compiledInitialisation, compiledCondition, compiledStep;

private:
    static std::u16string_view textOf(const scriv::CompiledExpressionPtr& compiled, const std::u16string& text)
    {
        return compiled && text.empty() ? compiled->text() : std::u16string_view(text);
    }

    std::u16string loopVariable_;
    std::u16string initialisation_;
    std::u16string condition_;
    std::u16string step_;
    int32_t loopSlot_ = -1;
};

class MyForeachBlock : public BodyBlock {
public:
    MyForeachBlock(int32_t line, TRunManager* runManager, BlockFile file, BaseBlock* enclosing);

    const std::u16string& valueVariable() const { return valueVariable_; }
    // Empty when the loop has no key variable.
    const std::u16string& keyVariable() const { return keyVariable_; }
    bool hasKey() const { return hasKey_; }
    std::u16string_view arrayExpression() const
    {
        return compiledArray && arrayExpression_.empty() ? compiledArray->text() : std::u16string_view(arrayExpression_);
    }
    void setValueVariable(std::u16string_view name) { valueVariable_ = name; }
    void setKeyVariable(std::u16string_view name) { keyVariable_ = name; }
    void setHasKey(bool hasKey) { hasKey_ = hasKey; }
    void setArrayExpression(std::u16string_view text) { arrayExpression_ = text; }

    // Slots of the value and key variables (-1 without a key), and the
    // array expression read once.
    int32_t valueSlot = -1;
    int32_t keySlot = -1;
    scriv::CompiledExpressionPtr compiledArray;

private:
    std::u16string valueVariable_;
    std::u16string keyVariable_;
    bool hasKey_ = false;
    std::u16string arrayExpression_;
};

// Hangs a block into the chain its parent's kind selects (a body, or the
// case chain of a select). A closed parent refuses with its kind's message.
void appendToBody(std::unique_ptr<BaseBlock> block, BaseBlock& parent);
// Hangs an elseif or else into its if's branch chain.
void appendBranch(std::unique_ptr<BaseBlock> branch, MyIfBlock& ifBlock);
// Marks the block closed; a block closed twice raises its kind's message.
void closeBlock(BaseBlock& block);
