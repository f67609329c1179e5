#pragma once

// The description text of one exported function as the ".tllinfo" file
// keeps it: "函数原型:|" prototype, "函数说明:|" the one-line description and
// CR LF, one "name:text" CR LF per parameter and for "返回值", then
// "调用例子:|" and the example. Composing and taking apart never fail: a
// text of another form shows nothing.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline constexpr std::u16string_view kReturnValueRow = u"返回值";
inline constexpr std::u16string_view kDescriptionPlaceholder = u"功能描述内容";

using DescriptionRow = std::pair<std::u16string, std::u16string>; // name, text

struct ParsedDescription {
    bool recognised = false; // the text has the markers
    std::u16string description;
    std::vector<DescriptionRow> pairs; // later pairs of a name replace earlier ones
    std::u16string example;
};

std::u16string ComposeFunctionDescription(std::u16string_view prototype, std::u16string_view description,
                                          const std::vector<DescriptionRow>& rows, std::u16string_view example);

ParsedDescription ParseFunctionDescription(std::u16string_view text);

// The parameter names of a prototype: "f(a, &b, c = g(1, 2), d)" gives
// a, b, c, d. Quoted text and default values never become names; "//" ends
// the list.
std::vector<std::u16string> ParameterNames(std::u16string_view prototype);

// The prototype up to its first "(", trimmed: the function's key.
std::u16string FunctionKey(std::u16string_view prototype);
