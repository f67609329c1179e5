/*
 * Walks one copied header line with a single position. readName and readParam take text and move
 * the position only when they succeed. nextToken consumes "(", ")" and ",", while peekToken only
 * looks. nextToken, peekToken and readParam skip blanks and TABs first; readName does not.
 */
#include "program/HeaderCursor.h"
#include "values/TextViews.h"

#include <scrivcore/FormatWide.h>
#include <scrivcore/MyException.h>
#include <scrivcore/MyValidator.h>
#include <scrivcore/TString.h>

namespace {

using scriv::isBlankOrTab;
using scriv::isNamePart;
using scriv::isNameStart;

} // namespace

std::size_t HeaderCursor::blanksFrom(std::size_t at) const
{
    while (at < line_.size() && isBlankOrTab(line_[at]))
        ++at;
    return at;
}

void HeaderCursor::skipBlanks()
{
    position_ = blanksFrom(position_);
}

bool HeaderCursor::readName(std::u16string& out)
{
    if (position_ >= line_.size() || !isNameStart(line_[position_]))
        return false;
    std::size_t end = position_;
    while (end < line_.size() && isNamePart(line_[end])) {
        // The check runs before each further name part, so 63 units pass and a 64th name part
        // returns false with the position unchanged.
        if (end - position_ >= kMaxName)
            return false;
        ++end;
    }
    out.assign(line_, position_, end - position_);
    position_ = end;
    return true;
}

bool HeaderCursor::readParam(std::u16string& out)
{
    std::size_t at = blanksFrom(position_);
    if (at < line_.size() && line_[at] == u'&')
        at = blanksFrom(at + 1);
    if (at >= line_.size() || !isNameStart(line_[at]))
        return false;
    while (at < line_.size() && isNamePart(line_[at]))
        ++at;
    at = blanksFrom(at);
    // The count starts at position_, so leading blanks, the "&" and the blanks after the name all
    // count toward the limit.
    if (at - position_ > kMaxName)
        return false;
    // Taken from position_, so the parameter text keeps its leading blanks as written.
    std::u16string copied = line_.substr(position_, at - position_);
    if (at < line_.size() && line_[at] == u'=') {
        at = blanksFrom(at + 1);
        // Copied again so that the "=" and the blanks after it belong to the text before the
        // default is appended.
        copied = line_.substr(position_, at - position_);
        const std::u16string rest = line_.substr(at);
        int end = TString::paramIndexOf(rest.c_str(), u',');
        // Only the last parameter's default ends at ")".
        if (end < 0)
            end = TString::paramIndexOf(rest.c_str(), u')');
        if (end < 0)
            throw MyException(formatWideString(u"错误的函数默认参数定义 %s 没有默认值", copied).c_str());
        const std::u16string defaultText = rest.substr(0, static_cast<std::size_t>(end));
        if (MyValidator::validateConstant(defaultText.c_str()) == TVAR_NOT_CONSTANT)
            throw MyException(formatWideString(u"错误的函数默认参数定义 %s", defaultText).c_str());
        copied += defaultText;
        // The position stops on the "," or ")" itself, leaving it for nextToken to consume.
        at += defaultText.size();
    }
    out = std::move(copied);
    position_ = at;
    return true;
}

HeaderCursor::Token HeaderCursor::classify() const
{
    if (position_ >= line_.size())
        return End;
    switch (line_[position_]) {
    case u'(':
        return OpenParen;
    case u')':
        return CloseParen;
    case u',':
        return Comma;
    default:
        return Other;
    }
}

HeaderCursor::Token HeaderCursor::nextToken()
{
    skipBlanks();
    const Token token = classify();
    // Other and End are not consumed, so a name or parameter can still be read from the same
    // position.
    if (token == OpenParen || token == CloseParen || token == Comma)
        ++position_;
    return token;
}

HeaderCursor::Token HeaderCursor::peekToken()
{
    skipBlanks();
    return classify();
}

bool HeaderCursor::restIsBlank() const
{
    return blanksFrom(position_) >= line_.size();
}
