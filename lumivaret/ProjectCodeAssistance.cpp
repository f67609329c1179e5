/*
 * Adapts the editors feature's symbol tables and module descriptions, and the global API catalog,
 * to the shapes the project tree uses. Most methods forward unchanged. The conversions turn each
 * symbol's line text into an int through LineNumber, and filter or merge lists. MakeEditorLinks
 * gives the tree two callbacks that act on whichever script view the document manager reports as
 * current at the moment of each call.
 */
#include "ProjectCodeAssistance.h"

#include "editors/catalog/ApiCatalog.h"
#include "editors/scriptview/LumivaretView.h"
#include "editors/scriptview/ScintillaWnd.h"

#include "support/text/TextConversion.h"

#include <wx/docview.h>

#include <charconv>

namespace {

// Converts each UTF-16 unit to a char, then parses a leading decimal number. Text that does not
// start with a number, or that overflows int, leaves -1. Example: u"42" gives 42, u"12ab" gives 12
// and u"x" gives -1.
int LineNumber(const std::u16string& text)
{
    std::string narrow(text.begin(), text.end());
    int line = -1;
    std::from_chars(narrow.data(), narrow.data() + narrow.size(), line);
    return line;
}

std::string Utf8(std::u16string_view text)
{
    std::string out;
    WideToUtf8(text, out);
    return out;
}

// nullptr when there is no document manager or when the current view is not a script view.
CLumivaretView* ActiveScriptView()
{
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    return manager ? dynamic_cast<CLumivaretView*>(manager->GetCurrentView()) : nullptr;
}

} // namespace

void ProjectCodeAssistance::ParseFileSymbols(std::u16string_view path, std::u16string_view outline)
{
    m_editors.Symbols().ParseFileSymbols(path, outline);
}

void ProjectCodeAssistance::ParseTllExports(std::u16string_view path, std::u16string_view exportList)
{
    m_editors.Symbols().ParseTllExports(path, exportList);
}

void ProjectCodeAssistance::ParseTllDescription(std::u16string_view path, std::u16string_view description)
{
    m_editors.ModuleDescriptions().ParseTllDescription(path, description);
}

// Each of the three lists keeps its order; a line that fails to parse comes through as -1.
TreeFileSymbols ProjectCodeAssistance::GetFileSymbols(std::u16string_view path) const
{
    const FileSymbolInfo info = m_editors.Symbols().GetFileSymbols(path);
    TreeFileSymbols symbols;
    for (const auto& symbol : info.exports)
        symbols.exports.push_back({symbol.prototype, LineNumber(symbol.line)});
    for (const auto& symbol : info.globals)
        symbols.globals.push_back({symbol.name, LineNumber(symbol.line)});
    for (const auto& symbol : info.functions)
        symbols.functions.push_back({symbol.prototype, LineNumber(symbol.line)});
    return symbols;
}

void ProjectCodeAssistance::ClearFileSymbols(std::u16string_view path)
{
    m_editors.Symbols().ClearFileSymbols(path);
}

// Records whose path ends in exactly ".tll" or ".TLL" are skipped, so mixed case such as ".Tll" is
// still counted. The exports of the records that remain are joined in the order the copy returns
// them.
std::vector<TreeSymbol> ProjectCodeAssistance::AllSourceExports() const
{
    std::vector<TreeSymbol> exports;
    for (const FileSymbolInfo& record : m_editors.Symbols().CopyAllFileSymbols()) {
        const std::u16string& path = record.path;
        const bool module = path.size() >= 4 && (path.ends_with(u".tll") || path.ends_with(u".TLL"));
        if (module)
            continue;
        for (const auto& symbol : record.exports)
            exports.push_back({symbol.prototype, LineNumber(symbol.line)});
    }
    return exports;
}

std::u16string ProjectCodeAssistance::GetTllFunctionDescription(std::u16string_view modulePath, std::u16string_view name) const
{
    return m_editors.ModuleDescriptions().GetTllFunctionDescription(modulePath, name);
}

std::u16string ProjectCodeAssistance::GetTllFileDescription(std::u16string_view modulePath) const
{
    return m_editors.ModuleDescriptions().GetTllFileDescription(modulePath);
}

// Answered by the global API catalog rather than the editors feature.
std::u16string ProjectCodeAssistance::FindFunctionText(std::u16string_view name) const
{
    return g_ApiCatalog.FindFunctionText(name);
}

std::vector<std::u16string> ProjectCodeAssistance::DefaultInterfaces() const
{
    std::vector<std::u16string> names;
    for (const ApiFunction& function : g_ApiCatalog.defaultInterfaces())
        names.push_back(function.name);
    return names;
}

EditorLinks MakeEditorLinks(EditorsFeature& editors)
{
    EditorLinks links;
    // Captures the editors feature by reference, so these links must not outlive it. Functions are
    // listed first, then exports.
    links.activeScriptFunctions = [&editors]() {
        std::vector<TreeSymbol> functions;
        CLumivaretView* view = ActiveScriptView();
        if (!view || !view->Editor())
            return functions;
        std::u16string path;
        // The editor's path is UTF-8 and is converted to UTF-16 for the symbol lookup.
        Utf8ToWide(path, view->Editor()->GetFilePath());
        const FileSymbolInfo info = editors.Symbols().GetFileSymbols(path);
        for (const auto* list : {&info.functions, &info.exports})
            for (const auto& symbol : *list)
                functions.push_back({symbol.prototype, LineNumber(symbol.line)});
        return functions;
    };
    // Does nothing when no script view is current; the word is handed to the view as UTF-8.
    links.goToLineInActive = [](int line, std::u16string_view word) {
        if (CLumivaretView* view = ActiveScriptView())
            view->GoToLineAndSelect(line, Utf8(word));
    };
    return links;
}
