/*
 * Converts between one function's description text and its parts. ComposeFunctionDescription
 * writes the prototype mark and prototype, the description mark and description, one "name:value"
 * line per row, then the example mark, "|" and the example. ParseFunctionDescription reads that
 * layout back. ParameterNames turns a prototype's parameter list into row names, and FunctionKey
 * gives the text before "(" that keys a function.
 */
#include "projects/tllinfo/TllDescriptionText.h"

#include "projects/tree/FunctionDescriptionText.h"

#include <algorithm>

namespace {

constexpr std::u16string_view kPrototypeMark = u"函数原型:|";
constexpr std::u16string_view kDescriptionMark = u"函数说明:|";
constexpr std::u16string_view kExampleMark = u"调用例子:";
constexpr std::u16string_view kLineBreak = u"\r\n";

// Adds the trimmed name unless it is blank, and always clears it for the next parameter.
void EndName(std::u16string& name, std::vector<std::u16string>& names)
{
    std::u16string trimmed = TrimWhiteSpace(name);
    if (!trimmed.empty())
        names.push_back(std::move(trimmed));
    name.clear();
}

// The index just past the quoted text that starts at open.
std::size_t SkipQuoted(std::u16string_view list, std::size_t open)
{
    // A quote preceded by a backslash does not close; without a closing quote the scan ends at the
    // end of the list.
    for (std::size_t i = open + 1; i < list.size(); ++i)
        if (list[i] == u'"' && list[i - 1] != u'\\')
            return i + 1;
    return list.size();
}

// The index of the next comma outside brackets and quotes (or the end).
std::size_t SkipDefaultValue(std::u16string_view list, std::size_t from)
{
    // depth counts open round and square brackets; a closing one at depth zero is ignored, and
    // quoted text is skipped whole.
    int depth = 0;
    for (std::size_t i = from; i < list.size();) {
        const char16_t c = list[i];
        if (c == u'"') {
            i = SkipQuoted(list, i);
            continue;
        }
        if (c == u'(' || c == u'[')
            ++depth;
        else if ((c == u')' || c == u']') && depth > 0)
            --depth;
        else if (c == u',' && depth == 0)
            return i;
        ++i;
    }
    return list.size();
}

} // namespace

std::u16string FunctionKey(std::u16string_view prototype)
{
    // Trimmed text before the first "(": " Add(a, b)" gives "Add"; without "(" the whole prototype
    // is trimmed.
    return TrimWhiteSpace(prototype.substr(0, prototype.find(u'(')));
}

std::u16string ComposeFunctionDescription(std::u16string_view prototype, std::u16string_view description,
                                          const std::vector<DescriptionRow>& rows, std::u16string_view example)
{
    // Worked: prototype "f(a)", description "d", row ("a", "x") and example "e" give
    // "函数原型:|f(a)函数说明:|d\r\na:x\r\n调用例子:|e".
    std::u16string text(kPrototypeMark);
    text += prototype;
    text += kDescriptionMark;
    text += description;
    text += kLineBreak;
    for (const auto& [name, value] : rows)
        text += name + u":" + value + std::u16string(kLineBreak);
    text += kExampleMark;
    text += u'|';
    text += example;
    return text;
}

ParsedDescription ParseFunctionDescription(std::u16string_view input)
{
    ParsedDescription parsed;
    // The input is trimmed first, so whitespace at either end, such as after the example, is
    // dropped.
    const std::u16string text = TrimWhiteSpace(input);
    const auto descriptionAt = text.find(kDescriptionMark);
    // Recognised only when the description mark is present and the prototype mark occurs before
    // it; otherwise every part stays empty.
    if (descriptionAt == std::u16string::npos ||
        std::u16string_view(text).substr(0, descriptionAt).find(kPrototypeMark) == std::u16string_view::npos)
        return parsed;
    parsed.recognised = true;
    const std::u16string_view rest = std::u16string_view(text).substr(descriptionAt + kDescriptionMark.size());
    const auto exampleAt = rest.find(kExampleMark);
    const std::u16string_view part = rest.substr(0, exampleAt);
    if (exampleAt != std::u16string_view::npos) {
        // The start skips the mark and the one character after it, the "|" that Compose writes.
        const auto start = exampleAt + kExampleMark.size() + 1;
        parsed.example = start < rest.size() ? std::u16string(rest.substr(start)) : std::u16string();
    }
    auto lineEnd = part.find(kLineBreak);
    // The description is the text up to the first line break; for the worked text above that is
    // "d", and "a:x" becomes the one pair.
    parsed.description = std::u16string(part.substr(0, lineEnd));
    while (lineEnd != std::u16string_view::npos) {
        const auto start = lineEnd + kLineBreak.size();
        lineEnd = part.find(kLineBreak, start);
        if (lineEnd == std::u16string_view::npos)
            break; // a last piece without a line break is not a pair
        const std::u16string_view line = part.substr(start, lineEnd - start);
        // Split at the first colon, so a value may hold colons; a line without a colon is skipped.
        const auto colon = line.find(u':');
        if (colon == std::u16string_view::npos)
            continue;
        std::u16string name(line.substr(0, colon));
        std::u16string value(line.substr(colon + 1));
        // A repeated name overwrites the value but keeps its first position.
        auto same = std::find_if(parsed.pairs.begin(), parsed.pairs.end(), [&](const DescriptionRow& row) { return row.first == name; });
        if (same != parsed.pairs.end())
            same->second = std::move(value);
        else
            parsed.pairs.emplace_back(std::move(name), std::move(value));
    }
    return parsed;
}

std::vector<std::u16string> ParameterNames(std::u16string_view prototype)
{
    std::vector<std::u16string> names;
    const auto open = prototype.find(u'(');
    const auto close = prototype.rfind(u')');
    // At least one character must lie between the first "(" and the last ")".
    if (open == std::u16string_view::npos || close == std::u16string_view::npos || close < open + 2)
        return names;
    const std::u16string_view list = prototype.substr(open + 1, close - open - 1);
    std::u16string name;
    // Worked: "f(&a, b = 1, c)" gives a, b and c. The "&" and leading spaces are skipped, and a
    // space or "=" after a name ends it and skips its default value up to the next top-level
    // comma.
    for (std::size_t i = 0; i < list.size();) {
        const char16_t c = list[i];
        if (c == u'"') {
            i = SkipQuoted(list, i);
        } else if (c == u'/' && i + 1 < list.size() && list[i + 1] == u'/') {
            break;
        } else if (c == u',') {
            EndName(name, names);
            ++i;
        } else if (name.empty() && (c == u' ' || c == u'\t' || c == u'&')) {
            ++i;
        } else if (!name.empty() && (c == u' ' || c == u'=')) {
            EndName(name, names);
            i = SkipDefaultValue(list, i);
        } else {
            name += c;
            ++i;
        }
    }
    // The last parameter has no comma after it.
    EndName(name, names);
    return names;
}
