/*
 * Looks up a function of the entry file by name through IScriptViews and moves to it, or else
 * inserts the catalogue's default interface text at the caret. A false result can still follow an
 * activated view when the catalogue has no default text for the name.
 */
#include "shell/core/EntryFunctionJump.h"

#include "shell/core/OutputRows.h"

namespace {

char16_t lower(char16_t unit)
{
    // Only ASCII letters are folded; all other units compare exactly.
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

} // namespace

std::u16string_view FunctionNameOf(std::u16string_view prototype)
{
    const std::size_t bracket = prototype.find(u'(');
    return bracket == std::u16string_view::npos ? prototype : prototype.substr(0, bracket);
}

bool EqualsIgnoringCase(std::u16string_view first, std::u16string_view second)
{
    if (first.size() != second.size())
        return false;
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (lower(first[i]) != lower(second[i]))
            return false;
    }
    return true;
}

bool GoToEntryFileFunction(const EntryFunctionContext& context, IScriptViews& views, std::u16string_view name)
{
    if (context.entryFilePath.empty() || !context.activateScriptView)
        return false;
    // The first match in the order FunctionsOf returns wins; later functions of the same name are
    // never reached.
    for (const ScriptFunctionSymbol& function : views.FunctionsOf(context.entryFilePath)) {
        if (!EqualsIgnoringCase(FunctionNameOf(function.prototype), name))
            continue;
        const int32_t line = ReadDecimal(function.line);
        if (!context.activateScriptView(context.entryFilePath))
            return false;
        views.GoToLineAndSelect(line, name);
        return true;
    }
    // The view is activated before the default text is fetched, so an empty text still leaves the
    // entry file shown.
    if (!context.activateScriptView(context.entryFilePath))
        return false;
    std::u16string text = views.DefaultInterfaceText(name);
    if (text.empty())
        return false;
    // With English keywords the catalogue text is converted from Chinese to English, and the other
    // way otherwise; if the conversion gives nothing, the text is inserted unconverted.
    const KeywordDirection direction = context.englishKeywords ? KeywordDirection::ChineseToEnglish
                                                               : KeywordDirection::EnglishToChinese;
    if (std::optional<std::u16string> converted = views.ConvertKeywords(text, direction))
        text = std::move(*converted);
    views.InsertAtCaret(text);
    return true;
}
