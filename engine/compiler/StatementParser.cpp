/*
 * Compiles one source text into the program's block tree. compileSourceFile prepares the scanner
 * and runs a StatementParser. The parser reads global statements (functions, tll exports, global
 * variables) and descends recursively into compound bodies. Each expression is compiled once, with
 * its names bound to slots of the current function, and checked in the scope of its enclosing
 * block. A compound block is appended to its enclosing body before its own body is read.
 * slotNames_ collects the current function's slots, parameters first, and is handed to the
 * function when its body ends. Any failure is rethrown with the path and current line.
 */
#include "compiler/StatementParser.h"

#include "compiler/FunctionHeader.h"
#include "compiler/MySourceScanner.h"
#include "compiler/ParameterSpecs.h"
#include "compiler/ScopeChecks.h"
#include "compiler/TRunManagerList.h"
#include "compiler/VariableItems.h"
#include "compiler/VisibleNames.h"
#include "program/Blocks.h"
#include "program/ExpressionCheck.h"
#include "values/TextViews.h"

#include <scrivcore/FormatWide.h>
#include <scrivcore/MyException.h>
#include <scrivcore/MyValidator.h>
#include <scrivcore/TRunManager.h>
#include <scrivcore/TString.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using scriv::isNamePart;
using scriv::isNameStart;
using scriv::trimmedCopy;

// Compound statements may nest this deep; deeper source is refused with an
// ordinary compile error instead of exhausting the build thread's stack.
constexpr int kMaxNesting = 256;

// Every compile error leaves as a MyException. compileSourceFile adds the path and line to it.
[[noreturn]] void raise(const std::u16string& message)
{
    throw MyException(message.c_str());
}

// Only the first and last characters are looked at. They need not be a matching pair.
bool isParenthesised(const std::u16string& text)
{
    return text.size() >= 2 && text.front() == u'(' && text.back() == u')';
}

std::u16string withoutOuterPair(const std::u16string& text)
{
    // Expects at least two characters, which callers ensure with isParenthesised or
    // TString::isOneParen first.
    return text.substr(1, text.size() - 2);
}

// How each kind of body ends and what it refuses.
enum class BodyKind { Function, TllExport, If, Else, ElseIf, Case, Default, While, For, Foreach };

// Loop bodies allow break and continue, and so do if and select bodies nested below a loop.
bool isLoop(BodyKind kind)
{
    return kind == BodyKind::While || kind == BodyKind::For || kind == BodyKind::Foreach;
}

// Branch bodies do not consume their own end. They look ahead and stop before it, so the owner
// reads it.
bool isBranch(BodyKind kind)
{
    return kind == BodyKind::Else || kind == BodyKind::ElseIf || kind == BodyKind::Case || kind == BodyKind::Default;
}

// A branch body ends, without consuming it, at the statement that starts
// the next branch or closes the owner.
bool endsBranch(BodyKind kind, StatementKind ahead)
{
    // An elseif body stops at else, elseif or end, and a case body stops at case, default or end.
    // Else and default bodies stop only at end. That end is then read by the owning if or select,
    // so one "end" closes the owner with all its branches.
    switch (kind) {
    case BodyKind::ElseIf:
        return ahead == StatementKind::Else || ahead == StatementKind::ElseIf || ahead == StatementKind::BlockEnd;
    case BodyKind::Case:
        return ahead == StatementKind::Case || ahead == StatementKind::Default || ahead == StatementKind::BlockEnd;
    default:
        return ahead == StatementKind::BlockEnd;
    }
}

// The message for a statement that a body of this kind does not accept.
const char16_t* notAllowedMessage(BodyKind kind)
{
    switch (kind) {
    case BodyKind::Function: return u"功能定义中,不能识别的语法定义";
    case BodyKind::TllExport: return u"导出功能定义中,不能识别的语法定义";
    case BodyKind::If: return u"if语句定义中,不能识别的语法定义";
    case BodyKind::Else: return u"else语句定义中,不能识别的语法定义";
    case BodyKind::ElseIf: return u"elseif语句定义中,不能识别的语法定义";
    case BodyKind::Case: return u"select语句定义中,不能识别的语法定义";
    case BodyKind::Default: return u"select-default语句定义中,不能识别的语法定义";
    case BodyKind::While: return u"while语句定义中,不能识别的语法定义";
    case BodyKind::For: return u"for语句定义中,不能识别的语法定义";
    case BodyKind::Foreach: return u"foreach语句定义中,不能识别的语法定义";
    }
    // Reached only for a value outside the enumeration.
    return u"";
}

// For Function and TllExport the block is read as a CallableBlock to name it; parseCallable passes
// such a block for those kinds. Branch kinds fall to the generic end-of-source message.
std::u16string unendedMessage(BodyKind kind, const BodyBlock& block)
{
    switch (kind) {
    case BodyKind::Function:
        return formatWideString(u"%s 功能定义没有正确的结尾语句 end", static_cast<const CallableBlock&>(block).name());
    case BodyKind::TllExport:
        return formatWideString(u"%s 导出功能定义没有正确的结尾语句 end",
                                static_cast<const CallableBlock&>(block).name());
    case BodyKind::If: return u"if语句定义没有正确的结尾语句 end";
    case BodyKind::While: return u"while语句定义没有正确的结尾语句 end";
    case BodyKind::For: return u"for语句定义没有正确的结尾语句 end";
    case BodyKind::Foreach: return u"foreach语句定义没有正确的结尾语句 end";
    default: return u"意外遇到源文件的结尾";
    }
}

class StatementParser {
public:
    // The path is stored once and shared by every block this parser creates.
    StatementParser(MySourceScanner& cursor, TRunManager& program, std::u16string_view path)
        : cursor_(cursor), program_(program), file_(std::make_shared<const std::u16string>(path))
    {
    }

    // Loops until the text ends. Any other statement at global level raises, quoting the rest of
    // its line.
    void parseGlobalLevel()
    {
        for (;;) {
            switch (cursor_.nextStatement()) {
            case StatementKind::Function:
                parseCallable(HeaderKind::Function);
                break;
            case StatementKind::TllExport:
                parseCallable(HeaderKind::TllExport);
                break;
            case StatementKind::VariableDefinition:
                parseGlobalVar();
                break;
            case StatementKind::TextEnd:
                return;
            default:
                raise(formatWideString(u"全局区域只能出现全局变量定义或者函数定义 无法解释的字符%s", readRest()));
            }
        }
    }

private:
    // Counts open compound statements while their bodies are read.
    class NestingGuard {
    public:
        // The count is undone before raising, because a constructor that throws runs no
        // destructor. With kMaxNesting 256, the 257th open body raises.
        explicit NestingGuard(int& depth) : depth_(depth)
        {
            if (++depth_ > kMaxNesting) {
                --depth_;
                raise(u"可能是因为语句嵌套过多造成,比如嵌套了多层if语句,请仔细检查源码");
            }
        }
        ~NestingGuard() { --depth_; }
        NestingGuard(const NestingGuard&) = delete;
        NestingGuard& operator=(const NestingGuard&) = delete;

    private:
        int& depth_;
    };

    // Consumes the rest of the current line from the scanner.
    std::u16string readRest()
    {
        std::u16string line;
        cursor_.readLine(line);
        return line;
    }

    int32_t line() const { return cursor_.getLine(); }

    // A new variable slot of the function being read.
    int32_t newSlot(const std::u16string& name)
    {
        // A slot is its index in slotNames_. With parameters a and b already listed, the first new
        // variable gets slot 2.
        slotNames_.push_back(name);
        return static_cast<int32_t>(slotNames_.size()) - 1;
    }

    // Compiles an expression with its variables bound to the slots that
    // are visible from the scope block.
    static scriv::CompiledExpressionPtr compileIn(const BaseBlock* scope, std::u16string_view text)
    {
        // The resolver maps each name to the local slot of whatever declaration is visible from
        // scope.
        const scriv::NameResolver resolver = [scope](std::u16string_view name) {
            return localSlotOf(findVisibleDeclaration(scope, name));
        };
        return scriv::CompiledExpression::compile(text, true, &resolver);
    }

    // ArrayDefsetConstant's result is ignored. Callers pass only text that has already been
    // accepted as a constant, or a kind that marks one.
    static TValue constantOf(const std::u16string& text)
    {
        TValue value;
        TValue::ArrayDefsetConstant(&value, text.c_str());
        return value;
    }

    // Reads an expression once into the form that is kept, and checks that
    // form where the scope stands; raises the message when it fails.
    scriv::CompiledExpressionPtr compileChecked(BaseBlock& scope, const std::u16string& text, const char16_t* message)
    {
        // The compiled form, not the raw text, is checked, with ScopeChecks bound to the
        // statement's own block.
        auto compiled = compileIn(&scope, text);
        ScopeChecks checks(&scope);
        if (!scriv::checkExpression(checks, *compiled))
            raise(message);
        return compiled;
    }

    // The same with a message that names the text (its %s): made only
    // when the check fails.
    scriv::CompiledExpressionPtr compileCheckedNaming(BaseBlock& scope, const std::u16string& text,
                                                      const char16_t* format)
    {
        auto compiled = compileIn(&scope, text);
        ScopeChecks checks(&scope);
        if (!scriv::checkExpression(checks, *compiled))
            raise(formatWideString(format, text));
        return compiled;
    }

    // --- functions ------------------------------------------------------------

    void parseCallable(HeaderKind kind)
    {
        // A header that is not ok raises the message that functionHeaderMessage gives for this
        // kind.
        const FunctionHeader header = readFunctionHeader(readRest());
        if (!header.ok())
            raise(functionHeaderMessage(kind, header));
        const std::u16string& name = header.name;
        MyValidator::validateName(name);
        // The name must be new among the program's functions, the tll functions and the globals,
        // checked in that order.
        if (program_.isFuncNameExist(name))
            raise(formatWideString(u"%s 功能名已经存在", name));
        if (findTllFunction(name, nullptr))
            raise(formatWideString(u"%s 功能名已经存在,已经在tll接口里面定义", name));
        if (program_.findVarInforByName(name))
            raise(formatWideString(u"%s 是全局变量中已经使用此名称", name));
        // The parameter list is validated before any block exists, so a bad list leaves the
        // program unchanged.
        MyValidator::validateFuncPramLegality(&program_, header.parameters);

        std::unique_ptr<CallableBlock> block;
        if (kind == HeaderKind::Function)
            block = std::make_unique<MyFunctionBlock>(line(), &program_, file_, name.c_str(), header.parameters);
        else
            block = std::make_unique<MyTllExportBlock>(line(), &program_, file_, name.c_str(), header.parameters);
        CallableBlock& function = *block;
        // The validated text is read again into specs. Seeding slotNames_ with them gives
        // parameter i slot i.
        std::vector<ParameterSpec> parameters = readParameterSpecs(header.parameters);
        slotNames_.clear();
        for (const ParameterSpec& parameter : parameters)
            slotNames_.push_back(parameter.name);
        function.setParameterSpecs(std::move(parameters));
        // Ownership moves into the program before the body is read. The function reference stays
        // valid because moving a unique_ptr does not move the object.
        if (kind == HeaderKind::Function)
            program_.AddBlockToList(std::move(block));
        else
            program_.AddTllExportBlockToList(std::move(block));

        // A function body never inherits a loop, so break and continue at its top level are
        // refused.
        parseBody(function, kind == HeaderKind::Function ? BodyKind::Function : BodyKind::TllExport, false);
        // After the move, slotNames_ is in a valid but unspecified state, so it is cleared before
        // the next function.
        function.setSlotNames(std::move(slotNames_));
        slotNames_.clear();
        function.noteBodyDone();
    }

    // --- bodies -----------------------------------------------------------------

    // Reads statements into the body until its end. A loop body allows break
    // and continue; an if or select passes on whether it stands in a loop.
    void parseBody(BodyBlock& block, BodyKind kind, bool inLoop)
    {
        // The guard spans the whole body, nested statements included, so depth counts open
        // compound statements.
        const NestingGuard nesting(nesting_);
        // For example, in while, then if, then break, the if body gets true from its loop and
        // passes it on. A function body always starts at false.
        const bool nestedInLoop = isLoop(kind) || (kind != BodyKind::Function && kind != BodyKind::TllExport && inLoop);
        for (;;) {
            if (isBranch(kind)) {
                // A branch body peeks at the next statement without consuming it, so the owner can
                // read the branch keyword or end.
                const StatementKind ahead = cursor_.nextBlockStatement();
                if (endsBranch(kind, ahead)) {
                    finishBody(block);
                    return;
                }
                // Looking ahead at the end of the text counted it already.
                if (ahead == StatementKind::TextEnd)
                    raise(unendedMessage(kind, block));
            }
            const StatementKind statement = cursor_.nextStatement();
            switch (statement) {
            case StatementKind::VariableDefinition:
                parseLocalVar(block);
                break;
            case StatementKind::Expression:
                parseExpStatement(block);
                break;
            case StatementKind::Return:
                parseReturn(block);
                break;
            case StatementKind::If:
                parseIf(block, nestedInLoop);
                break;
            case StatementKind::Select:
                parseSelect(block, nestedInLoop);
                break;
            case StatementKind::While:
                parseWhile(block);
                break;
            case StatementKind::For:
                parseFor(block);
                break;
            case StatementKind::Foreach:
                parseForeach(block);
                break;
            case StatementKind::Else:
            case StatementKind::ElseIf:
                // Else and elseif are accepted only directly inside an if body. There the block is
                // the MyIfBlock that parseIf passed, and inLoop equals nestedInLoop.
                if (kind != BodyKind::If)
                    refuse(kind);
                if (statement == StatementKind::Else)
                    parseElse(static_cast<MyIfBlock&>(block), inLoop);
                else
                    parseElseif(static_cast<MyIfBlock&>(block), inLoop);
                break;
            case StatementKind::Break:
            case StatementKind::Continue:
                parseLoopControl(block, kind, nestedInLoop, statement);
                break;
            // Branch bodies stop at end in the peek above, so only non-branch bodies consume the
            // end here.
            case StatementKind::BlockEnd:
                finishBody(block);
                return;
            case StatementKind::TextEnd:
                // raise never returns, so this case does not fall into the default.
                raise(unendedMessage(kind, block));
            default:
                refuse(kind);
            }
        }
    }

    [[noreturn]] void refuse(BodyKind kind)
    {
        // The rest of the line is consumed before raising.
        readRest();
        raise(notAllowedMessage(kind));
    }

    // Closes the block and notes the slots its own var statements define.
    void finishBody(BodyBlock& block)
    {
        // Only var statements directly in this body are collected, in source order. Nested bodies
        // record their own.
        closeBlock(block);
        std::vector<int32_t> slots;
        for (const BaseBlock* statement = block.body().head(); statement; statement = statement->next()) {
            if (statement->kind() == StatementKind::VariableDefinition)
                slots.push_back(static_cast<const MyVarBlock*>(statement)->slot());
        }
        block.setDeclaredSlots(std::move(slots));
    }

    void parseLoopControl(BodyBlock& block, BodyKind kind, bool inLoop, StatementKind statement)
    {
        const bool isBreak = statement == StatementKind::Break;
        // At the top of a function body, break and continue get the generic refusal instead of the
        // not-in-a-loop message.
        if (kind == BodyKind::Function || kind == BodyKind::TllExport)
            refuse(kind);
        if (!inLoop) {
            readRest();
            raise(isBreak ? u"break语句外层一定嵌套在循环语句中" : u"continue语句外层一定嵌套在循环语句中");
        }
        // Nothing may follow break or continue on its line.
        const std::u16string rest = trimmedCopy(readRest());
        if (!rest.empty())
            raise(formatWideString(isBreak ? u"break语句后面出现了多余的字符 %s" : u"continue语句后面出现了多余的字符 %s", rest));
        if (isBreak)
            appendToBody(std::make_unique<MyBreakBlock>(line(), &program_, file_, &block), block);
        else
            appendToBody(std::make_unique<MyContinueBlock>(line(), &program_, file_, &block), block);
    }

    // --- simple statements ------------------------------------------------------

    void parseExpStatement(BodyBlock& enclosing)
    {
        const std::u16string text = trimmedCopy(readRest());
        // The statement is compiled and checked before its block is created, so a failing
        // statement adds nothing.
        auto compiled = compileChecked(enclosing, text, u"错误的表达式语句");
        auto block = std::make_unique<MyExpBlock>(line(), &program_, file_, &enclosing);
        block->setCompiled(std::move(compiled));
        appendToBody(std::move(block), enclosing);
    }

    void parseReturn(BodyBlock& enclosing)
    {
        // An empty return is allowed; the text is stored even when empty and nothing is compiled.
        const std::u16string text = trimmedCopy(readRest());
        scriv::CompiledExpressionPtr compiled;
        if (!text.empty())
            compiled = compileCheckedNaming(enclosing, text, u"%s 错误的返回语句表达式");
        auto block = std::make_unique<MyReturnBlock>(line(), &program_, file_, &enclosing);
        block->setText(text);
        if (compiled)
            block->setCompiled(std::move(compiled));
        appendToBody(std::move(block), enclosing);
    }

    // --- if and select --------------------------------------------------------------

    void parseIf(BodyBlock& enclosing, bool inLoop)
    {
        const std::u16string text = trimmedCopy(readRest());
        // The condition must start with "(" and end with ")"; what lies between is compiled.
        if (!isParenthesised(text))
            raise(u"if 语句的条件表达式要用()括起来");
        const std::u16string condition = withoutOuterPair(text);
        auto compiled = compileChecked(enclosing, condition, u"错误的if条件表达式");
        auto block = std::make_unique<MyIfBlock>(line(), &program_, file_, &enclosing, condition);
        block->setCompiled(std::move(compiled));
        MyIfBlock& ifBlock = *block;
        appendToBody(std::move(block), enclosing);
        parseBody(ifBlock, BodyKind::If, inLoop);
    }

    void parseElseif(MyIfBlock& ifBlock, bool inLoop)
    {
        const std::u16string condition = trimmedCopy(readRest());
        // The elseif condition needs no parentheses. It is checked in the scope of the if block.
        auto compiled = compileChecked(ifBlock, condition, u"错误的elseif语句的条件表达式");
        auto block = std::make_unique<MyElseifBlock>(line(), &program_, file_, &ifBlock, condition);
        block->setCompiled(std::move(compiled));
        MyElseifBlock& branch = *block;
        appendBranch(std::move(block), ifBlock);
        parseBody(branch, BodyKind::ElseIf, inLoop);
    }

    void parseElse(MyIfBlock& ifBlock, bool inLoop)
    {
        // Nothing may follow else on its line.
        const std::u16string rest = trimmedCopy(readRest());
        if (!rest.empty())
            raise(formatWideString(u"else语句后面出现了多余的字符 %s", rest));
        auto block = std::make_unique<MyElseBlock>(line(), &program_, file_, &ifBlock);
        MyElseBlock& branch = *block;
        appendBranch(std::move(block), ifBlock);
        parseBody(branch, BodyKind::Else, inLoop);
    }

    void parseSelect(BodyBlock& enclosing, bool inLoop)
    {
        // The select holds its own guard, so a select with a case body counts two levels.
        const NestingGuard nesting(nesting_);
        const std::u16string text = trimmedCopy(readRest());
        if (!isParenthesised(text))
            raise(u"select 语句的条件表达式要用()括起来");
        const std::u16string expression = withoutOuterPair(text);
        auto compiled = compileChecked(enclosing, expression, u"错误的select条件表达式");
        auto block = std::make_unique<MySelectBlock>(line(), &program_, file_, &enclosing, expression);
        block->setCompiled(std::move(compiled));
        MySelectBlock& select = *block;
        appendToBody(std::move(block), enclosing);
        // Only case, default and end may stand directly in a select. end closes it with closeBlock
        // alone, recording no declared slots.
        for (;;) {
            switch (cursor_.nextStatement()) {
            case StatementKind::Case:
                parseCase(select, inLoop);
                break;
            case StatementKind::Default:
                parseDefault(select, inLoop);
                break;
            case StatementKind::BlockEnd:
                closeBlock(select);
                return;
            case StatementKind::TextEnd:
                raise(u"select语句定义没有正确的结尾语句 end");
            default:
                readRest();
                raise(u"selec语句定义中,不能识别的语法定义");
            }
        }
    }

    void parseCase(MySelectBlock& select, bool inLoop)
    {
        const std::u16string constant = trimmedCopy(readRest());
        // A case takes a constant only. It is converted once here and stored on the block.
        if (MyValidator::validateConstant(constant.c_str()) == TVAR_NOT_CONSTANT)
            raise(u"case语句后面要跟常量表达式");
        auto block = std::make_unique<MyCaseBlock>(line(), &program_, file_, &select, constant);
        block->setConstant(constantOf(constant));
        MyCaseBlock& branch = *block;
        appendToBody(std::move(block), select);
        parseBody(branch, BodyKind::Case, inLoop);
    }

    void parseDefault(MySelectBlock& select, bool inLoop)
    {
        if (!trimmedCopy(readRest()).empty())
            raise(u"default语句后面有多余的字符");
        auto block = std::make_unique<MyDefaultBlock>(line(), &program_, file_, &select);
        MyDefaultBlock& branch = *block;
        appendToBody(std::move(block), select);
        parseBody(branch, BodyKind::Default, inLoop);
    }

    // --- loops ----------------------------------------------------------------------

    void parseWhile(BodyBlock& enclosing)
    {
        const std::u16string text = trimmedCopy(readRest());
        // While checks parentheses with TString::isOneParen, not isParenthesised.
        if (!TString::isOneParen(text.c_str()))
            raise(u"while语句的表达式要用()括起来");
        const std::u16string condition = trimmedCopy(withoutOuterPair(text));
        auto compiled = compileCheckedNaming(enclosing, condition, u"while语句的条件表达式错误 %s");
        auto block = std::make_unique<MyWhileBlock>(line(), &program_, file_, &enclosing, condition);
        block->setCompiled(std::move(compiled));
        MyWhileBlock& loop = *block;
        appendToBody(std::move(block), enclosing);
        // The body is a loop, so it passes true.
        parseBody(loop, BodyKind::While, true);
    }

    // The loop variable of a "var name = value" initialisation, with its
    // initial value (empty when none).
    struct LoopVariable {
        std::u16string name;
        std::u16string initialValue;
        scriv::CompiledExpressionPtr compiled; // the initial value read and checked
    };

    LoopVariable readLoopVariable(BodyBlock& enclosing, const std::u16string& afterKeyword)
    {
        std::size_t at = 0;
        // Leading whitespace after the keyword is skipped before the name.
        while (at < afterKeyword.size() && TString::isWhitespace(afterKeyword[at]))
            ++at;
        const std::u16string text = afterKeyword.substr(at);
        if (text.empty() || !isNameStart(text[0]))
            raise(formatWideString(u"%s 变量定义,不正确的变量名", text));
        std::size_t end = 0;
        // The name is the longest run of name characters. "i=0" gives the name "i" and the rest
        // "=0".
        while (end < text.size() && isNamePart(text[end]))
            ++end;
        LoopVariable variable{text.substr(0, end), {}, {}};
        // The loop variable must not already be visible from the enclosing body.
        if (MyValidator::validateVarNameExist(&enclosing, variable.name))
            raise(formatWideString(u"%s 变量名定义已经存在", variable.name));
        const std::u16string rest = trimmedCopy(text.substr(end));
        // Anything but "=" after the name is an error, as on a var line:
        // dropping it would leave the variable without the value written.
        if (!rest.empty() && rest[0] != u'=')
            raise(formatWideString(u"变量定义遇见不可识别的字符 %s", rest));
        // The initial value is compiled in the enclosing scope before the loop variable gets a
        // slot.
        if (!rest.empty() && rest[0] == u'=') {
            variable.initialValue = trimmedCopy(rest.substr(1));
            variable.compiled =
                compileCheckedNaming(enclosing, variable.initialValue, u"for语句的初始化条件中,变量的初始值错误 %s");
        }
        return variable;
    }

    void parseFor(BodyBlock& enclosing)
    {
        const std::u16string text = trimmedCopy(readRest());
        if (!TString::isOneParen(text.c_str()))
            raise(u"for语句的表达式要用()括起来");
        const std::u16string inside = withoutOuterPair(text);
        // The first ";" that paramIndexOf finds ends the initialisation.
        const int firstSemicolon = TString::paramIndexOf(inside.c_str(), u';');
        if (firstSemicolon < 0)
            raise(u"没有找到for语句的初始化表达式");
        const std::u16string init = trimmedCopy(std::u16string_view(inside).substr(0, static_cast<std::size_t>(firstSemicolon)));

        LoopVariable variable;
        // substr skips the 4 code units of "var " or the 3 of the other keyword with its space.
        const bool definesVariable = init.starts_with(u"var ") || init.starts_with(u"变量 ");
        if (definesVariable)
            variable = readLoopVariable(enclosing, init.substr(init.starts_with(u"var ") ? 4 : 3));
        else
            variable.compiled = compileCheckedNaming(enclosing, init, u"for语句的初始化条件错误 %s");

        auto block = std::make_unique<MyForBlock>(line(), &program_, file_, &enclosing);
        MyForBlock& loop = *block;
        const std::u16string& initialisation = definesVariable ? variable.initialValue : init;
        // An empty initialisation, as in "for (var i; ...)", is stored as text; otherwise the
        // compiled form is moved in.
        if (initialisation.empty())
            loop.setInitialisation(initialisation);
        else
            loop.compiledInitialisation = std::move(variable.compiled);
        if (definesVariable) {
            loop.setLoopVariable(variable.name);
            // The loop's slot is allocated after its initial value was compiled.
            loop.setLoopSlot(newSlot(variable.name));
        }
        // The loop is appended before its condition and step are compiled; those two are checked
        // with the loop block itself as scope.
        appendToBody(std::move(block), enclosing);

        const std::u16string rest = inside.substr(static_cast<std::size_t>(firstSemicolon) + 1);
        const int secondSemicolon = TString::paramIndexOf(rest.c_str(), u';');
        if (secondSemicolon < 0)
            raise(u"没有找到for语句的判断表达式");
        const std::u16string condition = trimmedCopy(std::u16string_view(rest).substr(0, static_cast<std::size_t>(secondSemicolon)));
        loop.compiledCondition = compileCheckedNaming(loop, condition, u"for语句的判断表达式错误 %s");
        // The step is everything after the second ";", untrimmed.
        const std::u16string step = rest.substr(static_cast<std::size_t>(secondSemicolon) + 1);
        loop.compiledStep = compileCheckedNaming(loop, step, u"for语句的步进表达式错误 %s");
        parseBody(loop, BodyKind::For, true);
    }

    void parseForeach(BodyBlock& enclosing)
    {
        const std::u16string text = trimmedCopy(readRest());
        if (!TString::isOneParen(text.c_str()))
            raise(u"foreach语句的表达式要用()括起来");
        const std::u16string inside = withoutOuterPair(text);
        // "(k = v : arr)" gives key k, value v and array arr. Without "=", the whole left side is
        // the value name.
        const int colon = TString::paramIndexOf(inside.c_str(), u':');
        if (colon < 0)
            raise(u"没有找到foreach变量表达式的");
        const std::u16string variables = trimmedCopy(std::u16string_view(inside).substr(0, static_cast<std::size_t>(colon)));
        const int equals = TString::paramIndexOf(variables.c_str(), u'=');
        std::u16string key;
        std::u16string value = variables;
        if (equals >= 0) {
            key = trimmedCopy(std::u16string_view(variables).substr(0, static_cast<std::size_t>(equals)));
            value = trimmedCopy(std::u16string_view(variables).substr(static_cast<std::size_t>(equals) + 1));
            // The key must be new, and key and value must differ.
            if (MyValidator::validateVarNameExist(&enclosing, key))
                raise(formatWideString(u"foreach表达式的key变量 %s 已经定义", key));
            if (value == key)
                raise(formatWideString(u"foreach表达式的key变量和value变量名同名 %s", key));
        }
        // The value name must be new as well.
        if (MyValidator::validateVarNameExist(&enclosing, value))
            raise(formatWideString(u"foreach表达式的value变量 %s 已经定义", value));
        const std::u16string arrayText = inside.substr(static_cast<std::size_t>(colon) + 1);
        auto compiledArray =
            compileCheckedNaming(enclosing, arrayText, u"foreach语句的数组表达式错误 %s");

        auto block = std::make_unique<MyForeachBlock>(line(), &program_, file_, &enclosing);
        MyForeachBlock& loop = *block;
        loop.setHasKey(equals >= 0);
        loop.setValueVariable(value);
        loop.setKeyVariable(key);
        loop.compiledArray = std::move(compiledArray);
        // The value slot is allocated before the key slot.
        loop.valueSlot = newSlot(value);
        if (loop.hasKey())
            loop.keySlot = newSlot(key);
        appendToBody(std::move(block), enclosing);
        parseBody(loop, BodyKind::Foreach, true);
    }

    // --- variable definitions ----------------------------------------------------------

    void parseGlobalVar()
    {
        // Items are added one by one before the list's own error is raised. Items ahead of a
        // malformed one are already in the program when it raises.
        const VariableItems items = readVariableItems(trimmedCopy(readRest()), VariableScope::Global);
        for (const VariableItem& item : items.items)
            addGlobal(item);
        if (!items.ok())
            raise(items.message);
    }

    void addGlobal(const VariableItem& item)
    {
        MyValidator::validateName(item.name);
        // A global's name must be new among the globals.
        if (program_.findVarInforByName(item.name))
            raise(formatWideString(u"%s 是全局变量中已经使用此名称", item.name));
        int32_t kind = MyVarBlock::kNoInitialValue;
        // A global's initial value must be a constant, whose type becomes the kind, or a constant
        // array literal, which gets kConstantArray.
        if (item.hasInitialValue) {
            const TVARTYPE type = MyValidator::validateConstant(item.initialValue.c_str());
            if (type != TVAR_NOT_CONSTANT)
                kind = type;
            else if (MyValidator::validateConstArrayDef(item.initialValue))
                kind = MyVarBlock::kConstantArray;
            else
                raise(formatWideString(u"%s 错误的全局变量初值,全局变量赋初值必须是常量", item.initialValue));
        }
        auto block =
            std::make_unique<MyVarBlock>(line(), &program_, file_, nullptr, item.name, item.initialValue, kind);
        // With no scope, a compiled initial value is compiled without a resolver.
        prepareInitialValue(*block, nullptr);
        program_.AddBlockToList(std::move(block));
    }

    void parseLocalVar(BodyBlock& enclosing)
    {
        const VariableItems items = readVariableItems(trimmedCopy(readRest()), VariableScope::Local);
        // last is true for an item not followed by a comma; it only picks which message text is
        // used.
        for (const VariableItem& item : items.items)
            addLocal(enclosing, item, !item.followedByComma);
        if (!items.ok())
            raise(items.message);
    }

    void addLocal(BodyBlock& enclosing, const VariableItem& item, bool last)
    {
        MyValidator::validateName(item.name);
        // A local name must not already be visible from the enclosing body.
        if (MyValidator::validateVarNameExist(&enclosing, item.name))
            raise(formatWideString(last ? u"%s 是变量中已经使用此名称" : u"%s 变量中已经使用此名称", item.name));
        int32_t kind = MyVarBlock::kNoInitialValue;
        scriv::CompiledExpressionPtr compiled;
        if (item.hasInitialValue) {
            const TVARTYPE type = MyValidator::validateConstant(item.initialValue.c_str());
            if (type != TVAR_NOT_CONSTANT) {
                kind = type;
            } else {
                // A non-constant initial value is compiled and checked in the enclosing scope, and
                // its kind is kExpression.
                compiled = compileCheckedNaming(enclosing, item.initialValue, u"%s 错误的变量初值表达式");
                kind = MyVarBlock::kExpression;
            }
        }
        auto block =
            std::make_unique<MyVarBlock>(line(), &program_, file_, &enclosing, item.name, item.initialValue, kind);
        if (compiled)
            block->setCompiled(std::move(compiled));
        else
            prepareInitialValue(*block, &enclosing);
        // The slot is allocated after the initial value is compiled.
        block->setSlot(newSlot(item.name));
        appendToBody(std::move(block), enclosing);
    }

    // Reads a definition's initial value once: a constant, or an expression
    // (a constant array literal of a global is evaluated like one).
    void prepareInitialValue(MyVarBlock& block, const BaseBlock* scope)
    {
        // kNoInitialValue and any other kind fall to the default and prepare nothing.
        switch (block.initialKind()) {
        case TVAR_STRING:
        case TVAR_BOOL:
        case TVAR_INT:
        case TVAR_DOUBLE:
            block.setConstant(constantOf(std::u16string(block.initialValue())));
            break;
        case MyVarBlock::kExpression:
        case MyVarBlock::kConstantArray:
            // A global (null scope) is compiled without a resolver; otherwise names resolve from
            // scope.
            block.setCompiled(scope ? compileIn(scope, block.initialValue())
                                    : scriv::CompiledExpression::compile(block.initialValue()));
            break;
        default:
            break;
        }
    }

    MySourceScanner& cursor_;
    TRunManager& program_;
    BlockFile file_;
    // Slot names of the function being read: its parameters first.
    std::vector<std::u16string> slotNames_;
    // The nesting depth shared by every NestingGuard of this parser.
    int nesting_ = 0;
};

} // namespace

void compileSourceFile(std::u16string_view text, std::u16string_view path, MySourceScanner& cursor)
{
    // The program is taken from the scanner before init runs.
    TRunManager* program = cursor.getRunManager();
    cursor.init(text, path);
    try {
        // A missing program raises inside the try, so its error also gets the path and line.
        if (!program)
            throw MyException(u"未知错误");
        StatementParser(cursor, *program, path).parseGlobalLevel();
    } catch (const MyException& error) {
        // Every MyException is rethrown with the path and the scanner's current line. Any other
        // exception becomes the generic message with the same position.
        throw MyException(error.getMessage(), std::u16string(path).c_str(), cursor.getLine());
    } catch (...) {
        throw MyException(u"未知错误", std::u16string(path).c_str(), cursor.getLine());
    }
}
