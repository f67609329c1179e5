// Calls and their arguments: user, native and module functions, and the
// built-in calls strformat, runfun, threadbegin and array.

#include <scrivcore/CMyJsonParse.h>
#include <scrivcore/MyValidator.h>
#include <scrivcore/TRunManager.h>

#include "compiler/ScopeChecks.h"
#include "compiler/TRunManagerList.h"
#include "compiler/ValidatorText.h"
#include "program/Blocks.h"
#include "program/ExpressionCheck.h"
#include "values/ItemSplitter.h"

#include <string>
#include <string_view>
#include <vector>

using scriv::validator::findOutsideStrings;
using scriv::validator::isEnclosedInParens;
using scriv::validator::raise;
using scriv::validator::splitOutsideStrings;
using scriv::validator::trimmed;
using scriv::validator::withoutOneParenPair;

namespace {

// The most arguments any call may pass.
constexpr std::size_t kMaxArguments = 1024;

constexpr std::u16string_view kTooMany = u"过多的函数调用实参:%s,请参考函数参数声明的原型:%s";
constexpr std::u16string_view kTooFew = u"过少的函数调用实参:%s,请参考函数参数声明的原型:%s";
constexpr std::u16string_view kBadArgument = u"错误的函数调用实参:%s";
constexpr std::u16string_view kStrFormatFirst = u"错误的strformat函数调用实参列表,%s,第一个参数一定是字符串常量";

// The prototypes that the count messages of the built-in calls quote.
constexpr std::u16string_view kStrFormatPrototype = u"strformat(str,...)";
constexpr std::u16string_view kRunfunPrototype = u"runfun(fun,...)";
constexpr std::u16string_view kThreadbeginPrototype = u"threadbegin(fun,arg)";
constexpr std::u16string_view kComPrototype = u"com(...)";
constexpr std::u16string_view kDllcallPrototype = u"dllcall(dll,fun,type,...)";

// The messages for a malformed string inside a list: those of call
// arguments, or those of array literal items.
struct StringFaultMessages {
    std::u16string_view badEscape;
    std::u16string_view unterminated;
};

constexpr StringFaultMessages kArgumentStringFaults = {
    u"%s 错误的函数调用实参列表,不正确的转义字符 %s",
    u"%s 错误的函数调用实参列表,字符串没有正确的结尾 \" 符号"};
constexpr StringFaultMessages kArrayStringFaults = {
    u"%s 错误的全局数组定义,不正确的转义字符 %s",
    u"%s 错误的全局数组定义,字符串没有正确的结尾 \" 符号"};

// Reads the items of a list one at a time, at commas outside strings and
// outside nested parentheses, raising for a malformed string. The
// messages quote the list as the caller was given it.
class ListReader {
public:
    ListReader(std::u16string_view given, std::u16string_view body, const StringFaultMessages& messages)
        : given_(given), body_(body), splitter_(body), messages_(messages), empty_(body.empty())
    {
    }

    // A call's argument list: raises when the trimmed text is not enclosed
    // in parentheses. An empty inside holds no argument.
    static ListReader arguments(std::u16string_view given)
    {
        const std::u16string_view text = trimmed(given);
        if (!isEnclosedInParens(text))
            raise(u"错误的函数调用实参列表,%s,没有找到左右两边的括号", text);
        return ListReader(given, trimmed(text.substr(1, text.size() - 2)), kArgumentStringFaults);
    }

    std::u16string_view body() const { return body_; }

    // The next item, trimmed; false when the list is used up.
    bool next(std::u16string_view& item)
    {
        if (empty_ || splitter_.done())
            return false;
        std::size_t problemAt = 0;
        switch (splitter_.next(item, problemAt)) {
        case scriv::ItemSplitter::Status::Item:
            item = trimmed(item);
            return true;
        case scriv::ItemSplitter::Status::BadEscape:
            raise(messages_.badEscape, given_, body_.substr(problemAt));
        case scriv::ItemSplitter::Status::Unterminated:
            raise(messages_.unterminated, given_);
        }
        return false;
    }

    std::vector<std::u16string_view> all()
    {
        std::vector<std::u16string_view> items;
        std::u16string_view item;
        while (next(item))
            items.push_back(item);
        return items;
    }

private:
    std::u16string_view given_;
    std::u16string_view body_;
    scriv::ItemSplitter splitter_;
    StringFaultMessages messages_;
    bool empty_;
};

void requireExpression(BaseBlock* scope, std::u16string_view argument)
{
    if (!MyValidator::validateExp(scope, argument))
        raise(kBadArgument, argument);
}

// Checks every remaining argument as an expression and returns how many
// were read in all, counting from `counted`; raises as soon as the count
// passes `maxCount`.
std::size_t checkExpressionArguments(BaseBlock* scope, ListReader& reader, std::size_t counted, std::size_t maxCount,
                                     std::u16string_view given, std::u16string_view prototype)
{
    std::u16string_view argument;
    while (reader.next(argument)) {
        requireExpression(scope, argument);
        if (++counted > maxCount)
            raise(kTooMany, given, prototype);
    }
    return counted;
}

// A call with a count of plain expression arguments between two bounds.
bool checkCountedArguments(BaseBlock* scope, std::u16string_view given, std::size_t minCount, std::size_t maxCount,
                           std::u16string_view prototype)
{
    ListReader reader = ListReader::arguments(given);
    if (checkExpressionArguments(scope, reader, 0, maxCount, given, prototype) < minCount)
        raise(kTooFew, given, prototype);
    return true;
}

bool isOutlineFunction(const BaseBlock* scope, std::u16string_view name, std::u16string* parameters)
{
    const TRunManager* program = scope ? scope->runManager() : nullptr;
    return program && program->findFunInforByScanner(std::u16string(name).c_str(), parameters);
}

// The parameter-list text of a function the program has compiled already.
bool findCompiledFunction(const BaseBlock* scope, std::u16string_view name, std::u16string& parameters)
{
    const TRunManager* program = scope ? scope->runManager() : nullptr;
    const BaseBlock* function = program ? program->findFuncBlockByName(name) : nullptr;
    if (!function ||
        (function->kind() != StatementKind::Function && function->kind() != StatementKind::TllExport))
        return false;
    parameters = static_cast<const CallableBlock*>(function)->parameters();
    return true;
}

} // namespace

bool MyValidator::validateCallLegality(BaseBlock* scope, std::u16string_view callText)
{
    const std::u16string_view text = trimmed(callText);
    const std::size_t open = text.find(u'(');
    if (text.empty() || open == std::u16string_view::npos || text.back() != u')')
        return false;
    const std::u16string_view name = text.substr(0, open);
    const std::u16string_view arguments = text.substr(open);

    if (name == u"strformat" || name == u"字符串格式化")
        return validateStrFormatArgument(scope, arguments);
    if (name == u"runfun" || name == u"执行功能")
        return validateRunfunArgument(scope, arguments);
    if (name == u"threadbegin")
        return validatethreadbeginArgument(scope, arguments);

    // Native and module functions come first, then the built-in array,
    // then the functions of the program being compiled and of its outline.
    std::u16string parameters;
    if (!CMyJsonParse::validateFuncName(name, &parameters) && !findTllFunction(name, &parameters)) {
        if (name == u"array" || name == u"数组") {
            if (!validateArrayPramLegality(scope, arguments))
                raise(u"array定义,错误的参数列表:%s", arguments);
            return true;
        }
        if (!findCompiledFunction(scope, name, parameters) && !isOutlineFunction(scope, name, &parameters))
            raise(u"函数调用不存在:%s", name);
    }
    if (!validateCallArgumentLegality(scope, arguments, parameters))
        raise(u"(%s) 错误的函数调用实参列表,请查看函数声明的参数列表:(%s)", withoutOneParenPair(trimmed(arguments)),
              withoutOneParenPair(trimmed(parameters)));
    return true;
}

bool MyValidator::validateCallArgumentLegality(BaseBlock* scope, std::u16string_view arguments,
                                               std::u16string_view prototype)
{
    ListReader reader = ListReader::arguments(arguments);
    const std::u16string_view parameterList = trimmed(withoutOneParenPair(trimmed(prototype)));
    if (parameterList.empty())
        return reader.body().empty();

    const std::vector<std::u16string_view> parameters = splitOutsideStrings(parameterList, u',');
    std::size_t required = parameters.size();
    for (std::size_t index = 0; index < parameters.size(); ++index) {
        if (findOutsideStrings(parameters[index], u'=')) {
            required = index;
            break;
        }
    }
    if (checkExpressionArguments(scope, reader, 0, parameters.size(), arguments, prototype) < required)
        raise(kTooFew, arguments, prototype);
    return true;
}

bool MyValidator::validateStrFormatArgument(BaseBlock* scope, std::u16string_view arguments)
{
    // Every string of the list is read first, so that from here on each
    // one is known to be well formed.
    ListReader reader = ListReader::arguments(arguments);
    const std::u16string_view inside = reader.body();
    reader.all();
    if (inside.empty() || inside.front() != u'"')
        raise(kStrFormatFirst, arguments);
    std::size_t end = 0;
    scriv::readQuoted(inside, end);
    const std::u16string_view rest = trimmed(inside.substr(end));
    if (rest.empty() || rest.front() != u',')
        raise(u"错误的strformat函数调用实参列表,%s,第一个参数一定是字符串常量 %s", arguments, rest);

    // A format string followed by a lone comma passes the values it has.
    const std::u16string_view values = trimmed(rest.substr(1));
    ListReader valueReader(arguments, values, kArgumentStringFaults);
    checkExpressionArguments(scope, valueReader, 1, kMaxArguments, arguments, kStrFormatPrototype);
    return true;
}

bool MyValidator::validateRunfunArgument(BaseBlock* scope, std::u16string_view arguments)
{
    return checkCountedArguments(scope, arguments, 3, kMaxArguments, kRunfunPrototype);
}

bool MyValidator::validatethreadbeginArgument(BaseBlock* scope, std::u16string_view arguments)
{
    const std::vector<std::u16string_view> given = ListReader::arguments(arguments).all();
    if (given.size() < 2)
        raise(kTooFew, arguments, kThreadbeginPrototype);
    if (given.size() > 2)
        raise(kTooMany, arguments, kThreadbeginPrototype);

    const std::u16string_view function = given.front();
    const std::u16string functionText(function);
    if (validateConstant(functionText.c_str()) != TVAR_STRING ||
        !isOutlineFunction(scope, function.substr(1, function.size() - 2), nullptr))
        raise(u"错误的 threadbegin(线程开启) 函数调用实参:%s,第一个参数请指明开启的线程方法名称", function);
    requireExpression(scope, given.back());
    return true;
}

bool MyValidator::validateIndexArrayInitialValue(BaseBlock* scope, std::u16string_view elements)
{
    ListReader reader = ListReader::arguments(elements);
    std::u16string_view element;
    while (reader.next(element))
        requireExpression(scope, element);
    return true;
}

bool MyValidator::validateArrayPramLegality(BaseBlock* scope, std::u16string_view arguments)
{
    std::u16string_view inside = trimmed(arguments);
    if (!inside.empty() && inside.front() == u'(')
        inside.remove_prefix(1);
    if (!inside.empty() && inside.back() == u')')
        inside.remove_suffix(1);
    inside = trimmed(inside);
    if (inside.empty())
        return true;

    ListReader reader(arguments, inside, kArrayStringFaults);
    std::u16string_view item;
    while (reader.next(item)) {
        // Keys are found as the array builders find them, blanks before
        // the "=" included, so that what passes here builds the same array.
        std::size_t valueStart = 0;
        if (const auto keyLength = scriv::findItemKey(item, valueStart)) {
            const std::u16string key(item.substr(0, *keyLength));
            const TVARTYPE keyType = validateConstant(key.c_str());
            if (keyType != TVAR_STRING && keyType != TVAR_INT && keyType != TVAR_DOUBLE)
                return false;
            item = trimmed(item.substr(valueStart));
        }
        if (!validateExp(scope, item))
            return false;
    }
    return true;
}

bool MyValidator::validateComArgumentLegality(BaseBlock* scope, std::u16string_view arguments)
{
    return checkCountedArguments(scope, arguments, 0, kMaxArguments, kComPrototype);
}

bool MyValidator::validatedllcallArgument(BaseBlock* scope, std::u16string_view arguments)
{
    return checkCountedArguments(scope, arguments, 3, kMaxArguments, kDllcallPrototype);
}

bool MyValidator::validateExp(BaseBlock* scope, std::u16string_view text)
{
    ScopeChecks checks(scope);
    return scriv::checkExpression(checks, text);
}
