/*
 * Turns a function's parameter-list text into ParameterSpec records for the compiler.
 * readParameterSpecs strips one outer "(" and ")", cuts the inside at the commas
 * TString::paramIndexOf finds, and hands each piece to readParameter. readParameter splits a piece
 * at its "=" into the name, the "&" by-reference flag and a default constant. Names and counts are
 * not checked here.
 */
#include "compiler/ParameterSpecs.h"
#include "values/TextViews.h"

#include <scrivcore/TString.h>

namespace {

using scriv::trimmedView;

ParameterSpec readParameter(std::u16string_view part)
{
    ParameterSpec parameter;
    const std::u16string owned(part);
    // A terminated copy is made for indexOf. A result below zero means the piece has no default.
    const int equals = TString::indexOf(owned.c_str(), u'=');
    std::u16string_view name = trimmedView(equals < 0 ? part : part.substr(0, static_cast<std::size_t>(equals)));
    if (!name.empty() && name.front() == u'&') {
        parameter.byReference = true;
        name = trimmedView(name.substr(1));
    }
    parameter.name = name;
    if (equals >= 0) {
        // Blanks around a default are no part of it: "a = 5 , b" defaults to 5.
        const std::u16string defaultText(trimmedView(part.substr(static_cast<std::size_t>(equals) + 1)));
        // hasDefault takes ArrayDefsetConstant's result, so a default text it cannot read leaves
        // hasDefault false.
        parameter.hasDefault = TValue::ArrayDefsetConstant(&parameter.defaultValue, defaultText.c_str());
    }
    return parameter;
}

} // namespace

std::vector<ParameterSpec> readParameterSpecs(std::u16string_view parameterList)
{
    std::u16string_view inside = trimmedView(parameterList);
    // Each parenthesis is dropped on its own, so text lacking one of them is still read.
    if (!inside.empty() && inside.front() == u'(')
        inside.remove_prefix(1);
    if (!inside.empty() && inside.back() == u')')
        inside.remove_suffix(1);
    inside = trimmedView(inside);

    std::vector<ParameterSpec> parameters;
    // In "a, , b" the middle piece gives a spec with an empty name. In "a," the rest is empty
    // after the comma, so a trailing comma adds nothing.
    while (!inside.empty()) {
        const std::u16string rest(inside);
        const int comma = TString::paramIndexOf(rest.c_str(), u',');
        const std::size_t end = comma < 0 ? inside.size() : static_cast<std::size_t>(comma);
        parameters.push_back(readParameter(inside.substr(0, end)));
        if (comma < 0)
            break;
        inside.remove_prefix(end + 1);
    }
    return parameters;
}
