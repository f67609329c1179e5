// Constant array literals of the script language, as hosts and the
// validator read them: array[3](1, 2, "x") and array("k"=1, 2, #1F=true),
// with 数组 in place of array.

#include <scrivcore/StringHash.h>
#include <scrivcore/TString.h>
#include <scrivcore/TValue.h>

#include "values/ItemSplitter.h"
#include "values/NumberText.h"
#include "values/TextViews.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace {

using scriv::isBlankOrTab;
using scriv::skipBlanks;
using scriv::trimmedView;

using std::u16string_view;
using scriv::ItemSplitter;
using scriv::readQuoted;

// Either spelling of the array keyword starts a nested array literal. The test is a prefix test,
// so any text that merely begins with the word also matches.
bool startsWithArrayWord(u16string_view text)
{
    return text.starts_with(u"array") || text.starts_with(u"数组");
}

// Copies the view into an owned string because ArrayDefsetConstant reads null-terminated text.
bool parseConstant(TValue* value, u16string_view text)
{
    const std::u16string owned(text);
    return TValue::ArrayDefsetConstant(value, owned.c_str());
}

// An element that starts with the array word is parsed as a nested array literal, anything else as
// a scalar constant; either way the result is written into slot.
bool parseElement(TValue* slot, u16string_view text)
{
    text = skipBlanks(text);
    if (startsWithArrayWord(text)) {
        const std::u16string owned(text);
        return TValue::constArrayDef(owned.c_str(), slot);
    }
    return parseConstant(slot, text);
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
        // A real key is truncated toward zero, so 2.9 becomes 2 and -2.9 becomes -2; a key outside
        // the int32 range maps to INT32_MIN.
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

// Reads array[n](items). The size n has one to seven digits, so it stays below 10,000,000 and
// cannot overflow int32.
bool parseIndexForm(u16string_view rest, TValue* value)
{
    rest = trimmedView(rest.substr(1)); // past '['
    std::size_t digits = 0;
    while (digits < rest.size() && TString::isDigit(rest[digits]))
        ++digits;
    if (digits == 0 || digits > 7)
        return false;
    int32_t size = 0;
    for (std::size_t i = 0; i < digits; ++i)
        size = size * 10 + (rest[i] - u'0');
    rest = trimmedView(rest.substr(digits));
    if (rest.empty() || rest[0] != u']')
        return false;
    // The array is attached to value here, so a later failure returns false with value still
    // holding a partly filled array.
    value->setArray(std::make_unique<StringHash>(T_ARRAY_INDEX, size));
    rest = trimmedView(rest.substr(1));
    if (rest.empty())
        return true;
    if (rest.size() < 2 || rest.front() != u'(' || rest.back() != u')')
        return false;
    const u16string_view inside = trimmedView(rest.substr(1, rest.size() - 2));
    // An empty list or a zero size leaves the slots unfilled and still succeeds.
    if (inside.empty() || size == 0)
        return true;

    StringHash& array = *value->getArray();
    ItemSplitter items(inside);
    // Items beyond the declared size are never read. For example, array[2](1,2,3) fills slots 0
    // and 1, ignores 3 and returns true.
    for (int32_t slot = 0; slot < size && !items.done(); ++slot) {
        u16string_view item;
        // A splitter error or an item that fails to parse fails the whole literal.
        if (items.next(item) != ItemSplitter::Status::Item || !parseElement(array.IndexArrayGetAt(static_cast<uint32_t>(slot)), item))
            return false;
    }
    return true;
}

// Reads array(items), where each item is key=value or a bare value. One opening and one closing
// parenthesis are stripped, each independently, when present.
bool parseKeyedForm(u16string_view rest, TValue* value)
{
    if (!rest.empty() && rest.front() == u'(')
        rest.remove_prefix(1);
    if (!rest.empty() && rest.back() == u')')
        rest.remove_suffix(1);
    rest = trimmedView(rest);
    value->setArray(std::make_unique<StringHash>(StringHash::kDefaultCapacity));
    if (rest.empty())
        return true;

    StringHash& array = *value->getArray();
    ItemSplitter items(rest);
    while (!items.done()) {
        u16string_view item;
        if (items.next(item) != ItemSplitter::Status::Item)
            return false;
        item = skipBlanks(item);
        std::size_t valueStart = 0;
        TValue* entry = nullptr;
        // findItemKey gives the key's length and sets valueStart to where the value text begins.
        if (const auto length = scriv::findItemKey(item, valueStart)) {
            entry = entryForKey(array, item.substr(0, *length));
            if (!entry)
                continue; // a key such as 1.2.3 names nothing: no entry
            item = item.substr(valueStart);
        } else {
            // A bare value is written into the entry that array.AndIndexValue() returns.
            entry = array.AndIndexValue();
        }
        if (!parseElement(entry, item))
            return false;
    }
    return true;
}

} // namespace

// Parses one scalar constant: a quoted string, the bool and null words in either spelling, #hex, a
// decimal int or a real. Any other text returns false with value left as it was.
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
    // An owned copy, so the number readers get null-terminated text.
    const std::u16string number(rest);
    // A # prefix is read as hexadecimal and always returns true, whatever follows it.
    if (!number.empty() && number[0] == u'#') {
        *value = scriv::readLongPrefix(number.c_str() + 1, 16);
        return true;
    }
    // An int is tried before a double, so text that reads fully as a decimal int stays an int.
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

// Parses a whole array literal. value is cleared first, so after a failure it holds either the
// cleared value or a partly built array.
bool TValue::constArrayDef(const char16_t* text, TValue* value)
{
    if (!value)
        return false;
    value->Clear();
    if (!text)
        return false;
    u16string_view literal(text);
    // The keyword must lead the text with no blanks before it. It is 5 units in the English
    // spelling and 2 units in the other. After it, '[' selects the indexed form and anything else
    // the keyed form.
    if (literal.starts_with(u"array"))
        literal.remove_prefix(5);
    else if (literal.starts_with(u"数组"))
        literal.remove_prefix(2);
    else
        return false;
    const u16string_view rest = trimmedView(literal);
    if (!rest.empty() && rest[0] == u'[')
        return parseIndexForm(rest, value);
    return parseKeyedForm(rest, value);
}

// Puts a backslash before each backslash, single quote and double quote, so a"b becomes a\"b; null
// text yields an empty string.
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
