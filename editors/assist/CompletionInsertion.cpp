/*
 * Decides what replaces a chosen completion entry by trying, in order, snippet expansion, the
 * catalogue and the project's symbols; the first that knows the word wins, and both function cases
 * take their text and offsets from functionCall.
 */
#include "editors/assist/CompletionInsertion.h"

#include "editors/catalog/ApiCatalog.h"
#include "editors/completion/Snippets.h"
#include "editors/symbols/FileSymbolTable.h"

#include "support/text/Utf8Codec.h"

namespace {

CompletionInsertion functionCall(std::string_view entry, bool parenthesisFollows)
{
    CompletionInsertion insertion;
    insertion.kind = CompletionInsertion::Kind::Function;
    insertion.replacement = std::string(entry);
    if (!parenthesisFollows)
        insertion.replacement += "()";
    // For "f": "f()" with caret and tip offset 2; with a "(" already behind it, "f" with caret 2,
    // just past that "(", and tip offset 1.
    const int bytes = static_cast<int>(insertion.replacement.size());
    insertion.caretOffset = parenthesisFollows ? bytes + 1 : bytes - 1;
    insertion.tipOffset = parenthesisFollows ? bytes : bytes - 1;
    return insertion;
}

} // namespace

CompletionInsertion PlanCompletionInsertion(std::string_view entry, int indentation, bool parenthesisFollows,
                                            const CallTipSource& source)
{
    std::u16string word = support::FromUtf8(entry);
    int caretOffset = 0;
    if (ExpandSnippet(indentation, caretOffset, word)) {
        CompletionInsertion insertion;
        insertion.kind = CompletionInsertion::Kind::Snippet;
        insertion.replacement = support::ToUtf8(word);
        insertion.caretOffset = caretOffset;
        return insertion;
    }
    if (source.catalog && !source.catalog->FindFunctionText(word).empty()) {
        CompletionInsertion insertion = functionCall(entry, parenthesisFollows);
        // The tip is looked up with the entry followed by "(" and shown only when a non-empty
        // prototype comes back; functions known only from the symbols get no tip.
        insertion.callTip = FindCallTipPrototype(std::string(entry) + "(", source, insertion.prototype) &&
                            !insertion.prototype.empty();
        return insertion;
    }
    if (source.symbols && source.symbols->IsKnownSymbol(word))
        return functionCall(entry, parenthesisFollows);
    return {};
}
