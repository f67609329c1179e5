#pragma once

// The code editors as a feature of the IDE: what they add to the shell at
// start. The pinyin table is read once the program folder is known, the
// function catalogue during the environment set-up (its messages shown as
// message boxes, its names matched by pinyin as well), and the symbol
// tables are emptied before the settings are read. The script editor: the
// document and view of ".t" files and their commands; its views read the
// pinyin table, the symbol tables and the completion keywords for their
// typing aids. The web views of PHP/HTML, CSS and JavaScript files and
// their commands. The library view, the function description pane and the find
// dialog (LibraryPanes).

#include "shell/api/IShell.h"

#include "editors/completion/CompletionKeywordList.h"
#include "editors/convert/KeywordConverter.h"
#include "editors/library/LibraryPanes.h"
#include "editors/pinyin/PinyinTable.h"
#include "editors/scriptview/ScriptViewsProvider.h"
#include "editors/symbols/FileSymbolTable.h"
#include "editors/symbols/TllDescriptionStore.h"

#include <functional>
#include <memory>
#include <string_view>

class EditorsFeature final : public IFeature {
public:
    EditorsFeature();
    // The catalogue (a process-wide object) stops telling this feature about installs.
    ~EditorsFeature() override;
    void Register(IShell& shell) override;

    const PinyinTable& Pinyin() const { return m_pinyin; }
    FileSymbolTable& Symbols() { return m_symbols; }
    TllDescriptionStore& ModuleDescriptions() { return m_moduleDescriptions; }
    CompletionKeywordList& Keywords() { return m_keywords; }
    // Where a script view shows the prototype of the member at its caret
    // (the properties pane); nothing until the pane's owner sets it.
    void SetFunctionPrototypeSink(std::function<void(std::u16string_view)> sink);
    LibraryPanes& Library() { return m_library; }
    // Where the library windows find the open project's folders.
    void SetProjectFolders(std::function<EditorProjectFolders()> source);
    // How the keyword conversion compiles the open project first (true when
    // it compiles); without it no conversion runs.
    void SetProjectCompile(std::function<bool()> compile);
    // The keyword converter over the catalogue as last installed.
    KeywordConverter Converter() const { return KeywordConverter(m_catalogNames); }

private:
    PinyinTable m_pinyin;
    FileSymbolTable m_symbols;
    TllDescriptionStore m_moduleDescriptions;
    CompletionKeywordList m_keywords;
    ScriptViewsProvider m_scriptViews{m_symbols};
    LibraryPanes m_library;
    // Replaced (never changed) on every catalogue install, on the UI
    // thread; a converter keeps the snapshot it was made with.
    std::shared_ptr<const KeywordCatalogNames> m_catalogNames = std::make_shared<KeywordCatalogNames>();
};
