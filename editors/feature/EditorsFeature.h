#pragma once

// The code editors as a feature of the IDE: what they add to the shell at
// start. The pinyin table is read once the program folder is known, the
// function catalogue during the environment set-up (its messages shown as
// message boxes, its names matched by pinyin as well), and the symbol
// tables are emptied before the settings are read. The script editor: the
// document and view of ".t" files and their commands.

#include "shell/api/IShell.h"

#include "editors/completion/CompletionKeywordList.h"
#include "editors/pinyin/PinyinTable.h"
#include "editors/scriptview/ScriptViewsProvider.h"
#include "editors/symbols/FileSymbolTable.h"
#include "editors/symbols/TllDescriptionStore.h"

class EditorsFeature final : public IFeature {
public:
    EditorsFeature();
    void Register(IShell& shell) override;

    const PinyinTable& Pinyin() const { return m_pinyin; }
    FileSymbolTable& Symbols() { return m_symbols; }
    TllDescriptionStore& ModuleDescriptions() { return m_moduleDescriptions; }
    CompletionKeywordList& Keywords() { return m_keywords; }

private:
    PinyinTable m_pinyin;
    FileSymbolTable m_symbols;
    TllDescriptionStore m_moduleDescriptions;
    CompletionKeywordList m_keywords;
    ScriptViewsProvider m_scriptViews{m_symbols};
};
