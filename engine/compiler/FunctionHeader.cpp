/*
 * Parses a header's name and parenthesised parameter list with a header cursor and reports the
 * first fault it meets in the returned header instead of throwing. On a fault the parameter text
 * is cleared and the name is kept. For a bad name, the name is rebuilt from the raw line so the
 * message can show it. A second function turns each fault into the compiler's message for a
 * function or an exported function.
 */
#include "compiler/FunctionHeader.h"

#include "program/HeaderCursor.h"
#include "values/TextViews.h"

#include <scrivcore/FormatWide.h>
#include <scrivcore/TString.h>

namespace {

using scriv::isNamePart;
using scriv::isNameStart;

// A name of this many units is too long.
constexpr int kNameLimit = 64;

// The name characters at the start of the text (after blanks), as far as a
// name reader gets before it gives up: none when the first one cannot
// start a name, at most kNameLimit otherwise.
std::u16string nameCharactersRead(std::u16string_view line)
{
    // Only spaces and TABs count as blanks here.
    const std::size_t start = line.find_first_not_of(u" \t");
    if (start == std::u16string_view::npos || !isNameStart(line[start]))
        return {};
    std::size_t end = start;
    // A name of 70 name units yields its first 64.
    while (end < line.size() && end - start < static_cast<std::size_t>(kNameLimit) && isNamePart(line[end]))
        ++end;
    return std::u16string(line.substr(start, end - start));
}

// Keeps the name for the message but drops any partly built parameter text, so parameters is set
// only for a header read whole.
FunctionHeader fail(FunctionHeader header, HeaderFault fault)
{
    header.fault = fault;
    header.parameters.clear();
    return header;
}

// From just behind "(" to just behind ")". Each parameter is read where
// the previous token ended, so the blanks around it stay in the text.
HeaderFault readParameterList(HeaderCursor& cursor, std::u16string& parameters)
{
    parameters = u"(";
    // A copy looks ahead for an empty list; otherwise the real cursor stays just behind "(", so
    // the first parameter keeps its leading blanks.
    HeaderCursor probe = cursor;
    if (probe.nextToken() == HeaderCursor::CloseParen) {
        cursor = probe;
        parameters += u')';
        return HeaderFault::None;
    }
    while (true) {
        // A line that ends after "(" or "," is LineEnded rather than BadParameter.
        if (cursor.restIsBlank())
            return HeaderFault::LineEnded;
        std::u16string parameter;
        if (!cursor.readParam(parameter))
            return HeaderFault::BadParameter;
        // For "(a, &b = 5)" the parts read are "a" and " &b = 5", so the text comes out as
        // written.
        parameters += parameter;
        switch (cursor.nextToken()) {
        case HeaderCursor::CloseParen:
            parameters += u')';
            return HeaderFault::None;
        case HeaderCursor::Comma:
            parameters += u',';
            break;
        default:
            return HeaderFault::MissingComma;
        }
    }
}

} // namespace

FunctionHeader readFunctionHeader(std::u16string_view line)
{
    FunctionHeader header;
    HeaderCursor cursor{std::u16string(line)};
    cursor.peekToken(); // steps over blanks and TABs
    if (!cursor.readName(header.name)) {
        // Whatever the cursor put into the name is replaced by the raw characters for the message.
        header.name = nameCharactersRead(line);
        return fail(std::move(header), HeaderFault::BadName);
    }
    if (cursor.nextToken() != HeaderCursor::OpenParen)
        return fail(std::move(header), HeaderFault::NoOpenParen);
    const HeaderFault listFault = readParameterList(cursor, header.parameters);
    if (listFault != HeaderFault::None)
        return fail(std::move(header), listFault);
    if (!cursor.restIsBlank()) {
        cursor.peekToken();
        header.extraText.assign(cursor.rest());
        return fail(std::move(header), HeaderFault::ExtraText);
    }
    return header;
}

std::u16string functionHeaderMessage(HeaderKind kind, const FunctionHeader& header)
{
    const bool function = kind == HeaderKind::Function;
    switch (header.fault) {
    case HeaderFault::None:
        return {};
    case HeaderFault::BadName:
        return formatWideString(function ? u"%s 函数定义使用了错误的名称,长度为0或者大于 %d"
                                         : u"%s 导出功能定义使用了错误的名称,长度为0或者大于 %d",
                                header.name, kNameLimit);
    case HeaderFault::NoOpenParen:
        return formatWideString(function ? u"%s 函数定义没有发现函数定义列表的左括号 '('"
                                         : u"%s 导出功能定义没有发现功能定义列表的左括号 '('",
                                header.name);
    case HeaderFault::LineEnded:
        return formatWideString(function ? u"%s 函数定义的时候 遇到了源代码结尾符"
                                         : u"%s 导出功能定义的时候 遇到了源代码结尾符",
                                header.name);
    case HeaderFault::BadParameter:
        return formatWideString(function ? u"%s 函数定义错误的参数列表" : u"%s 导出功能定义错误的参数列表",
                                header.name);
    case HeaderFault::MissingComma:
        return formatWideString(function ? u"%s 函数定义参数列表错误,参数之间应该用逗号隔开"
                                         : u"%s 导出功能定义参数列表错误,参数之间应该用逗号隔开",
                                header.name);
    case HeaderFault::ExtraText:
        return formatWideString(function ? u"%s 函数头定义出现多余的字符 %s" : u"%s 导出功能头定义出现多余的字符 %s",
                                header.name, header.extraText);
    }
    // Reached only for a fault value outside the listed ones.
    return {};
}
