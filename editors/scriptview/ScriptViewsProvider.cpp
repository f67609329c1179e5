/*
 * Carries the shell's script-view requests to the open script views, which it finds through the
 * wxWidgets document manager. Caret jumps, insertion, navigation and paused-line marking act on
 * the active script view only, and do nothing when there is none. Font and colour changes,
 * paused-mark clearing, breakpoint collection and symbol refresh walk every script view that has
 * an editor. Saving walks the script documents instead, and stops as soon as the shared save
 * bookkeeping says so. Function lists come from the file symbol table given at construction,
 * keyword conversion from the assistance services, and interface text from the API catalogue.
 */
#include "editors/scriptview/ScriptViewsProvider.h"

#include "editors/catalog/ApiCatalog.h"
#include "editors/scriptview/LumivaretDoc.h"
#include "editors/scriptview/LumivaretView.h"
#include "editors/scriptview/ScintillaWnd.h"
#include "editors/scriptview/ScriptCommands.h"
#include "editors/scriptview/ScriptTypingAids.h"
#include "editors/scriptview/ScriptViewHost.h"
#include "editors/symbols/FileSymbolTable.h"

#include "shell/api/FilesNotWritten.h"

#include "support/text/Utf8Codec.h"

#include <wx/docview.h>

#include <algorithm>
#include <utility>

void ScriptViewsProvider::GoToLine(int line)
{
    if (CLumivaretView* view = ActiveScriptView())
        view->GoToLine(line);
}

void ScriptViewsProvider::GoToLineAndSelect(int line, std::u16string_view word)
{
    // Both bounds are -1, so no recorded match reaches the view, only the word.
    GoToLineAndSelectMatch(line, -1, -1, word);
}

void ScriptViewsProvider::GoToLineAndSelectMatch(int line, int32_t matchStart, int32_t matchEnd,
                                                 std::u16string_view word)
{
    CLumivaretView* view = ActiveScriptView();
    if (!view)
        return;
    std::optional<TextMatch> recorded;
    // A match is recorded only when both bounds are non-negative. A single negative bound leaves
    // it empty.
    if (matchStart >= 0 && matchEnd >= 0)
        recorded = TextMatch{static_cast<std::size_t>(matchStart), static_cast<std::size_t>(matchEnd)};
    view->GoToLineAndSelect(line, support::ToUtf8(word), recorded);
}

void ScriptViewsProvider::InsertAtCaret(std::u16string_view text)
{
    // The text goes from UTF-16 to UTF-8 to wxString. With no active view or no editor, nothing is
    // inserted.
    if (CLumivaretView* view = ActiveScriptView(); view && view->Editor())
        view->Editor()->AddText(wxString::FromUTF8(support::ToUtf8(text)));
}

void ScriptViewsProvider::GoToNavigationEntry(const NavigationEntry& entry)
{
    if (CLumivaretView* view = ActiveScriptView(); view && view->Editor())
        view->GoToNavigationPlace(entry);
}

DocumentsSaved ScriptViewsProvider::SaveAllScriptViews()
{
    DocumentsSaved saved;
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    // With no document manager, the result is empty and nothing is saved.
    if (!manager)
        return saved;
    for (wxDocument* document : manager->GetDocumentsVector()) {
        auto* script = dynamic_cast<CLumivaretDoc*>(document);
        // Non-script documents and untitled ones are passed over, since an untitled one has no
        // file to save over.
        if (!script || script->GetFilename().empty())
            continue;
        // A document that cannot be written stays modified and is listed
        // (the shell names them all in one box), as is one whose file the
        // editor refused to read again (said by the reading, in no such
        // box); one the user would not save stops the saving.
        std::u16string path = support::FromUtf8(script->GetFilename().utf8_string());
        std::u16string failure;
        const DocumentSaveResult result = script->SaveOverItsFile(failure);
        // On a stop, the documents noted so far are still returned.
        if (!NoteDocumentSave(saved, std::move(path), result, std::move(failure)))
            return saved;
    }
    return saved;
}

namespace {

// Every script view of every open script document.
std::vector<CLumivaretView*> allScriptViews()
{
    std::vector<CLumivaretView*> views;
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    if (!manager)
        return views;
    for (wxDocument* document : manager->GetDocumentsVector()) {
        // Only script documents are searched for views. A script view attached to another kind of
        // document is not reached.
        if (!dynamic_cast<CLumivaretDoc*>(document))
            continue;
        for (wxView* view : document->GetViewsVector()) {
            // A view without an editor is left out, so every caller may use Editor() on the result
            // without checking it.
            if (auto* script = dynamic_cast<CLumivaretView*>(view); script && script->Editor())
                views.push_back(script);
        }
    }
    return views;
}

} // namespace

void ScriptViewsProvider::MarkPausedLine(int line)
{
    CLumivaretView* view = ActiveScriptView();
    if (!view || !view->Editor() || line < 1 || line > view->Editor()->GetLineCount())
        return;
    view->Editor()->MarkerAdd(line - 1, kPausedLineMarker);
}

void ScriptViewsProvider::ClearPausedLineMarks()
{
    for (CLumivaretView* view : allScriptViews()) {
        // The marks are cleared on every script view, not just the active one, so a pause in
        // another file leaves no mark behind.
        view->Editor()->MarkerDeleteAll(kPausedLineMarker);
        view->TypingAids().HideHoverTip();
    }
}

std::vector<ScriptBreakpoint> ScriptViewsProvider::Breakpoints()
{
    std::vector<ScriptBreakpoint> breakpoints;
    for (CLumivaretView* view : allScriptViews()) {
        const wxString path = view->GetDocument() ? view->GetDocument()->GetFilename() : wxString();
        // Views of untitled documents are skipped, because a breakpoint must name a file.
        if (path.empty())
            continue;
        const std::u16string file = support::FromUtf8(path.utf8_string());
        CScintillaWnd* editor = view->Editor();
        for (int line = editor->MarkerNext(0, 1 << kBreakpointMarker); line >= 0;
             line = editor->MarkerNext(line + 1, 1 << kBreakpointMarker))
            breakpoints.push_back({file, line + 1});
    }
    return breakpoints;
}

void ScriptViewsProvider::ApplyFontSettings(std::u16string_view face, int size, bool bold, int tabWidth)
{
    // The face is converted to a string once and then shared by all views.
    const std::u16string faceText(face);
    for (CLumivaretView* view : allScriptViews())
        view->ApplyFontSettings(faceText, size, bold, tabWidth);
}

void ScriptViewsProvider::ApplyForeColours()
{
    for (CLumivaretView* view : allScriptViews())
        view->ApplyForeColours();
}

void ScriptViewsProvider::ApplyBackColours()
{
    for (CLumivaretView* view : allScriptViews())
        view->ApplyBackColours();
}

void ScriptViewsProvider::FileSymbolsChanged(std::u16string_view path)
{
    const std::string file = support::ToUtf8(path);
    for (CLumivaretView* view : allScriptViews()) {
        // The paths are compared exactly as UTF-8 bytes, so a differently spelled path to the same
        // file refreshes no view.
        if (view->Editor()->GetFilePath() == file)
            view->FollowMembers();
    }
}

std::vector<ScriptFunctionSymbol> ScriptViewsProvider::FunctionsOf(std::u16string_view path)
{
    std::vector<ScriptFunctionSymbol> functions;
    // This reads a copy of the file's record. An unknown path gives an empty list, and exported
    // functions are not included.
    for (const FunctionSymbol& symbol : m_symbols.GetFileSymbols(path).functions)
        functions.push_back({symbol.prototype, symbol.line});
    return functions;
}

std::u16string ScriptViewsProvider::DefaultInterfaceText(std::u16string_view name)
{
    return g_ApiCatalog.FindDefaultInterfaceText(name);
}

std::optional<std::u16string> ScriptViewsProvider::ConvertKeywords(std::u16string_view text,
                                                                   KeywordDirection direction)
{
    const ScriptAssistServices& services = ScriptAssist();
    // When no converter service is set, a default-constructed converter does the conversion.
    const KeywordConverter converter = services.keywordConverter ? services.keywordConverter() : KeywordConverter();
    // EnglishToChinese selects ToChinese; every other direction selects ToEnglish.
    return converter.Convert(text, direction == KeywordDirection::EnglishToChinese ? KeywordLanguage::ToChinese
                                                                                  : KeywordLanguage::ToEnglish);
}
