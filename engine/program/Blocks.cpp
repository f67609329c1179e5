/*
 * Builds the statement-block tree and checks which function bodies are purely numeric. It covers
 * the constructor of each block kind, the BlockList chain that owns and links its blocks, and the
 * helpers that hang children into a parent's chain and mark blocks closed, raising MyException on
 * misuse. CallableBlock::noteBodyDone classifies a finished function body using the predicates in
 * the anonymous namespace. Those predicates accept only operands that read plain parameters,
 * number literals or limited calls. noteBodyDone reads parameterCount_, plainParameters_ and
 * slotCount_, so setParameterSpecs and setSlotNames must run before it. Children are appended
 * before closeBlock, since a closed parent refuses them.
 */
#include "program/Blocks.h"

#include <scrivcore/FormatWide.h>
#include <scrivcore/MyException.h>

namespace {

// Returned by fileName for blocks without a file; being static, the reference stays valid after
// the call returns.
const std::u16string kNoFile;

// Every error in this file goes through here; being noreturn lets raiseClosed and closeBlock's
// switch end without a return statement.
[[noreturn]] void raise(const std::u16string& message)
{
    throw MyException(message.c_str());
}

} // namespace

// ---------------------------------------------------------------------------
// BlockList

BlockList::~BlockList()
{
    // Each body block owns a BlockList member, so deleting this chain also deletes every nested
    // block beneath it.
    clear();
}

void BlockList::append(std::unique_ptr<BaseBlock> block)
{
    // A null block leaves the chain and its count unchanged.
    if (!block)
        return;
    // A chain has both ends or neither; one without the other raises before any link is touched,
    // and the still-owning unique_ptr deletes the block while unwinding.
    if ((head_ == nullptr) != (tail_ == nullptr))
        raise(u"把执行块添加到链表中时出凑");
    // From here the chain owns the block, and clear deletes it.
    BaseBlock* added = block.release();
    added->next_ = nullptr;
    added->previous_ = tail_;
    if (tail_)
        tail_->next_ = added;
    else
        head_ = added;
    tail_ = added;
    ++count_;
    // Once a non-expression block joins, the flag stays false until clear; e.g. expression,
    // return, expression gives false.
    onlyExpressions_ = onlyExpressions_ && added->kind() == StatementKind::Expression;
}

void BlockList::clear()
{
    // Iterative, so that a long chain cannot exhaust the stack.
    while (head_) {
        // The head is unlinked before deletion so the new head's previous_ never points at freed
        // memory.
        BaseBlock* taken = head_;
        head_ = taken->next_;
        if (head_)
            head_->previous_ = nullptr;
        // Deleting a body block clears its own body the same way, so only nesting depth, not chain
        // length, adds stack frames.
        delete taken;
    }
    tail_ = nullptr;
    count_ = 0;
    // An empty chain counts as holding only expressions.
    onlyExpressions_ = true;
}

// ---------------------------------------------------------------------------
// Blocks

BaseBlock::BaseBlock(StatementKind kind, int32_t line, TRunManager* runManager, BlockFile file, BaseBlock* enclosing)
    : file_(std::move(file)), runManager_(runManager), enclosing_(enclosing), line_(line), kind_(kind)
{
}

const std::u16string& BaseBlock::fileName() const
{
    // file_ may be null, in which case the shared empty name is returned.
    return file_ ? *file_ : kNoFile;
}

MyVarBlock::MyVarBlock(int32_t line, TRunManager* runManager, BlockFile file, BaseBlock* enclosing,
                       std::u16string_view name, std::u16string_view initialValue, int32_t initialKind)
    : BaseBlock(StatementKind::VariableDefinition, line, runManager, std::move(file), enclosing), name_(name),
      initialValue_(initialValue), initialKind_(initialKind)
{
}

MyExpBlock::MyExpBlock(int32_t line, TRunManager* runManager, BlockFile file, BaseBlock* enclosing)
    : ExpressionTextBlock(StatementKind::Expression, line, runManager, std::move(file), enclosing)
{
}

MyReturnBlock::MyReturnBlock(int32_t line, TRunManager* runManager, BlockFile file, BaseBlock* enclosing)
    : ExpressionTextBlock(StatementKind::Return, line, runManager, std::move(file), enclosing)
{
}

CallableBlock::CallableBlock(StatementKind kind, int32_t line, TRunManager* runManager, BlockFile file,
                             const char16_t* name, std::u16string_view parameters)
    : BodyBlock(kind, line, runManager, std::move(file), nullptr), parameters_(parameters)
{
    // A null name raises before name_ is set; construction then fails and the base parts are
    // destroyed.
    if (!name)
        raise(u"不能设置函数名为空");
    name_ = name;
}

namespace {

using scriv::CompiledExpression;
using scriv::Operand;
using scriv::OperandKind;

// Most calls one expression of a body without a frame makes (its
// results are kept on the native stack).
constexpr uint32_t kCallsWithoutFrame = 4;

bool isNumberLiteral(OperandKind kind)
{
    // Hex literals count as numbers alongside decimal ones.
    return kind == OperandKind::Number || kind == OperandKind::Hex;
}

bool isNumberValue(const TValue& value)
{
    // Only int and double values qualify; a string holding digits does not.
    return value.type() == TVAR_INT || value.type() == TVAR_DOUBLE;
}

// A parameter read as it is: no step, no assignment.
bool readsParameter(const Operand& operand, int32_t parameters)
{
    // Parameters take the first slots, so a slot below the count is a parameter; a postfix step or
    // assignment would change it, which a frameless body must not do.
    return operand.localSlot >= 0 && operand.localSlot < parameters && operand.postfix == scriv::Postfix::None &&
           !operand.assignTarget;
}

bool assignsAnything(const CompiledExpression& expression)
{
    // Every node of the expression is scanned, so an assignment anywhere in it rejects the
    // expression.
    for (const scriv::ExpNode& node : expression.nodes()) {
        if (node.type == scriv::ExpNodeType::Assign)
            return true;
    }
    return false;
}

// An expression read without error that the numeric way computes and
// that assigns nothing.
bool computesAsNumbers(const CompiledExpression& expression)
{
    // A negative root means the expression has nothing to compute, which is refused.
    return expression.failure() == CompiledExpression::Failure::None && expression.root() >= 0 &&
           expression.takesNumericWay() && expression.numericTree() && !assignsAnything(expression);
}

// Declared ahead because it and operandsFromParameters call each other; arguments are checked with
// calls refused, so the recursion stops after one level.
bool argumentFromParameters(const scriv::ListItem& item, int32_t parameters);

// Every operand a parameter, a number literal or (with calls allowed) a
// call of a program's function by name with such arguments.
bool operandsFromParameters(const CompiledExpression& expression, int32_t parameters, bool callsAllowed)
{
    // Any operand that is not a variable, a call or a number literal (a string literal, for
    // instance) rejects the whole expression.
    for (const Operand& operand : expression.operands()) {
        if (operand.kind == OperandKind::Variable) {
            if (!readsParameter(operand, parameters))
                return false;
        } else if (operand.kind == OperandKind::Call) {
            // Inside an argument callsAllowed is false, so fib(fib(n)) is refused while fib(n - 1)
            // passes.
            if (!callsAllowed || !operand.hasParts())
                return false;
            const scriv::OperandParts& parts = operand.partsMade();
            // An array literal or an argument list that failed to read makes the call unusable
            // here.
            if (parts.arrayLiteral || !parts.arguments.failure.empty())
                return false;
            for (const scriv::ListItem& item : parts.arguments.items) {
                if (!argumentFromParameters(item, parameters))
                    return false;
            }
        } else if (!isNumberLiteral(operand.kind)) {
            return false;
        }
    }
    return true;
}

// A parameter, a number literal, or a number computed from them without
// calls.
bool argumentFromParameters(const scriv::ListItem& item, int32_t parameters)
{
    if (!item.value)
        return false; // an empty argument is null
    // A lone slot must be a parameter: with two parameters slot 1 passes, while slot 2, a var,
    // fails.
    if (item.localSlot >= 0)
        return item.localSlot < parameters;
    if (item.literal)
        return isNumberValue(*item.literal);
    // Otherwise the argument must be a numeric expression of parameters and literals that makes no
    // call of its own.
    const CompiledExpression& value = *item.value;
    return computesAsNumbers(value) && value.numericCalls() == 0 &&
           operandsFromParameters(value, parameters, false);
}

// A condition or returned expression of a body without a frame.
bool numberFromParameters(const CompiledExpression* expression, int32_t parameters)
{
    // At most kCallsWithoutFrame calls: "fib(n - 1) + fib(n - 2)" makes 2 and passes, while five
    // calls fail.
    return expression && computesAsNumbers(*expression) &&
           expression->numericCalls() <= kCallsWithoutFrame && operandsFromParameters(*expression, parameters, true);
}

// A returned value: also a lone parameter or a lone number literal.
bool returnsFromParameters(const BaseBlock& block, int32_t parameters)
{
    // Only return statements qualify; any other kind fails.
    if (block.kind() != StatementKind::Return)
        return false;
    const CompiledExpression* expression = static_cast<const MyReturnBlock&>(block).compiled().get();
    if (!expression)
        return false;
    // "return n" with n in slot 0 and one parameter passes here without needing a numeric tree.
    if (const int32_t slot = expression->loneLocalSlot(); slot >= 0)
        return slot < parameters;
    // A lone literal must be numeric both in operand kind and in its constant's type.
    if (const Operand* lone = expression->loneOperand())
        return isNumberLiteral(lone->kind) && isNumberValue(lone->constant);
    return numberFromParameters(expression, parameters);
}

// A branch that holds one return of that kind and defines nothing.
bool branchReturnsFromParameters(const BodyBlock& branch, int32_t parameters)
{
    const BaseBlock* head = branch.body().head();
    // The branch must hold exactly one block and declare no variable slots.
    return branch.body().count() == 1 && branch.declaredSlots().empty() && returnsFromParameters(*head, parameters);
}

bool guardReturnsFromParameters(const MyIfBlock& guard, int32_t parameters)
{
    // The if's own condition and body are checked first, then each of its branches in source
    // order.
    if (!numberFromParameters(guard.compiled().get(), parameters) || !branchReturnsFromParameters(guard, parameters))
        return false;
    const BlockList* branches = guard.branches();
    // branches() is null for an if with no elseif or else.
    for (const BaseBlock* branch = branches ? branches->head() : nullptr; branch; branch = branch->next()) {
        if (branch->kind() == StatementKind::ElseIf) {
            const auto& elseif = static_cast<const MyElseifBlock&>(*branch);
            if (!numberFromParameters(elseif.compiled().get(), parameters))
                return false;
        } else if (branch->kind() != StatementKind::Else) {
            // Anything in the branch chain other than an elseif or an else rejects the guard.
            return false;
        }
        if (!branchReturnsFromParameters(static_cast<const BodyBlock&>(*branch), parameters))
            return false;
    }
    return true;
}

} // namespace

void CallableBlock::noteBodyDone()
{
    // Everything is reset first, so a second call never keeps an earlier answer, and the calls
    // answer returns to 0, meaning never found.
    numericReturn_ = nullptr;
    numericBody_ = false;
    keepCallsAnswer(0);
    // E.g. parameters (a, b) plus a var c give slotCount 3 against parameterCount 2, so both
    // results stay unset; five plain parameters also exceed kNumericReturnParameters.
    if (!plainParameters_ || slotCount_ != parameterCount_ || parameterCount_ > kNumericReturnParameters)
        return;
    // numericBody_ is set before the lone-return test, so a guarded body can be numeric without a
    // numericReturn_.
    numericBody_ = returnsOnlyNumbers();
    const BaseBlock* only = body().head();
    // numericReturn_ needs the body to be exactly one return block.
    if (!only || only->kind() != StatementKind::Return || only->next())
        return;
    const auto* lone = static_cast<const MyReturnBlock*>(only);
    const scriv::CompiledExpression* expression = lone->compiled().get();
    // "return a" is excluded because its slot is read directly, and any call also excludes the
    // return, leaving numericReturn_ null even when numericBody_ holds.
    if (!expression || !expression->numericTree() || expression->numericCalls() > 0 ||
        expression->loneLocalSlot() >= 0)
        return;
    numericReturn_ = lone;
}

bool CallableBlock::returnsOnlyNumbers() const
{
    // Guards, then one return.
    const BaseBlock* block = body().head();
    // Leading ifs must each be guards; the loop stops at the first block that is not an if.
    for (; block && block->kind() == StatementKind::If; block = block->next()) {
        if (!guardReturnsFromParameters(static_cast<const MyIfBlock&>(*block), parameterCount_))
            return false;
    }
    // After the guards exactly one final return must remain; an empty body or a trailing statement
    // fails.
    return block && !block->next() && returnsFromParameters(*block, parameterCount_);
}

MyFunctionBlock::MyFunctionBlock(int32_t line, TRunManager* runManager, BlockFile file, const char16_t* name,
                                 std::u16string_view parameters)
    : CallableBlock(StatementKind::Function, line, runManager, std::move(file), name, parameters)
{
}

MyTllExportBlock::MyTllExportBlock(int32_t line, TRunManager* runManager, BlockFile file, const char16_t* name,
                                   std::u16string_view parameters)
    : CallableBlock(StatementKind::TllExport, line, runManager, std::move(file), name, parameters)
{
}

ConditionBlock::ConditionBlock(StatementKind kind, int32_t line, TRunManager* runManager, BlockFile file,
                               BaseBlock* enclosing, std::u16string_view condition)
    : BodyBlock(kind, line, runManager, std::move(file), enclosing), condition_(condition)
{
}

MyIfBlock::MyIfBlock(int32_t line, TRunManager* runManager, BlockFile file, BaseBlock* enclosing,
                     std::u16string_view condition)
    : ConditionBlock(StatementKind::If, line, runManager, std::move(file), enclosing, condition)
{
}

BlockList& MyIfBlock::makeBranches()
{
    // The chain is created on the first elseif or else, so branches() stays null for a bare if.
    if (!branches_)
        branches_ = std::make_unique<BlockList>();
    return *branches_;
}

MyElseifBlock::MyElseifBlock(int32_t line, TRunManager* runManager, BlockFile file, BaseBlock* ifBlock,
                             std::u16string_view condition)
    : ConditionBlock(StatementKind::ElseIf, line, runManager, std::move(file), ifBlock, condition)
{
}

MyElseBlock::MyElseBlock(int32_t line, TRunManager* runManager, BlockFile file, BaseBlock* ifBlock)
    : BodyBlock(StatementKind::Else, line, runManager, std::move(file), ifBlock)
{
}

MySelectBlock::MySelectBlock(int32_t line, TRunManager* runManager, BlockFile file, BaseBlock* enclosing,
                             std::u16string_view expression)
    : BaseBlock(StatementKind::Select, line, runManager, std::move(file), enclosing), expression_(expression)
{
}

MyCaseBlock::MyCaseBlock(int32_t line, TRunManager* runManager, BlockFile file, BaseBlock* selectBlock,
                         std::u16string_view constant)
    : ConditionBlock(StatementKind::Case, line, runManager, std::move(file), selectBlock, constant)
{
}

MyDefaultBlock::MyDefaultBlock(int32_t line, TRunManager* runManager, BlockFile file, BaseBlock* selectBlock)
    : BodyBlock(StatementKind::Default, line, runManager, std::move(file), selectBlock)
{
}

MyWhileBlock::MyWhileBlock(int32_t line, TRunManager* runManager, BlockFile file, BaseBlock* enclosing,
                           std::u16string_view condition)
    : ConditionBlock(StatementKind::While, line, runManager, std::move(file), enclosing, condition)
{
}

MyBreakBlock::MyBreakBlock(int32_t line, TRunManager* runManager, BlockFile file, BaseBlock* enclosing)
    : BaseBlock(StatementKind::Break, line, runManager, std::move(file), enclosing)
{
}

MyContinueBlock::MyContinueBlock(int32_t line, TRunManager* runManager, BlockFile file, BaseBlock* enclosing)
    : BaseBlock(StatementKind::Continue, line, runManager, std::move(file), enclosing)
{
}

MyForBlock::MyForBlock(int32_t line, TRunManager* runManager, BlockFile file, BaseBlock* enclosing)
    : BodyBlock(StatementKind::For, line, runManager, std::move(file), enclosing)
{
}

MyForeachBlock::MyForeachBlock(int32_t line, TRunManager* runManager, BlockFile file, BaseBlock* enclosing)
    : BodyBlock(StatementKind::Foreach, line, runManager, std::move(file), enclosing)
{
}

// ---------------------------------------------------------------------------
// Appending and closing

namespace {

const char16_t* closedMessage(StatementKind kind)
{
    // Several kinds share a message; kinds not listed get an empty one.
    switch (kind) {
    case StatementKind::If:
    case StatementKind::Case:
    case StatementKind::Select:
    case StatementKind::Default:
        return u"if语句已经遇到结尾语句";
    case StatementKind::Else:
    case StatementKind::ElseIf:
        return u"else语句已经遇到结尾语句";
    case StatementKind::While:
        return u"while语句已经遇到结尾语句";
    case StatementKind::For:
    case StatementKind::Foreach:
        return u"for语句已经遇到结尾语句";
    default:
        return u"";
    }
}

// The chain a parent of this kind keeps its children in; null for kinds
// without a body.
BlockList* childChain(BaseBlock& parent)
{
    // Else and elseif blocks keep their statements in their own bodies, while a select keeps its
    // case and default blocks in cases().
    switch (parent.kind()) {
    case StatementKind::Function:
    case StatementKind::TllExport:
    case StatementKind::If:
    case StatementKind::Case:
    case StatementKind::Default:
    case StatementKind::Else:
    case StatementKind::ElseIf:
    case StatementKind::While:
    case StatementKind::For:
    case StatementKind::Foreach:
        return &static_cast<BodyBlock&>(parent).body();
    case StatementKind::Select:
        return &static_cast<MySelectBlock&>(parent).cases();
    default:
        return nullptr;
    }
}

[[noreturn]] void raiseClosed(const BaseBlock& parent)
{
    // Functions and exported functions put their own name into the message.
    if (parent.kind() == StatementKind::Function || parent.kind() == StatementKind::TllExport)
        raise(formatWideString(u"%s 函数定义已经结束,不能再添加执行块", static_cast<const CallableBlock&>(parent).name()));
    raise(closedMessage(parent.kind()));
}

} // namespace

void appendToBody(std::unique_ptr<BaseBlock> block, BaseBlock& parent)
{
    BlockList* chain = childChain(parent);
    // For kinds without a body the block is destroyed with its unique_ptr and nothing is raised.
    if (!chain)
        return; // blocks without a body take no children
    // The closed check comes first, so a closed parent's chain is left untouched.
    if (parent.closed())
        raiseClosed(parent);
    chain->append(std::move(block));
}

void appendBranch(std::unique_ptr<BaseBlock> branch, MyIfBlock& ifBlock)
{
    // Only the if's closed flag is checked, not that of any branch already appended.
    if (ifBlock.closed())
        raise(u"if语句已经遇到结尾语句");
    ifBlock.makeBranches().append(std::move(branch));
}

void closeBlock(BaseBlock& block)
{
    // The first close only sets the flag; the parser's end statement is expected once per block.
    if (!block.closed_) {
        block.closed_ = true;
        return;
    }
    // A second close raises a message chosen by kind: a callable names itself, and if, select,
    // case and default share one message.
    switch (block.kind()) {
    case StatementKind::Function:
    case StatementKind::TllExport:
        raise(formatWideString(u"%s 函数定义,遇见过多的函数结束语句", static_cast<const CallableBlock&>(block).name()));
    case StatementKind::If:
    case StatementKind::Select:
    case StatementKind::Case:
    case StatementKind::Default:
        raise(u"遇见过多的if结束语句");
    case StatementKind::Else:
    case StatementKind::ElseIf:
        raise(u"遇见过多的else结束语句");
    case StatementKind::For:
    case StatementKind::Foreach:
        raise(u"遇见过多的for结束语句");
    default:
        // While, and any kind not listed, raises with an empty message.
        raise(u""); // a while closed twice says nothing more
    }
}
