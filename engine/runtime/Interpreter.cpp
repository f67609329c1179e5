#include "runtime/Interpreter.h"

#include "program/Blocks.h"
#include "program/FunctionDirectory.h"
#include "program/NativeTableGeneration.h"
#include "runtime/ArrayPins.h"
#include "runtime/DebugHook.h"
#include "runtime/FramelessCalls.h"
#include "runtime/GlobalLookup.h"
#include "program/ExpressionContext.h"
#include "runtime/InlineBuffer.h"
#include "runtime/NumericCalls.h"
#include "runtime/NumericPath.h"
#include "runtime/NumericTree.h"
#include "runtime/SlotStack.h"
#include "runtime/StatementErrors.h"
#include "runtime/ValueTruth.h"
#include "runtime/Variables.h"
#include "runtime/WrittenArguments.h"

#include <scrivcore/CMyJsonParse.h>
#include <scrivcore/GlobalRunTime.h>
#include <scrivcore/MyException.h>
#include <scrivcore/StringHash.h>
#include <scrivcore/TRunManager.h>
#include <scrivcore/ValueEquality.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <memory>
#include <new>

namespace scriv {
namespace {

bool stopRequested()
{
    return GlobalRunTime::isStop();
}

// A copy of a value with a reference replaced by what it refers to.
void storeDereferenced(TValue& target, TValue&& value)
{
    if (value.type() == TVAR_REFERENCE)
        target = value.target();
    else
        target = std::move(value);
}

// --- the variables of one call ------------------------------------------------

class CallFrame : public VisibleVariables {
public:
    // The slots come from stack, the thread's, given back when the frame
    // ends.
    CallFrame(const CallableBlock* function, TRunManager* program, const FunctionDirectory& functions, int depth,
              SlotStack& stack)
        : function_(function), program_(program), functions_(functions), stack_(stack), depth_(depth),
          count_(static_cast<std::size_t>(function ? function->slotCount() : 0))
    {
        stack.take(count_, values_, defined_);
    }
    ~CallFrame() { stack_.giveBack(values_, defined_, count_); }
    CallFrame(const CallFrame&) = delete;
    CallFrame& operator=(const CallFrame&) = delete;

    TRunManager* program() const { return program_; }
    const FunctionDirectory& functions() const { return functions_; }
    const CallableBlock* function() const { return function_; }
    // How many calls are running below this one on the thread.
    int depth() const { return depth_; }
    SlotStack& stack() const { return stack_; }
    LocalSlots slots() const { return {values_, defined_}; }

    TValue* live(int32_t slot) { return defined_[slot] ? &values_[slot] : nullptr; }
    // Makes the first count variables exist (the parameters), keeping what
    // their slots hold. Only before any variable of the frame exists.
    void defineFirst(std::size_t count)
    {
        if (count <= SlotStack::kFlagPadding) {
            // No flag is set yet from here on for kFlagPadding flags (they
            // are this frame's or free room): all written at once.
            static_assert(SlotStack::kFlagPadding == sizeof(uint64_t));
            static constexpr uint64_t kFirstOnes[] = {
                0, 0x01, 0x0101, 0x010101, 0x01010101, 0x0101010101, 0x010101010101, 0x01010101010101,
                0x0101010101010101,
            };
            static_assert(std::endian::native == std::endian::little);
            std::memcpy(defined_, &kFirstOnes[count], sizeof(uint64_t));
            return;
        }
        std::fill_n(defined_, count, true);
    }
    // Makes the variable exist, null unless it did already.
    TValue& define(int32_t slot)
    {
        defined_[slot] = true;
        return values_[slot];
    }
    void release(int32_t slot)
    {
        if (slot < 0)
            return;
        values_[slot].Clear();
        defined_[slot] = false;
    }
    void releaseDeclared(const BodyBlock& body)
    {
        for (int32_t slot : body.declaredSlots())
            release(slot);
    }

    // Globals, then the defined slots: slots are numbered in the order the
    // function's variables are written, so defined ones are in the order
    // they came to be.
    void forEach(const Visitor& visit) const override
    {
        if (MyVarList* globals = program_ ? program_->getGlobalVarList() : nullptr) {
            for (std::size_t i = 0; i < globals->size(); ++i)
                visit(globals->at(i).name, globals->at(i).value);
        }
        if (!function_)
            return;
        const auto& names = function_->slotNames();
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (defined_[i])
                visit(names[i], values_[i]);
        }
    }

private:
    const CallableBlock* function_;
    TRunManager* program_;
    const FunctionDirectory& functions_;
    SlotStack& stack_;
    int depth_;
    std::size_t count_;
    TValue* values_;
    bool* defined_;
};

void callAt(const CallableBlock& function, CallArguments& arguments, TValue& result, const FunctionDirectory& functions,
            int depth, SlotStack& stack);

// Arguments that were evaluated already: copied as they are.
class ReadyArguments final : public CallArguments {
public:
    ReadyArguments(const TValue* values, std::size_t count) : CallArguments(count), values_(values) {}
    void evaluateInto(TValue* values) override { std::copy_n(values_, count(), values); }

private:
    const TValue* values_;
};

// --- expressions see the frame through this ------------------------------------

class FrameRuntime : public ExpressionRuntime {
public:
    // A compiled program's functions, and the modules loaded with it, stay.
    FrameRuntime(CallFrame& frame, const BaseBlock& statement)
        : ExpressionRuntime(frame.slots(), true, &scriv::nativeTableGeneration), frame_(frame), statement_(statement)
    {
    }

    MyVarList* globals() const override
    {
        return frame_.program() ? frame_.program()->getGlobalVarList() : nullptr;
    }

    TValue* findVariable(std::u16string_view name) override
    {
        if (const CallableBlock* function = frame_.function()) {
            const auto& names = function->slotNames();
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (names[i] == name) {
                    if (TValue* value = frame_.live(static_cast<int32_t>(i)))
                        return value;
                }
            }
        }
        return global(name);
    }

    TValue* variable(const Operand& operand) override
    {
        if (operand.localSlot >= 0)
            return frame_.live(operand.localSlot);
        MyVarList* globals = frame_.program() ? frame_.program()->getGlobalVarList() : nullptr;
        return globals ? globalNamedBy(*globals, operand) : nullptr;
    }

    const char16_t* statementFile() const override { return statement_.fileName().c_str(); }
    int32_t statementLine() const override { return statement_.line(); }
    bool isNativeFunction(std::u16string_view name) override { return CMyJsonParse::validateFuncName(name); }

    BaseBlock* findFunction(std::u16string_view name) override { return frame_.functions().findFunction(name); }

    void callFunction(BaseBlock* function, TValue* arguments, std::size_t count, TValue& result) override
    {
        ReadyArguments ready(arguments, count);
        callFunction(function, ready, result);
    }

    void callFunction(BaseBlock* function, CallArguments& arguments, TValue& result) override
    {
        callAt(*static_cast<CallableBlock*>(function), arguments, result, frame_.functions(), frame_.depth() + 1,
               frame_.stack());
    }

    void callFunction(BaseBlock* function, const ListPlan& arguments, TValue& result) override;

private:
    TValue* global(std::u16string_view name)
    {
        MyVarList* globals = frame_.program() ? frame_.program()->getGlobalVarList() : nullptr;
        MyVariable* variable = globals ? globals->find(name) : nullptr;
        return variable ? &variable->value : nullptr;
    }

    CallFrame& frame_;
    const BaseBlock& statement_;
};

void evaluate(const CompiledExpressionPtr& expression, CallFrame& frame, const BaseBlock& statement, TValue& result)
{
    FrameRuntime runtime(frame, statement);
    expression->evaluate(runtime, result);
}

[[gnu::noinline]] bool conditionHoldsGenerally(const CompiledExpressionPtr& expression, CallFrame& frame,
                                               const BaseBlock& statement)
{
    // A numeric tree that reads globals has them only here.
    if (const NumericTree* tree = expression->numericTree(); tree && tree->readsPlaces() && frame.program()) {
        Number number;
        if (tree->run(frame.slots(), number, frame.program()->getGlobalVarList()))
            return number.truth();
    }
    TValue value;
    evaluate(expression, frame, statement, value);
    return truthOfCondition(value);
}

// Taken apart from the general way, so that loops keep the numeric one inline.
[[gnu::always_inline]] inline bool conditionHolds(const CompiledExpressionPtr& expression, CallFrame& frame,
                                                  const BaseBlock& statement, LocalSlots slots)
{
    bool truth = false;
    if (const NumericTree* tree = expression->numericTree()) {
        if (const SlotComparison* comparison = tree->slotComparison(); comparison && comparison->decide(slots, truth))
            return truth;
    }
    if (evaluateNumericTruth(*expression, slots, truth))
        return truth;
    return conditionHoldsGenerally(expression, frame, statement);
}

[[gnu::always_inline]] inline bool conditionHolds(const CompiledExpressionPtr& expression, CallFrame& frame,
                                                  const BaseBlock& statement)
{
    return conditionHolds(expression, frame, statement, frame.slots());
}

// A loop's condition with its numeric tree (or null) read once for all rounds.
[[gnu::always_inline]] inline bool conditionHolds(const NumericTree* tree, const CompiledExpressionPtr& expression,
                                                  CallFrame& frame, const BaseBlock& statement, LocalSlots slots)
{
    Number value;
    const auto globals = [&frame] { return frame.program() ? frame.program()->getGlobalVarList() : nullptr; };
    if (tree && tree->run(slots, value, globals))
        return value.truth();
    return conditionHoldsGenerally(expression, frame, statement);
}

// --- statements -----------------------------------------------------------------

// How a body is run: what break, continue and return do there.
enum class BodyMode { Function, Branch, BranchInLoop, LoopBody };

// What the innermost loop does after a body's statement.
enum class LoopControl { Go, Break, Continue };

// The state a call passes down into every statement it runs.
struct Flow {
    bool returned = false;
    TValue& result;
};

class StatementRunner {
public:
    StatementRunner(CallFrame& frame, Flow& flow) : frame_(frame), flow_(flow) {}

    // Runs a body's statements until it ends. loopControl belongs to the
    // innermost loop.
    // One runner for each mode, so that what the mode decides is decided
    // when the engine is built.
    template <BodyMode mode>
    void runBody(const BlockList& body, LoopControl* loopControl)
    {
        constexpr bool inLoop = mode == BodyMode::BranchInLoop || mode == BodyMode::LoopBody;
        constexpr BodyMode branchMode = inLoop ? BodyMode::BranchInLoop : BodyMode::Branch;
        // What fails in a statement is placed at it; the statement that
        // holds the failing one places nothing more.
        const BaseBlock* block = body.head();
        try {
            for (; block; block = block->next()) {
                if (stopRequested()) {
                    flow_.returned = true;
                    return;
                }
                switch (block->kind()) {
                case StatementKind::VariableDefinition:
                    runVar(static_cast<const MyVarBlock&>(*block));
                    break;
                case StatementKind::Expression:
                    runExpression(static_cast<const MyExpBlock&>(*block));
                    break;
                case StatementKind::If: {
                    const BodyBlock* branch = takenBranch(static_cast<const MyIfBlock&>(*block));
                    if (!branch)
                        break;
                    if (const BaseBlock* only = loneReturn(*branch)) {
                        // A branch that only returns ("if (n < 2) return n
                        // end"): its return runs here, and what fails in it
                        // is placed at it, as in a body of its own.
                        block = only;
                        if (stopRequested()) {
                            flow_.returned = true;
                            return;
                        }
                        runReturn(static_cast<const MyReturnBlock&>(*only));
                        flow_.returned = true;
                        return;
                    }
                    if (branch->body().onlyExpressions()) {
                        runExpressions(branch->body());
                        break;
                    }
                    ScopeRelease scope(frame_, *branch);
                    runBody<branchMode>(branch->body(), loopControl);
                    break;
                }
                case StatementKind::Select:
                    if constexpr (inLoop)
                        runSelectInLoop(static_cast<const MySelectBlock&>(*block), loopControl);
                    else
                        runSelect(static_cast<const MySelectBlock&>(*block));
                    break;
                case StatementKind::While:
                    runWhile(static_cast<const MyWhileBlock&>(*block));
                    break;
                case StatementKind::For:
                    runFor(static_cast<const MyForBlock&>(*block));
                    break;
                case StatementKind::Foreach:
                    runForeach(static_cast<const MyForeachBlock&>(*block));
                    break;
                case StatementKind::Return:
                    runReturn(static_cast<const MyReturnBlock&>(*block));
                    flow_.returned = true;
                    return;
                case StatementKind::Break:
                case StatementKind::Continue:
                    if constexpr (!inLoop)
                        break; // passed over outside loops
                    else
                        *loopControl = block->kind() == StatementKind::Break ? LoopControl::Break : LoopControl::Continue;
                    return;
                default:
                    break;
                }
                if (flow_.returned)
                    return;
                if constexpr (inLoop) {
                    if (*loopControl != LoopControl::Go)
                        return;
                }
            }
        } catch (const MyException& error) {
            throw placedError(error.getMessage(), fileOf(*block), block->line());
        } catch (const std::bad_alloc&) {
            throw; // no message is made without memory: the run's caller reports it
        } catch (...) {
            throw placedError(u"未知异常!", fileOf(*block), block->line());
        }
    }

private:
    const char16_t* fileOf(const BaseBlock& block) const { return block.fileName().c_str(); }

    template <typename Work>
    static void runPlacedAt(const BaseBlock& block, Work&& work)
    {
        runPlacedWhere([&block] { return std::pair{block.fileName().c_str(), block.line()}; },
                       std::forward<Work>(work));
    }

    void runVar(const MyVarBlock& block)
    {
        if (stopsAtDebugger(block))
            return;
        TValue& variable = frame_.define(block.slot());
        initialise(variable, block);
    }

    void initialise(TValue& variable, const MyVarBlock& block)
    {
        switch (block.initialKind()) {
        case MyVarBlock::kNoInitialValue:
            return;
        case MyVarBlock::kExpression:
        case MyVarBlock::kConstantArray: {
            // A number computed from numbers goes straight in: nothing reads
            // the variable after it is written.
            if (evaluateNumericValue(*block.compiled(), frame_.slots(), variable))
                return;
            TValue value;
            evaluate(block.compiled(), frame_, block, value);
            if (value.type() == TVAR_PLUGIN && value.flag() == 0)
                value.setFlag(1);
            storeDereferenced(variable, std::move(value));
            return;
        }
        default:
            variable = block.constant();
            return;
        }
    }

    void runExpression(const MyExpBlock& block) { runExpression(block, NumericStatement(*block.compiled())); }

    void runExpression(const MyExpBlock& block, const NumericStatement& numeric)
    {
        if (stopsAtDebugger(block))
            return;
        if (numeric.run(frame_.slots()))
            return;
        runExpressionGenerally(block);
    }

    // An expression statement the numeric way declined.
    [[gnu::noinline]] void runExpressionGenerally(const MyExpBlock& block)
    {
        const CompiledExpression& expression = *block.compiled();
        TValue discarded;
        FrameRuntime runtime(frame_, block);
        if (expression.numericCalls() > 0 && evaluateNumericWithCalls(expression, runtime, discarded, false))
            return;
        expression.evaluate(runtime, discarded, false);
    }

    [[gnu::always_inline]] void runReturn(const MyReturnBlock& block)
    {
        if (stopsAtDebugger(block))
            return;
        if (!block.compiled()) {
            flow_.result.Clear();
            return;
        }
        // Straight into the caller's result: nothing can read it
        // before the call is over.
        const CompiledExpression& expression = *block.compiled();
        if (expression.numericCalls() > 0) {
            FrameRuntime runtime(frame_, block);
            if (evaluateNumericWithCalls(expression, runtime, flow_.result, true)) {
                if (flow_.result.type() == TVAR_REFERENCE)
                    flow_.result = TValue(flow_.result.target());
                return;
            }
            expression.evaluateValue(runtime, flow_.result);
            return;
        }
        if (const int32_t slot = expression.loneLocalSlot(); slot >= 0) {
            if (const TValue* local = frame_.live(slot)) {
                copyNumbersPlainly(flow_.result, local->target());
                return;
            }
        }
        if (evaluateNumericValue(expression, frame_.slots(), flow_.result))
            return;
        FrameRuntime runtime(frame_, block);
        expression.evaluateValue(runtime, flow_.result);
    }

    // The body of the branch an if takes, or null.
    const BodyBlock* chosenBranch(const MyIfBlock& block)
    {
        if (conditionHolds(block.compiled(), frame_, block))
            return &block;
        const BlockList* branches = block.branches();
        for (const BaseBlock* branch = branches ? branches->head() : nullptr; branch; branch = branch->next()) {
            if (branch->kind() == StatementKind::Else)
                return static_cast<const BodyBlock*>(branch);
            if (branch->kind() == StatementKind::ElseIf) {
                const auto& elseif = static_cast<const MyElseifBlock&>(*branch);
                if (conditionHolds(elseif.compiled(), frame_, block)) // errors name the if
                    return &elseif;
            }
        }
        return nullptr;
    }

    // The branch an if statement runs, or null (also when a stop was
    // requested during the debugger's pause).
    const BodyBlock* takenBranch(const MyIfBlock& block)
    {
        if (stopsAtDebugger(block))
            return nullptr;
        return chosenBranch(block);
    }

    // The return statement that is all a branch holds, or null.
    static const BaseBlock* loneReturn(const BodyBlock& branch)
    {
        const BaseBlock* head = branch.body().head();
        if (branch.body().count() != 1 || head->kind() != StatementKind::Return || !branch.declaredSlots().empty())
            return nullptr;
        return head;
    }

    // The body a select runs, or null.
    const BodyBlock* chosenCase(const MySelectBlock& block)
    {
        TValue value;
        evaluate(block.compiled(), frame_, block, value);
        for (const BaseBlock* branch = block.cases().head(); branch && !stopRequested(); branch = branch->next()) {
            if (branch->kind() == StatementKind::Default)
                return static_cast<const BodyBlock*>(branch);
            if (branch->kind() == StatementKind::Case) {
                const auto& caseBlock = static_cast<const MyCaseBlock&>(*branch);
                if (valueEquals(value, caseBlock.constant()))
                    return &caseBlock;
            }
        }
        return nullptr;
    }

    void runSelect(const MySelectBlock& block)
    {
        if (stopsAtDebugger(block))
            return;
        if (const BodyBlock* branch = chosenCase(block)) {
            ScopeRelease scope(frame_, *branch);
            runBody<BodyMode::Branch>(branch->body(), nullptr);
        }
    }

    // Inside a loop a select has no debugger stop, and its errors always
    // carry its own place in front of the inner statement's.
    void runSelectInLoop(const MySelectBlock& block, LoopControl* loopControl)
    {
        try {
            if (stopRequested())
                return;
            if (const BodyBlock* branch = chosenCase(block)) {
                ScopeRelease scope(frame_, *branch);
                runBody<BodyMode::BranchInLoop>(branch->body(), loopControl);
            }
        } catch (const MyException& error) {
            throw placedErrorAlways(error.getMessage(), fileOf(block), block.line());
        } catch (const std::bad_alloc&) {
            throw;
        } catch (...) {
            throw placedErrorAlways(u"未知异常!", fileOf(block), block.line());
        }
    }

    // Runs a body in which nothing can break, continue, return or define a
    // variable: the statements just run, each failure placed at its
    // statement. False when a stop was requested.
    bool runExpressions(const BlockList& body)
    {
        for (const BaseBlock* block = body.head(); block; block = block->next()) {
            if (stopRequested()) {
                flow_.returned = true;
                return false;
            }
            runPlacedAt(*block, [&] { runExpression(static_cast<const MyExpBlock&>(*block)); });
        }
        return true;
    }

    // Runs one iteration's body; false when the loop must end (a return,
    // a break or a stop request). The body's variables end with the
    // iteration. The stop request is looked at before every statement, and
    // every round in a loop with an empty body, so that every loop stops.
    bool runIteration(const BodyBlock& loop)
    {
        const BlockList& body = loop.body();
        if (!body.head()) {
            if (stopRequested()) {
                flow_.returned = true;
                return false;
            }
            return true;
        }
        if (body.onlyExpressions())
            return runExpressions(body);
        LoopControl loopControl = LoopControl::Go;
        ScopeRelease scope(frame_, loop);
        runBody<BodyMode::LoopBody>(body, &loopControl);
        return !flow_.returned && loopControl != LoopControl::Break;
    }

    // A loop body whose statements are all expressions or variable
    // definitions, a few of them (nothing in it breaks, continues or
    // returns), read once for all rounds.
    struct ReadyBody {
        static constexpr int kMostStatements = 8;
        struct Entry {
            const BaseBlock* block;
            NumericStatement numeric;
        };
        // Loops are entered often for a few rounds: only the entries the
        // body fills are written.
        ReadyBody() {}
        union {
            Entry entries[kMostStatements];
        };
        int count = 0;
        bool declares = false; // the body defines variables, which end with each round
    };

    // Fills ready for the loop's body; false when the body is empty, too
    // long or holds other statements.
    static bool readyBody(const BodyBlock& loop, ReadyBody& ready)
    {
        for (const BaseBlock* block = loop.body().head(); block; block = block->next()) {
            if (ready.count == ReadyBody::kMostStatements)
                return false;
            ReadyBody::Entry& entry = ready.entries[ready.count];
            if (block->kind() == StatementKind::Expression)
                entry.numeric = NumericStatement(*static_cast<const MyExpBlock&>(*block).compiled());
            else if (block->kind() != StatementKind::VariableDefinition)
                return false;
            entry.block = block;
            ++ready.count;
        }
        ready.declares = !loop.declaredSlots().empty();
        return ready.count > 0;
    }

    // One round of a ready body, as runIteration runs it: the stop request
    // looked at before every statement, a failure placed at its statement,
    // the body's variables ended with the round. False when the loop must
    // end (a stop request).
    [[gnu::always_inline]] bool runReadyRound(const BodyBlock& loop, const ReadyBody& ready, LocalSlots slots)
    {
        if (!ready.declares)
            return runReadyStatements(ready, slots);
        ScopeRelease scope(frame_, loop);
        return runReadyStatements(ready, slots);
    }

    // The statements of one round of a ready body (see runReadyRound).
    [[gnu::always_inline]] bool runReadyStatements(const ReadyBody& ready, LocalSlots slots)
    {
        const BaseBlock* block = nullptr;
        try {
            for (int i = 0; i < ready.count; ++i) {
                block = ready.entries[i].block;
                if (stopRequested()) {
                    flow_.returned = true;
                    return false;
                }
                if (block->kind() != StatementKind::Expression) {
                    runVar(static_cast<const MyVarBlock&>(*block));
                    continue;
                }
                const auto& statement = static_cast<const MyExpBlock&>(*block);
                if (stopsAtDebugger(statement) || ready.entries[i].numeric.run(slots))
                    continue;
                runExpressionGenerally(statement);
            }
        } catch (const MyException& error) {
            throw placedError(error.getMessage(), fileOf(*block), block->line());
        } catch (const std::bad_alloc&) {
            throw;
        } catch (...) {
            throw placedError(u"未知异常!", fileOf(*block), block->line());
        }
        return true;
    }

    // A loop's condition; one that compares ints held in locals decided in
    // place.
    [[gnu::always_inline]] bool loopConditionHolds(const SlotComparison* comparison, const NumericTree* tree,
                                                   const CompiledExpressionPtr& expression, const BaseBlock& statement,
                                                   LocalSlots slots)
    {
        bool holds = false;
        if (comparison && comparison->decide(slots, holds))
            return holds;
        return conditionHolds(tree, expression, frame_, statement, slots);
    }

    void runWhile(const MyWhileBlock& block)
    {
        if (stopsAtDebugger(block))
            return;
        const LocalSlots slots = frame_.slots();
        const NumericTree* condition = block.compiled()->numericTree();
        const SlotComparison* comparison = condition ? condition->slotComparison() : nullptr;
        // Inner loops are often entered for no round at all: the body is
        // read once a round is sure.
        if (!loopConditionHolds(comparison, condition, block.compiled(), block, slots))
            return;
        ReadyBody ready;
        const bool isReady = readyBody(block, ready);
        do {
            if (!(isReady ? runReadyRound(block, ready, slots) : runIteration(block)))
                return;
            if (stopRequested()) {
                flow_.returned = true;
                return;
            }
            debugStatementHook(block);
        } while (loopConditionHolds(comparison, condition, block.compiled(), block, slots));
    }

    void runFor(const MyForBlock& block)
    {
        if (stopRequested())
            return;
        debugStatementHook(block);
        SlotRelease loopVariable(frame_, block.loopSlot());
        if (block.loopSlot() >= 0) {
            TValue& variable = frame_.define(block.loopSlot());
            if (block.compiledInitialisation) {
                TValue value;
                evaluate(block.compiledInitialisation, frame_, block, value);
                storeDereferenced(variable, std::move(value));
            }
        } else if (block.compiledInitialisation) {
            TValue discarded;
            evaluate(block.compiledInitialisation, frame_, block, discarded);
        }
        // A frame's slots never move, nor the expressions' numeric
        // forms: read once for the whole loop.
        const LocalSlots slots = frame_.slots();
        const NumericTree* condition = block.compiledCondition->numericTree();
        const SlotComparison* comparison = condition ? condition->slotComparison() : nullptr;
        const NumericStatement step(*block.compiledStep);
        const SlotStep intStep(step, slots);
        ReadyBody ready;
        const bool isReady = readyBody(block, ready);
        while (loopConditionHolds(comparison, condition, block.compiledCondition, block, slots)) {
            if (!(isReady ? runReadyRound(block, ready, slots) : runIteration(block)))
                return;
            debugStatementHook(block);
            if (intStep.run(slots) || step.run(slots))
                continue;
            TValue discarded;
            FrameRuntime runtime(frame_, block);
            block.compiledStep->evaluate(runtime, discarded, false);
        }
    }

    void runForeach(const MyForeachBlock& block)
    {
        if (stopRequested())
            return;
        debugStatementHook(block);
        // A source that is an array's element keeps that array pinned
        // for the whole loop: the body may replace or drop it.
        ArrayPins sourcePins;
        TValue source;
        {
            FrameRuntime runtime(frame_, block);
            block.compiledArray->evaluateHolding(runtime, source, &sourcePins);
        }
        if (!arrayOf(source) || arrayOf(source)->GetCurrentLength() == 0)
            return;
        SlotRelease valueVariable(frame_, block.valueSlot);
        SlotRelease keyVariable(frame_, block.keySlot);
        TValue& value = frame_.define(block.valueSlot);
        TValue* key = block.keySlot >= 0 ? &frame_.define(block.keySlot) : nullptr;
        const LocalSlots slots = frame_.slots();
        ReadyBody ready;
        const bool isReady = readyBody(block, ready);
        for (int32_t i = 0;; ++i) {
            // The array is read again every time: the body may add to it,
            // shorten it or replace it.
            const StringHash* array = arrayOf(source);
            if (!array || i >= array->GetCurrentLength())
                return;
            if (array->mode() == T_ARRAY_HASH) {
                array->Getat(i, &value, key);
            } else {
                if (key)
                    key->Clear();
                value = *array->IndexArrayGetAt(static_cast<uint32_t>(i));
            }
            if (!(isReady ? runReadyRound(block, ready, slots) : runIteration(block)))
                return;
            debugStatementHook(block);
        }
    }

    // The array a foreach walks: its expression's array value, or the
    // array its reference leads to now.
    static const StringHash* arrayOf(const TValue& source)
    {
        const TValue& value = source.target();
        return value.type() == TVAR_ARRAY ? value.readArray() : nullptr;
    }

    void debugStatementHook(const BaseBlock& block) { scriv::debugStatementHook(block, frame_); }

    // The debugger's pause before a statement; true when a stop was
    // requested meanwhile. Without a debugger there is no pause, and the
    // stop request was looked at just before the statement.
    bool stopsAtDebugger(const BaseBlock& block)
    {
        if (debugMode.load(std::memory_order_relaxed) == 0)
            return false;
        pauseAtStatement(block, frame_);
        return stopRequested();
    }

    // Ends the variables a body defined when the statement is done with it.
    class ScopeRelease {
    public:
        ScopeRelease(CallFrame& frame, const BodyBlock& body) : frame_(frame), body_(body) {}
        ~ScopeRelease() { frame_.releaseDeclared(body_); }
        ScopeRelease(const ScopeRelease&) = delete;
        ScopeRelease& operator=(const ScopeRelease&) = delete;

    private:
        CallFrame& frame_;
        const BodyBlock& body_;
    };

    // Ends a loop variable on every way out of its loop.
    class SlotRelease {
    public:
        SlotRelease(CallFrame& frame, int32_t slot) : frame_(frame), slot_(slot) {}
        ~SlotRelease() { frame_.release(slot_); }
        SlotRelease(const SlotRelease&) = delete;
        SlotRelease& operator=(const SlotRelease&) = delete;

    private:
        CallFrame& frame_;
        int32_t slot_;
    };

    CallFrame& frame_;
    Flow& flow_;
};

// More arguments than the function has slots: the ones beyond the slots
// are evaluated all the same, and dropped.
[[gnu::noinline]] void receiveMoreArguments(CallFrame& frame, CallArguments& arguments, std::size_t count)
{
    TValue* slots = frame.slots().values;
    const auto slotCount = static_cast<std::size_t>(frame.function()->slotCount());
    InlineBuffer<TValue, 8> values(count);
    arguments.evaluateInto(values.data());
    std::move(values.data(), values.data() + slotCount, slots);
}

// bindArguments for a function with by-reference parameters or defaults.
[[gnu::noinline]] void bindSpecifiedArguments(const CallableBlock& function, CallFrame& frame, std::size_t count)
{
    std::size_t i = 0;
    for (const ParameterSpec& parameter : function.parameterSpecs()) {
        TValue& slot = frame.define(static_cast<int32_t>(i));
        if (i < count) {
            if (!parameter.byReference && slot.type() == TVAR_REFERENCE)
                slot = slot.target(); // the caller's value, not the slot itself
        } else if (parameter.hasDefault) {
            slot = parameter.defaultValue;
        }
        ++i;
    }
}

// Makes the parameters: by reference an argument stays as it came (a
// reference to the caller's storage); by value the parameter gets its own
// copy, taken once every argument has run. A missing argument takes the
// parameter's default, or null.
// copied: the arguments arrived as copies for plain parameters already.
[[gnu::always_inline]] inline void bindArguments(const CallableBlock& function, CallFrame& frame, std::size_t count,
                                                 bool copied = false)
{
    TValue* values = frame.slots().values;
    const auto parameters = static_cast<std::size_t>(function.parameterCount());
    if (copied) {
        frame.defineFirst(parameters);
    } else if (function.plainParameters()) {
        // All by value, none with a default: each argument given is
        // copied out of what it refers to; a missing one stays null.
        const std::size_t given = std::min(count, parameters);
        for (std::size_t i = 0; i < given; ++i) {
            if (values[i].type() == TVAR_REFERENCE)
                copyNumbersPlainly(values[i], values[i].target()); // the caller's value, not the slot itself
        }
        frame.defineFirst(parameters);
    } else {
        bindSpecifiedArguments(function, frame, count);
    }
    // Arguments beyond the parameters leave nothing in the slots of the
    // function's own variables.
    if (count > parameters) {
        const std::size_t filled = std::min(count, static_cast<std::size_t>(function.slotCount()));
        for (std::size_t i = parameters; i < filled; ++i)
            values[i].Clear();
    }
}

// Runs that body's return as the body would: the stop request looked at
// first, a failure placed at the return's line, the number straight into
// result. False, having run nothing, when the tree declines (a variable
// holding no number...): the body runs as usual then.
[[gnu::always_inline]] inline bool runNumericReturn(const CallableBlock& function, const NumericTree& tree,
                                                    LocalSlots slots, TValue& result)
{
    if (stopRequested()) {
        result.Clear();
        return true; // the body would stop before its return, giving null
    }
    Number value;
    bool done;
    try {
        done = tree.run(slots, value);
    } catch (const MyException& error) {
        const BaseBlock& only = *function.body().head();
        throw placedError(error.getMessage(), only.fileName().c_str(), only.line());
    } catch (const std::bad_alloc&) {
        throw; // no message is made without memory: the run's caller reports it
    } catch (...) {
        const BaseBlock& only = *function.body().head();
        throw placedError(u"未知异常!", only.fileName().c_str(), only.line());
    }
    if (done)
        storeNumber(value, result);
    return done;
}

// Runs a function whose arguments are in its frame's slots already.
[[gnu::always_inline]] inline void runCalled(const CallableBlock& function, CallFrame& frame, std::size_t count,
                                             TValue& result, bool copied = false)
{
    if (frame.depth() >= Interpreter::kMaxCallDepth)
        Interpreter::raiseTooDeep();
    result.Clear();
    bindArguments(function, frame, count, copied);
    Flow flow{false, result};
    StatementRunner(frame, flow).runBody<BodyMode::Function>(function.body(), nullptr);
}

void callAt(const CallableBlock& function, CallArguments& arguments, TValue& result, const FunctionDirectory& functions,
            int depth, SlotStack& stack)
{
    CallFrame frame(&function, function.runManager(), functions, depth, stack);
    const std::size_t count = arguments.count();
    if (count <= static_cast<std::size_t>(function.slotCount()))
        arguments.evaluateInto(frame.slots().values);
    else
        receiveMoreArguments(frame, arguments, count);
    runCalled(function, frame, count, result);
}

// A call the program wrote, with no more arguments than the function has
// slots: the caller's runtime evaluates them straight into the slots. An
// argument that refers into an array keeps it pinned until the call is
// over.
[[gnu::always_inline]] inline void callWritten(const CallableBlock& function, const ListPlan& arguments,
                                               std::size_t count, ExpressionRuntime& caller, TValue& result,
                                               const FunctionDirectory& functions, int depth, SlotStack& stack)
{
    if (arguments.runsNothing && function.plainParameters()) {
        CallFrame frame(&function, function.runManager(), functions, depth, stack);
        evaluateWrittenArguments<true>(arguments, caller, frame.slots().values, nullptr);
        runCalled(function, frame, count, result, true);
        return;
    }
    ArrayPins pins;
    CallFrame frame(&function, function.runManager(), functions, depth, stack);
    evaluateWrittenArguments(arguments, caller, frame.slots().values, &pins);
    runCalled(function, frame, count, result);
}

// --- functions that only return numbers, run without frames (FramelessCalls.h) --

// Frames where the way without them makes one after all.
class InterpreterFrames final : public FrameFallback {
public:
    InterpreterFrames(const FunctionDirectory& functions, SlotStack& stack) : functions_(functions), stack_(stack) {}

    void runInFrame(const CallableBlock& function, TValue* values, int depth, TValue& result) override
    {
        CallFrame frame(&function, function.runManager(), functions_, depth, stack_);
        const auto count = static_cast<std::size_t>(function.slotCount());
        std::move(values, values + count, frame.slots().values);
        runCalled(function, frame, count, result, true);
    }

    void callInFrame(const CallableBlock& function, TValue* values, std::size_t count, int depth,
                     TValue& result) override
    {
        ReadyArguments ready(values, count);
        callAt(function, ready, result, functions_, depth, stack_);
    }

    void evaluateInFrame(const CallableBlock& function, const CompiledExpression& expression,
                         const BaseBlock& statement, LocalSlots parameters, int depth, TValue& result,
                         bool asReturn) override
    {
        CallFrame frame(&function, function.runManager(), functions_, depth, stack_);
        const auto count = static_cast<std::size_t>(function.slotCount());
        std::copy_n(parameters.values, count, frame.slots().values);
        frame.defineFirst(count);
        FrameRuntime runtime(frame, statement);
        if (asReturn)
            expression.evaluateValue(runtime, result);
        else
            expression.evaluate(runtime, result);
    }

private:
    const FunctionDirectory& functions_;
    SlotStack& stack_;
};

// Every parameter of a function called without a frame exists.
constexpr bool kParametersExist[CallableBlock::kNumericReturnParameters] = {true, true, true, true};

// Apart from the lone numeric returns' way, which stays small.
[[gnu::noinline]] void runWithoutFrame(const CallableBlock& function, TValue* values, int depth,
                                       const CallFrame& callerFrame, TValue& result)
{
    InterpreterFrames frames(callerFrame.functions(), callerFrame.stack());
    const Number value = scriv::runWithoutFrame(function, values, depth, callerFrame.functions(), frames, result);
    if (!value.failedHere())
        storeNumber(value, result);
}

// The arguments of a call without a frame (see callWithoutFrame): defined
// locals and literals are placed here in one pass of known length; any other list (a missing variable, an empty
// argument, a list that failed to read) goes to the general argument loop,
// which raises what it raises.
template <std::size_t Count>
[[gnu::always_inline]] inline bool placeLocalsAndLiterals(const ListPlan& plan, LocalSlots slots, TValue* values)
{
    if (!slots.values || !plan.failure.empty())
        return false;
    const ListItem* items = plan.items.data();
    for (std::size_t i = 0; i < Count; ++i) {
        const ListItem& item = items[i];
        const TValue* value = item.literal;
        if (item.localSlot >= 0)
            value = slots.defined[item.localSlot] ? &slots.values[item.localSlot].target() : nullptr;
        if (!value) [[unlikely]] {
            for (std::size_t j = 0; j < i; ++j)
                values[j].Clear();
            return false;
        }
        placeNumberPlainly(values[i], *value);
    }
    return true;
}

// A call of a function that may run without a frame (numericReturn or
// numericBody), every parameter given, nothing to run in the arguments, no
// debugger that could pause in it: the arguments are copied into room on
// the native stack, and a lone numeric return computes over them or the
// body runs over them without a frame (given numbers). Nobody can see the
// callee's variables meanwhile (no debugger; a call from the body sees its
// own). When neither applies, the function runs in a frame of its own as
// usual, over the same copies.
// The function in a frame of its own after all, over the arguments'
// values.
[[gnu::noinline]] void runInFrameOver(const CallableBlock& function, TValue* values, std::size_t count, int depth,
                                      const CallFrame& callerFrame, TValue& result)
{
    CallFrame frame(&function, function.runManager(), callerFrame.functions(), depth, callerFrame.stack());
    std::move(values, values + count, frame.slots().values);
    runCalled(function, frame, count, result, true);
}

template <std::size_t Count>
[[gnu::noinline]] void callWithoutFrame(const CallableBlock& function, const ListPlan& arguments,
                                        ExpressionRuntime& caller, const CallFrame& callerFrame, TValue& result)
{
    static_assert(Count <= CallableBlock::kNumericReturnParameters);
    static constexpr std::size_t kRoom = Count > 0 ? Count : 1;
    const int depth = callerFrame.depth() + 1;
    TValue values[kRoom];
    if (!placeLocalsAndLiterals<Count>(arguments, caller.localSlots(), values))
        evaluateWrittenArguments<true>(arguments, caller, values, nullptr);
    if (depth >= Interpreter::kMaxCallDepth)
        Interpreter::raiseTooDeep();
    if (const MyReturnBlock* only = function.numericReturn()) {
        if (runNumericReturn(function, *only->compiled()->numericTree(), {values, kParametersExist}, result))
            return;
    } else if (std::all_of(values, values + Count, isNumberValue)) {
        runWithoutFrame(function, values, depth, callerFrame, result);
        return;
    }
    runInFrameOver(function, values, Count, depth, callerFrame, result);
}

[[gnu::always_inline]] inline void callWithoutFrame(const CallableBlock& function, const ListPlan& arguments,
                                                    ExpressionRuntime& caller, const CallFrame& callerFrame,
                                                    TValue& result)
{
    static_assert(CallableBlock::kNumericReturnParameters == 4);
    switch (arguments.items.size()) {
    case 0:
        callWithoutFrame<0>(function, arguments, caller, callerFrame, result);
        return;
    case 1:
        callWithoutFrame<1>(function, arguments, caller, callerFrame, result);
        return;
    case 2:
        callWithoutFrame<2>(function, arguments, caller, callerFrame, result);
        return;
    case 3:
        callWithoutFrame<3>(function, arguments, caller, callerFrame, result);
        return;
    default:
        callWithoutFrame<4>(function, arguments, caller, callerFrame, result);
        return;
    }
}

// Apart from FrameRuntime::callFunction, so that what that picks among
// costs no setting up of what a frame needs: it passes every call on.
[[gnu::noinline]] void callInFrame(const CallableBlock& function, const ListPlan& arguments, ExpressionRuntime& caller,
                                   const CallFrame& callerFrame, TValue& result)
{
    callWritten(function, arguments, arguments.items.size(), caller, result, callerFrame.functions(),
                callerFrame.depth() + 1, callerFrame.stack());
}

void FrameRuntime::callFunction(BaseBlock* function, const ListPlan& arguments, TValue& result)
{
    const auto& callable = *static_cast<CallableBlock*>(function);
    const std::size_t count = arguments.items.size();
    if (count > static_cast<std::size_t>(callable.slotCount())) {
        ExpressionRuntime::callFunction(function, arguments, result); // the ones beyond are dropped
        return;
    }
    // Tested inside the test callWritten makes first, so that other calls
    // pay nothing for it.
    if (arguments.runsNothing && callable.plainParameters() && (callable.numericReturn() || callable.numericBody()) &&
        count == static_cast<std::size_t>(callable.slotCount()) && debugMode.load(std::memory_order_relaxed) == 0) {
        callWithoutFrame(callable, arguments, *this, frame_, result);
        return;
    }
    callInFrame(callable, arguments, *this, frame_, result);
}

} // namespace

[[gnu::noinline, gnu::cold]] void Interpreter::raiseTooDeep()
{
    throw MyException(u"函数调用层次过深");
}

void Interpreter::call(const CallableBlock& function, TValue* arguments, std::size_t count, TValue& result,
                       const FunctionDirectory& functions)
{
    ReadyArguments ready(arguments, count);
    callAt(function, ready, result, functions, 0, SlotStack::ofThisThread());
}

void Interpreter::defineGlobal(TRunManager& program, const MyVarBlock& definition,
                               const FunctionDirectory& functions)
{
    CallFrame frame(nullptr, &program, functions, 0, SlotStack::ofThisThread());
    runPlaced(definition.fileName().c_str(), definition.line(), [&] {
        debugStatementHook(definition, frame);
        if (stopRequested())
            return;
        MyVarList& globals = *program.getGlobalVarList();
        MyVariable* variable = globals.find(definition.name());
        if (!variable)
            variable = &globals.add(definition.name());
        switch (definition.initialKind()) {
        case MyVarBlock::kNoInitialValue:
            return;
        case MyVarBlock::kExpression:
        case MyVarBlock::kConstantArray: {
            TValue value;
            FrameRuntime runtime(frame, definition);
            definition.compiled()->evaluate(runtime, value);
            if (value.type() == TVAR_PLUGIN && value.flag() == 0)
                value.setFlag(1);
            storeDereferenced(variable->value, std::move(value));
            return;
        }
        default:
            variable->value = definition.constant();
            return;
        }
    });
}

} // namespace scriv
