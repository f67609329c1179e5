// Keywords, names, constants and constant array literals.

#include <scrivcore/MyValidator.h>
#include <scrivcore/TString.h>

#include "compiler/ValidatorText.h"
#include "values/ItemSplitter.h"
#include "values/NumberText.h"

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

using scriv::validator::isBlankOrTab;
using scriv::validator::raise;
using scriv::validator::skipBlanksAndTabs;
using scriv::validator::trimmed;

namespace {

// Both spellings of every keyword that testKeyword can answer (indexes 0
// to 17). false/假 and null/空 are left out on purpose: they are ordinary
// words wherever a keyword test decides.
constexpr std::array<std::u16string_view, TOKEN_FALSE> kEnglishKeywords = {
    u"function", u"tllexport", u"var",    u"if",   u"else",    u"elseif",
    u"return",   u"for",       u"foreach", u"while", u"break",  u"continue",
    u"select",   u"case",      u"default", u"end",   u"array",  u"true"};
constexpr std::array<std::u16string_view, TOKEN_FALSE> kChineseKeywords = {
    u"功能", u"导出功能", u"变量", u"如果", u"否则", u"否则如果", u"返回", u"遍历", u"数组遍历",
    u"循环", u"跳出",     u"继续", u"选择", u"条件", u"默认",     u"结束", u"数组", u"真"};

TOKENS_INDEX keywordIndex(std::u16string_view word)
{
    // Every name the compiler checks is looked up here.
    static const std::unordered_map<std::u16string_view, TOKENS_INDEX> kIndexes = [] {
        std::unordered_map<std::u16string_view, TOKENS_INDEX> indexes;
        for (const auto* table : {&kEnglishKeywords, &kChineseKeywords}) {
            for (std::size_t index = 0; index < table->size(); ++index)
                indexes.emplace((*table)[index], static_cast<TOKENS_INDEX>(index));
        }
        return indexes;
    }();
    const auto found = kIndexes.find(word);
    return found == kIndexes.end() ? TOKEN_NONE : found->second;
}

// The longest name, in code units, counted over the whole text.
constexpr std::size_t kMaxNameLength = 63;

bool startsName(char16_t unit)
{
    return TString::isAlpha(unit) || unit == u'_' || TString::isChinese(unit);
}

bool continuesName(char16_t unit)
{
    return startsName(unit) || TString::isDigit(unit);
}

enum class NameFault { None, TooLong, BadFirst, BadLater, Keyword };

// The checks run in a fixed order: length, first unit, later units,
// keyword. The first unit is looked for after leading blanks and TABs, but
// the keyword test compares the whole text, blanks included.
NameFault findNameFault(std::u16string_view name)
{
    if (name.size() > kMaxNameLength)
        return NameFault::TooLong;
    const std::u16string_view rest = skipBlanksAndTabs(name);
    if (rest.empty() || !startsName(rest.front()))
        return NameFault::BadFirst;
    for (std::size_t i = 1; i < rest.size(); ++i) {
        if (!continuesName(rest[i]))
            return NameFault::BadLater;
    }
    return keywordIndex(name) == TOKEN_NONE ? NameFault::None : NameFault::Keyword;
}

// ---------------------------------------------------------------------------
// Constant array literals

// Deeper nesting than this is refused rather than followed, so that a
// long text cannot exhaust the stack.
constexpr int kMaxLiteralNesting = 200;

bool isConstArrayDef(std::u16string_view text, int nesting);

bool isConstantOrLiteral(std::u16string_view item, int nesting)
{
    const std::u16string owned(item);
    return MyValidator::validateConstant(owned.c_str()) != TVAR_NOT_CONSTANT || isConstArrayDef(item, nesting + 1);
}

bool isLiteralKey(std::u16string_view key)
{
    const std::u16string owned(key);
    const TVARTYPE type = MyValidator::validateConstant(owned.c_str());
    return type == TVAR_STRING || type == TVAR_INT;
}

// One item of the keyed form: a constant, a nested literal, or key = value.
// Keys are found the way the literal builders find them (scriv::findItemKey),
// so that the check and the builders agree on what binds a key.
bool isKeyedItem(std::u16string_view item, int nesting)
{
    if (isConstantOrLiteral(item, nesting))
        return true;
    std::size_t valueStart = 0;
    const auto keyLength = scriv::findItemKey(item, valueStart);
    if (!keyLength)
        return false;
    return isLiteralKey(item.substr(0, *keyLength)) && isConstantOrLiteral(trimmed(item.substr(valueStart)), nesting);
}

// Splits the inside of a literal's parentheses and checks every item.
bool areItemsValid(std::u16string_view inside, bool keysAllowed, int nesting)
{
    scriv::ItemSplitter items(inside);
    while (!items.done()) {
        std::u16string_view item;
        if (items.next(item) != scriv::ItemSplitter::Status::Item)
            return false;
        item = trimmed(item);
        if (item.empty())
            return false;
        if (!(keysAllowed ? isKeyedItem(item, nesting) : isConstantOrLiteral(item, nesting)))
            return false;
    }
    return true;
}

bool isIndexForm(std::u16string_view rest, int nesting)
{
    rest = trimmed(rest.substr(1)); // past '['
    std::size_t digits = 0;
    while (digits < rest.size() && TString::isDigit(rest[digits]))
        ++digits;
    rest = trimmed(rest.substr(digits));
    if (rest.empty() || rest.front() != u']')
        return false;
    rest = trimmed(rest.substr(1));
    if (rest.empty())
        return true;
    if (!scriv::validator::isEnclosedInParens(rest))
        return false;
    const std::u16string_view inside = trimmed(rest.substr(1, rest.size() - 2));
    return inside.empty() || areItemsValid(inside, false, nesting);
}

bool isConstArrayDef(std::u16string_view text, int nesting)
{
    if (nesting > kMaxLiteralNesting)
        return false;
    text = skipBlanksAndTabs(text);
    std::u16string_view rest;
    if (text.starts_with(u"array"))
        rest = text.substr(5);
    else if (text.starts_with(u"数组"))
        rest = text.substr(2);
    else
        return false;
    rest = trimmed(rest);
    if (scriv::validator::isEnclosedInParens(rest)) {
        const std::u16string_view inside = trimmed(rest.substr(1, rest.size() - 2));
        return inside.empty() || areItemsValid(inside, true, nesting);
    }
    if (!rest.empty() && rest.front() == u'[')
        return isIndexForm(rest, nesting);
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Keywords and names

TOKENS_INDEX MyValidator::testKeyword(const char16_t* word)
{
    if (!word || !*word)
        return TOKEN_NONE;
    return keywordIndex(word);
}

bool MyValidator::validateName(std::u16string_view name)
{
    switch (findNameFault(name)) {
    case NameFault::None:
        return true;
    case NameFault::TooLong:
        raise(u"%s 名称定义太长,超过 %d 个字符", name, static_cast<int>(kMaxNameLength + 1));
    case NameFault::BadFirst:
        raise(u"%s 不正确的名称定义,名称定义要以字母,下划线或者中文开头", name);
    case NameFault::BadLater:
        raise(u"%s 名称定义中只能出现中文,字母,下划或者数字", name);
    case NameFault::Keyword:
        raise(u"%s 不能用关键字定义 函数名或者变量名", name);
    }
    return false;
}

bool MyValidator::validateNameNoException(const char16_t* name)
{
    return name && findNameFault(name) == NameFault::None;
}

// ---------------------------------------------------------------------------
// Constants

TVARTYPE MyValidator::validateConstant(const char16_t* rawText)
{
    if (!rawText)
        return TVAR_NOT_CONSTANT;
    const std::u16string_view text = trimmed(rawText);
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

bool MyValidator::validateConstArrayDef(std::u16string_view text)
{
    return isConstArrayDef(text, 0);
}
