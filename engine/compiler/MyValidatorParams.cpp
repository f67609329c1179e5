// Parameter lists of function definitions, and which variable names a
// statement can see.

#include <scrivcore/MyValidator.h>
#include <scrivcore/TRunManager.h>

#include "compiler/ValidatorText.h"
#include "compiler/VisibleNames.h"
#include "program/Blocks.h"

#include <string>
#include <string_view>
#include <vector>

using scriv::validator::findOutsideStrings;
using scriv::validator::isEnclosedInParens;
using scriv::validator::raise;
using scriv::validator::splitOutsideStrings;
using scriv::validator::trimmed;

namespace {

constexpr std::size_t kMaxParameterListLength = 1023;
constexpr std::size_t kMaxParameters = 32;

constexpr std::u16string_view kNoParens = u"错误的函数调用实参列表,%s,没有找到左右两边的括号";
constexpr std::u16string_view kParameterIsGlobal = u"%s 函数定义中的参数名称已经存在,应该是全局变量中已经使用此名称";

// The inside of a parenthesised list, trimmed; raises when the trimmed
// list is not enclosed in parentheses.
std::u16string_view parenthesisedInside(std::u16string_view list)
{
    const std::u16string_view text = trimmed(list);
    if (!isEnclosedInParens(text))
        raise(kNoParens, text);
    return trimmed(text.substr(1, text.size() - 2));
}

// The name a parameter definition declares: the text before its default,
// without the "&" that marks a parameter passed by reference.
std::u16string_view declaredName(std::u16string_view definition)
{
    if (const auto equals = findOutsideStrings(definition, u'='))
        definition = definition.substr(0, *equals);
    definition = trimmed(definition);
    if (!definition.empty() && definition.front() == u'&')
        definition.remove_prefix(1);
    return trimmed(definition);
}

bool isOutlineGlobal(const BaseBlock& block, std::u16string_view name)
{
    const TRunManager* program = block.runManager();
    return program && program->findGlobalVarByScanner(std::u16string(name).c_str());
}

} // namespace

// Raises the no-parentheses message when the trimmed list is not in parentheses. An empty "()"
// contains no name.
bool MyValidator::validatePramListContainsName(std::u16string_view list, std::u16string_view name)
{
    const std::u16string_view inside = parenthesisedInside(list);
    if (inside.empty())
        return false;
    // Names are compared as declaredName gives them, so a part "&b = 2" matches the name "b".
    for (std::u16string_view part : splitOutsideStrings(inside, u',')) {
        if (declaredName(trimmed(part)) == name)
            return true;
    }
    return false;
}

bool MyValidator::validateVarNameExist(BaseBlock* scope, std::u16string_view name)
{
    // validateName runs first, so a malformed name raises instead of returning false.
    validateName(name);
    const VisibleDeclaration declaration = findVisibleDeclaration(scope, name);
    // A declaration found outside the function counts only when the block's program knows the name
    // as a global.
    if (declaration.kind == VisibleDeclaration::Kind::OutsideFunction)
        return isOutlineGlobal(*declaration.block, name);
    // Any other declaration counts only when it is local.
    return declaration.isLocal();
}

bool MyValidator::validateFuncPramLegality(TRunManager* runManager, std::u16string_view list)
{
    // The limit applies to the untrimmed text, parentheses and blanks included.
    if (list.size() > kMaxParameterListLength)
        raise(u"过长的功能定义参数列表,不能超过%d个字符", static_cast<int>(kMaxParameterListLength));
    const std::u16string_view inside = parenthesisedInside(list);
    // "()" is a legal, empty parameter list.
    if (inside.empty())
        return true;

    const std::vector<std::u16string_view> parts = splitOutsideStrings(inside, u',');
    std::vector<std::u16string_view> taken;
    // Once a parameter has a default, every later parameter must have one too. "(a, b = 1, c)"
    // raises at c.
    bool hadDefault = false;
    for (std::size_t index = 0; index < parts.size(); ++index) {
        const bool isLast = index + 1 == parts.size();
        const std::u16string_view part = trimmed(parts[index]);
        // For the last part, taken already holds every earlier name, so a count of kMaxParameters
        // means this part is one too many. Other parts are counted after their own checks, at the
        // end of the loop.
        if (isLast && taken.size() == kMaxParameters)
            raise(u"功能定义过多的参数,最多只能定义32个参数");

        const std::u16string_view name = declaredName(part);
        // With a default, the name is also checked against the program's variable information. The
        // text after the first outside "=" must be a constant: "c = 5" passes and "c = x" raises.
        if (const auto equals = findOutsideStrings(part, u'=')) {
            validateName(name);
            if (runManager && runManager->findVarInforByName(name))
                raise(kParameterIsGlobal, name);
            const std::u16string defaultText(trimmed(part.substr(*equals + 1)));
            if (validateConstant(defaultText.c_str()) == TVAR_NOT_CONSTANT)
                raise(u"%s 函数定义,参数的默认值只能是常量", defaultText);
            hadDefault = true;
        } else if (hadDefault) {
            // The message quotes what follows this definition in the list.
            const std::u16string_view behind =
                isLast ? part : trimmed(inside.substr(static_cast<std::size_t>(parts[index + 1].data() - inside.data())));
            raise(u"%s 函数定义,参数的默认值错误,当一个参数有默认值了以后,后面的参数都要有默认值", behind);
        }

        // Every parameter, with or without a default, must be a well-formed name that is not a
        // global of the program.
        validateName(name);
        if (runManager && runManager->findGlobalVarByScanner(std::u16string(name).c_str()))
            raise(kParameterIsGlobal, name);
        // Duplicate names are found by a linear scan of the names accepted so far. The message
        // quotes the whole list.
        for (std::u16string_view earlier : taken) {
            if (earlier == name)
                raise(u"%s 函数定义中的参数列表中使用了相同的名称定义", list);
        }
        if (!isLast && taken.size() == kMaxParameters)
            raise(u"功能定义过多的参数,最多只能定义32个参数");
        // A name is recorded only after all its checks have passed.
        taken.push_back(name);
    }
    return true;
}
