// The compile-time check of an expression: every literal, name and call is
// checked against the program being compiled, and the operator tree gets a
// value type instead of a value.

#include "runtime/ExpressionDepth.h"
#include "program/ExpressionCheck.h"
#include "runtime/MyExpEvaluator.h"
#include "values/TextViews.h"

#include <scrivcore/FormatWide.h>
#include <scrivcore/MyException.h>
#include <scrivcore/MyValidator.h>
#include <scrivcore/TString.h>

#include <vector>

namespace {

using scriv::trimmedCopy;

using scriv::CompiledExpression;
using scriv::ExpNode;
using scriv::ExpNodeKind;
using scriv::ExpNodeType;
using scriv::Operand;
using scriv::OperandKind;

// Value types of the check: TVARTYPE codes, 7 for "some value" (a call or
// an array literal), 8 for a variable, 12 for invalid.
constexpr int kSomeValue = 7;
constexpr int kVariable = 8;
constexpr int kInvalid = 12;

// Every check failure leaves through here, so callers of the checker get either a boolean or a
// MyException carrying the formatted message.
[[noreturn]] void raise(std::u16string message)
{
    throw MyException(message.c_str());
}

// Checks one compiled expression in two passes. First classify gives each operand a type, stored
// in types_ by operand index. Then typeOf walks the node tree from the root, reading operand types
// from types_ and folding operator nodes into kSomeValue or kInvalid.
class ExpressionTypeChecker {
public:
    ExpressionTypeChecker(ExpressionChecks& checks, const CompiledExpression& expression)
        : checks_(checks), expression_(expression)
    {
    }

    // Operands are classified before the failure is looked at, so an undefined name or a malformed
    // literal raises even in a text that also failed to parse. A reading failure raises its stored
    // message, and a syntax or unclosed failure yields false. Otherwise the result is true only
    // when a tree was built and its type is not kInvalid.
    bool run()
    {
        const auto& operands = expression_.operands();
        types_.reserve(operands.size());
        for (const Operand& operand : operands)
            types_.push_back(classify(operand));
        switch (expression_.failure()) {
        case CompiledExpression::Failure::Reading:
            raise(std::u16string(expression_.failureMessage()));
        case CompiledExpression::Failure::Syntax:
        case CompiledExpression::Failure::Unclosed:
            return false;
        case CompiledExpression::Failure::None:
            break;
        }
        return expression_.root() >= 0 && typeOf(expression_.root()) != kInvalid;
    }

private:
    std::u16string_view textFrom(const Operand& operand) const
    {
        return expression_.text().substr(expression_.startOf(operand));
    }

    // Maps one operand to a TVARTYPE code, kSomeValue or kVariable, raising on the first problem.
    // Literals are checked by MyValidator::validateConstant on their own text: a hex literal must
    // come back as an integer, a number as an integer or a double.
    int classify(const Operand& operand)
    {
        switch (operand.kind) {
        case OperandKind::String:
            return TVAR_STRING;
        case OperandKind::Hex:
            if (MyValidator::validateConstant(std::u16string(operand.text).c_str()) != TVAR_INT)
                raise(formatWideString(u"错误的16进制整形常量表达式 %s", operand.text));
            return TVAR_INT;
        case OperandKind::Number: {
            const TVARTYPE type = MyValidator::validateConstant(std::u16string(operand.text).c_str());
            if (type != TVAR_INT && type != TVAR_DOUBLE)
                raise(formatWideString(u"错误的数字常量表达式 %s", operand.text));
            return type;
        }
        case OperandKind::True:
        case OperandKind::False:
            return TVAR_BOOL;
        case OperandKind::Null:
            return TVAR_NULL;
        case OperandKind::Call:
            if (!checks_.validateCallLegality(operand.callText()))
                raise(formatWideString(u"错误的函数调用 %s", operand.callText()));
            return kSomeValue;
        case OperandKind::SequenceArray:
            checkSequenceArray(operand);
            return kSomeValue;
        case OperandKind::Element:
            if (operand.unclosedBracket)
                raise(formatWideString(u"错误的表达式 %s", textFrom(operand)));
            // Each index is checked as a full expression through scriv::checkExpression, so nested
            // indexes such as a[b[c[1]]] count against the depth and length limits.
            for (const std::u16string_view index : operand.parts().indexTexts) {
                if (!scriv::checkExpression(checks_, index))
                    raise(formatWideString(u"数组错误的下标值%s", index));
            }
            // An element access counts as a variable, so it may stand left of =.
            return checkVariable(operand.text);
        case OperandKind::Variable:
            return checkVariable(operand.text);
        }
        // Reached only for an operand kind not listed above.
        return kInvalid;
    }

    int checkVariable(std::u16string_view name)
    {
        // The name must be defined in the program. The kVariable result is what the assignment
        // check asks for.
        if (!checks_.validateVarNameExist(name))
            raise(formatWideString(u"没有定义的变量名 %s", name));
        return kVariable;
    }

    void checkSequenceArray(const Operand& operand)
    {
        // Parts that were not written are skipped: a blank size and an empty value list are
        // accepted. The size is trimmed before the emptiness test, but the message shows it as
        // written.
        if (operand.unclosedBracket)
            raise(formatWideString(u"错误的表达式 %s", textFrom(operand)));
        const std::u16string size = trimmedCopy(operand.parts().sizeText);
        if (!size.empty() && !scriv::checkExpression(checks_, size))
            raise(formatWideString(u"序列数组定义错误的长度值:%s", operand.parts().sizeText));
        if (!operand.parts().listText.empty() && !checks_.validateIndexArrayInitialValue(operand.parts().listText))
            raise(formatWideString(u"错误的序列数组初始化定义 %s", operand.parts().listText));
    }

    static int unlessInvalid(int type)
    {
        // Any valid type, kVariable included, becomes kSomeValue, so an operator result never
        // counts as a variable: in -x = 1 the left side is 7, not 8, and the assignment check
        // raises.
        return type == kInvalid ? kInvalid : kSomeValue;
    }

    int typeOf(int32_t index)
    {
        // A negative index, as for a missing operand, yields kInvalid. Example: a + 1 has left 8
        // and right TVAR_INT, so the result is 7.
        if (index < 0)
            return kInvalid;
        const ExpNode& node = expression_.nodes()[static_cast<std::size_t>(index)];
        switch (node.type) {
        case ExpNodeType::Operand:
            return types_[static_cast<std::size_t>(node.operandIndex)];
        case ExpNodeType::Not:
        case ExpNodeType::Negate:
        case ExpNodeType::BitNot:
            return unlessInvalid(typeOf(node.operand));
        case ExpNodeType::Assign: {
            // The right side is typed first, so its errors are raised before the left-side check.
            const int right = typeOf(node.operand);
            if (typeOf(node.left) != kVariable)
                raise(u"赋值语句中 =号左边必须是变量");
            return unlessInvalid(right);
        }
        default: {
            // A prefix + has no left operand and so is never valid.
            const int left = typeOf(node.left);
            const int right = typeOf(node.operand);
            return left != kInvalid && right != kInvalid ? kSomeValue : kInvalid;
        }
        }
    }

    ExpressionChecks& checks_;
    const CompiledExpression& expression_;
    std::vector<int> types_;
};

} // namespace

bool scriv::checkExpression(ExpressionChecks& checks, std::u16string_view text)
{
    // Each call holds one depth level while it checks. Index and size texts reenter this function,
    // so the guard bounds that recursion.
    const scriv::ExpressionDepth::Guard nesting;
    if (nesting.tooDeep())
        raise(scriv::ExpressionDepth::message());
    if (text.size() > kMaxExpressionLength)
        raise(formatWideString(u"表达式的长度超过 %d ", static_cast<int>(kMaxExpressionLength + 1)));
    // Compiled without parts: the checker reads the nested texts itself.
    const auto expression = CompiledExpression::compile(text, false);
    return ExpressionTypeChecker(checks, *expression).run();
}

bool scriv::checkExpression(ExpressionChecks& checks, const CompiledExpression& expression)
{
    // The same limits as the text form, applied to an expression the caller has already compiled.
    const scriv::ExpressionDepth::Guard nesting;
    if (nesting.tooDeep())
        raise(scriv::ExpressionDepth::message());
    if (expression.text().size() > kMaxExpressionLength)
        raise(formatWideString(u"表达式的长度超过 %d ", static_cast<int>(kMaxExpressionLength + 1)));
    return ExpressionTypeChecker(checks, expression).run();
}

bool MyExpEvaluator::check(ExpressionChecks& checks, std::u16string_view text)
{
    return scriv::checkExpression(checks, text);
}

bool MyExpEvaluator::check(ExpressionChecks& checks, const CompiledExpression& expression)
{
    return scriv::checkExpression(checks, expression);
}
