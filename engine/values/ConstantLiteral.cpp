// Constant array literals of the script language, as hosts and the
// validator read them: array[3](1, 2, "x") and array("k"=1, 2, #1F=true),
// with 数组 in place of array.

#include <scrivcore/StringHash.h>
#include <scrivcore/TString.h>
#include <scrivcore/TValue.h>

#include "values/NumberText.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace {

using std::u16string_view;

bool isBlank(char16_t unit)
{
    return unit == u' ' || unit == u'\t';
}

u16string_view skipBlanks(u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return text.substr(i);
}

u16string_view trimmed(u16string_view text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && TString::isWhitespace(text[first]))
        ++first;
    while (last > first && TString::isWhitespace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

bool startsWithArrayWord(u16string_view text)
{
    return text.starts_with(u"array") || text.starts_with(u"数组");
}

bool isEscapeLetter(char16_t unit)
{
    return unit == u'"' || unit == u'\'' || unit == u'\\' || unit == u'n' || unit == u'r' || unit == u't';
}

// Reads a double-quoted string starting at text[0] == '"'. Returns the
// decoded text and sets `end` just past the closing quote; nothing when an
// escape is not one of the six or the quote is never closed.
std::optional<std::u16string> readQuoted(u16string_view text, std::size_t& end)
{
    std::u16string decoded;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit == u'"') {
            end = i + 1;
            return decoded;
        }
        if (unit != u'\\') {
            decoded.push_back(unit);
            continue;
        }
        if (i + 1 >= text.size() || !isEscapeLetter(text[i + 1]))
            return std::nullopt;
        const char16_t pair[2] = {u'\\', text[i + 1]};
        decoded.push_back(TString::escapeCharacter(pair));
        ++i;
    }
    return std::nullopt;
}

// Splits a literal's inside into items at commas outside strings and
// nested parentheses, one item at a time, so that the caller can stop
// before malformed text it never needs.
class ItemSplitter {
public:
    explicit ItemSplitter(u16string_view body) : body_(body) {}

    bool done() const { return position_ > body_.size(); }

    // The next item; false when a string inside it is malformed.
    bool next(u16string_view& item)
    {
        int depth = 0;
        std::size_t i = position_;
        while (i < body_.size()) {
            const char16_t unit = body_[i];
            if (unit == u'"') {
                std::size_t end = 0;
                if (!readQuoted(body_.substr(i), end))
                    return false;
                i += end;
                continue;
            }
            if (unit == u'(')
                ++depth;
            else if (unit == u')')
                --depth;
            else if (unit == u',' && depth <= 0)
                break;
            ++i;
        }
        item = body_.substr(position_, i - position_);
        position_ = i + 1;
        return true;
    }

private:
    u16string_view body_;
    std::size_t position_ = 0;
};

bool parseConstant(TValue* value, u16string_view text)
{
    const std::u16string owned(text);
    return TValue::ArrayDefsetConstant(value, owned.c_str());
}

bool parseElement(TValue* slot, u16string_view text)
{
    text = skipBlanks(text);
    if (startsWithArrayWord(text)) {
        const std::u16string owned(text);
        return TValue::constArrayDef(owned.c_str(), slot);
    }
    return parseConstant(slot, text);
}

// The length of a key at the start of an item (the text before '='), or
// nothing when the item has no key: a quoted string followed by '=' after
// optional blanks, or '#' with hex digits, or digits and points, each
// followed at once by '='.
std::optional<std::size_t> keyLength(u16string_view item, std::size_t& valueStart)
{
    if (item.empty())
        return std::nullopt;
    std::size_t end = 0;
    if (item[0] == u'"') {
        if (!readQuoted(item, end))
            return std::nullopt;
        std::size_t at = end;
        while (at < item.size() && isBlank(item[at]))
            ++at;
        if (at >= item.size() || item[at] != u'=')
            return std::nullopt;
        valueStart = at + 1;
        return end;
    }
    if (item[0] == u'#') {
        end = 1;
        while (end < item.size() && TString::isHex(item[end]))
            ++end;
        if (end == 1)
            return std::nullopt;
    } else {
        while (end < item.size() && (TString::isDigit(item[end]) || item[end] == u'.'))
            ++end;
        if (end == 0)
            return std::nullopt;
    }
    if (end >= item.size() || item[end] != u'=')
        return std::nullopt;
    valueStart = end + 1;
    return end;
}

// Finds or makes the entry a key stands for; null when the key is neither
// an integer, a number nor a text (the item is then skipped).
TValue* entryForKey(StringHash& array, u16string_view keyText)
{
    TValue key;
    if (!parseConstant(&key, keyText))
        return nullptr;
    switch (key.type()) {
    case TVAR_INT:
        return array.hashedAndSetValue(key.getInt());
    case TVAR_DOUBLE: {
        const double whole = std::trunc(key.getDouble());
        const bool fits = whole >= -2147483648.0 && whole <= 2147483647.0;
        return array.hashedAndSetValue(fits ? static_cast<int32_t>(whole) : INT32_MIN);
    }
    case TVAR_STRING:
        return array.getHashedValue(key.getString());
    default:
        return nullptr;
    }
}

bool parseIndexForm(u16string_view rest, TValue* value)
{
    rest = trimmed(rest.substr(1)); // past '['
    std::size_t digits = 0;
    while (digits < rest.size() && TString::isDigit(rest[digits]))
        ++digits;
    if (digits == 0 || digits > 7)
        return false;
    int32_t size = 0;
    for (std::size_t i = 0; i < digits; ++i)
        size = size * 10 + (rest[i] - u'0');
    rest = trimmed(rest.substr(digits));
    if (rest.empty() || rest[0] != u']')
        return false;
    value->setArray(std::make_unique<StringHash>(T_ARRAY_INDEX, size));
    rest = trimmed(rest.substr(1));
    if (rest.empty())
        return true;
    if (rest.size() < 2 || rest.front() != u'(' || rest.back() != u')')
        return false;
    const u16string_view inside = trimmed(rest.substr(1, rest.size() - 2));
    if (inside.empty() || size == 0)
        return true;

    StringHash& array = *value->getArray();
    ItemSplitter items(inside);
    for (int32_t slot = 0; slot < size && !items.done(); ++slot) {
        u16string_view item;
        if (!items.next(item) || !parseElement(array.IndexArrayGetAt(static_cast<uint32_t>(slot)), item))
            return false;
    }
    return true;
}

bool parseKeyedForm(u16string_view rest, TValue* value)
{
    if (!rest.empty() && rest.front() == u'(')
        rest.remove_prefix(1);
    if (!rest.empty() && rest.back() == u')')
        rest.remove_suffix(1);
    rest = trimmed(rest);
    value->setArray(std::make_unique<StringHash>(StringHash::kDefaultCapacity));
    if (rest.empty())
        return true;

    StringHash& array = *value->getArray();
    ItemSplitter items(rest);
    while (!items.done()) {
        u16string_view item;
        if (!items.next(item))
            return false;
        item = skipBlanks(item);
        std::size_t valueStart = 0;
        TValue* entry = nullptr;
        if (const auto length = keyLength(item, valueStart)) {
            entry = entryForKey(array, item.substr(0, *length));
            if (!entry)
                continue; // a key such as 1.2.3 names nothing: no entry
            item = item.substr(valueStart);
        } else {
            entry = array.AndIndexValue();
        }
        if (!parseElement(entry, item))
            return false;
    }
    return true;
}

} // namespace

bool TValue::ArrayDefsetConstant(TValue* value, const char16_t* text)
{
    if (!text || !value)
        return false;
    u16string_view rest = skipBlanks(u16string_view(text));
    if (!rest.empty() && rest[0] == u'"') {
        std::size_t end = 0;
        auto decoded = readQuoted(rest, end);
        if (!decoded)
            return false;
        if (end == rest.size()) {
            value->setString(std::move(*decoded));
            return true;
        }
        rest = rest.substr(end); // text behind the string is read as below
    }
    if (rest == u"false" || rest == u"假") {
        *value = false;
        return true;
    }
    if (rest == u"true" || rest == u"真") {
        *value = true;
        return true;
    }
    if (rest == u"null" || rest == u"空") {
        value->Clear();
        return true;
    }
    const std::u16string number(rest);
    if (!number.empty() && number[0] == u'#') {
        *value = scriv::readLongPrefix(number.c_str() + 1, 16);
        return true;
    }
    int32_t integer = 0;
    if (scriv::readWholeLong(number.c_str(), 10, integer)) {
        *value = integer;
        return true;
    }
    double real = 0;
    if (scriv::readWholeDouble(number.c_str(), real)) {
        *value = real;
        return true;
    }
    return false;
}

bool TValue::constArrayDef(const char16_t* text, TValue* value)
{
    if (!value)
        return false;
    value->Clear();
    if (!text)
        return false;
    u16string_view literal(text);
    if (literal.starts_with(u"array"))
        literal.remove_prefix(5);
    else if (literal.starts_with(u"数组"))
        literal.remove_prefix(2);
    else
        return false;
    const u16string_view rest = trimmed(literal);
    if (!rest.empty() && rest[0] == u'[')
        return parseIndexForm(rest, value);
    return parseKeyedForm(rest, value);
}

void TValue::TCharToSourceTChar(const char16_t* text, std::u16string& out)
{
    out.clear();
    if (!text)
        return;
    for (const char16_t* p = text; *p; ++p) {
        if (*p == u'\\' || *p == u'\'' || *p == u'"')
            out.push_back(u'\\');
        out.push_back(*p);
    }
}
