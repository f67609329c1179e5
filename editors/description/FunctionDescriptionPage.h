#pragma once

// The function description page: the HTML page of the "功能描述" pane and the
// markup that fills its four elements for one function (the prototype, the
// description line, the parameter table and the coloured example).
//
// Promises: every text taken from a caller (they come from a downloaded
// catalogue and from third-party modules) reaches the page escaped for
// HTML, so "<" or "&" in a prototype, description or example shows as
// written and never as markup; the colouring of the example works on the
// raw text and escapes what it writes inside its spans. Every replacement
// element keeps the id of the element it replaces, so the next rendering
// and the page's copy button find it again. Nothing here throws or fails.

#include <string>
#include <string_view>
#include <vector>

// One row of the parameter table: the text before the line's first ":" and
// the text after it.
struct DescriptionRow {
    std::u16string name;
    std::u16string text;
};

// The description as the pane shows it: its first line and one row per
// following line.
struct DescriptionParts {
    std::u16string firstLine;
    std::vector<DescriptionRow> rows;
};

// The four elements' new markup for one function, in UTF-8.
struct FunctionPageMarkup {
    std::string function;       // element "Function"
    std::string description;    // element "FunctionDescription"
    std::string parameters;     // element "FunctionParamsDescription"
    std::string example;        // element "FunctionExample"
};

// "&", "<", ">", '"' and "'" as character references.
std::u16string EscapeHtml(std::u16string_view text);

// The prototype with "变量 " and then "var " shown in blue (escaped).
std::u16string ColourPrototype(std::u16string_view prototype);
// Takes the description apart into its first line and parameter rows.
DescriptionParts SplitDescription(std::u16string_view description);
// The example with strings red, comments green and keywords blue.
std::u16string ColourExample(std::u16string_view example);

// The markup of the four elements for the function.
FunctionPageMarkup RenderFunctionMarkup(std::u16string_view prototype, std::u16string_view description,
                                        std::u16string_view example);

// The page with its three empty rows, in UTF-8, its script included. The
// copy button sends the example's text to the "lumivaret" script message
// handler after the token and a line break; the program copies it and says
// so.
std::string FunctionDescriptionPageHtml(std::string_view messageToken);
// The script that scrolls the page to its top and replaces each of the
// four elements that is found by its new markup (an element not found is
// skipped); it evaluates to the number of elements replaced.
std::string RenderFunctionScript(const FunctionPageMarkup& markup);
// A JavaScript string literal (double-quoted) holding the UTF-8 text.
std::string JavaScriptStringLiteral(std::string_view text);
