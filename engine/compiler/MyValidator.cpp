#include <scrivcore/MyValidator.h>
#include <scrivcore/TString.h>

#include "values/ItemSplitter.h"
#include "values/NumberText.h"

#include <string>
#include <string_view>

namespace {

std::u16string_view trimmedView(std::u16string_view text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && TString::isWhitespace(text[first]))
        ++first;
    while (last > first && TString::isWhitespace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

} // namespace

TVARTYPE MyValidator::validateConstant(const char16_t* rawText)
{
    if (!rawText)
        return TVAR_NOT_CONSTANT;
    const std::u16string_view text = trimmedView(rawText);
    if (text.empty())
        return TVAR_NOT_CONSTANT;
    if (text.front() == u'"') {
        std::size_t end = 0;
        return scriv::readQuoted(text, end) && end == text.size() ? TVAR_STRING : TVAR_NOT_CONSTANT;
    }
    if (text == u"false" || text == u"true" || text == u"假" || text == u"真")
        return TVAR_BOOL;
    if (text == u"null" || text == u"空")
        return TVAR_NULL;
    if (text.front() == u'#') {
        if (text.size() == 1)
            return TVAR_NOT_CONSTANT;
        for (char16_t unit : text.substr(1)) {
            if (!TString::isHex(unit))
                return TVAR_NOT_CONSTANT;
        }
        return TVAR_INT;
    }
    if (!TString::isDigit(text.front()) && text.front() != u'.' && text.front() != u'-')
        return TVAR_NOT_CONSTANT;
    const std::u16string owned(text);
    int32_t integer = 0;
    if (scriv::readWholeLong(owned.c_str(), 10, integer))
        return TVAR_INT;
    double real = 0;
    if (scriv::readWholeDouble(owned.c_str(), real))
        return TVAR_DOUBLE;
    return TVAR_NOT_CONSTANT;
}
