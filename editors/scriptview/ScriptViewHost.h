#pragma once

// The shell the script views work with, and the code-assistance data they
// read. Views are made by the document framework from their run-time
// class, so they find both here; the editors feature sets them when it
// registers.

#include "shell/api/IShell.h"

#include "editors/convert/KeywordConverter.h"

#include <functional>
#include <string>
#include <string_view>

class CompletionKeywordList;
class FileSymbolTable;
class PinyinTable;

void SetScriptViewShell(IShell* shell);
// nullptr before the feature registered.
IShell* ScriptViewShell();

// What the typing aids read besides the catalogue (g_ApiCatalog). The
// tables belong to the editors feature and outlive every view; all of
// them are read and written on the UI thread only.
struct ScriptAssistServices {
    const PinyinTable* pinyin = nullptr;
    const FileSymbolTable* symbols = nullptr;
    const CompletionKeywordList* keywords = nullptr;
    // Shows a member's prototype in the properties pane; unset until the
    // pane's owner provides it.
    std::function<void(std::u16string_view prototype)> showFunctionPrototype;
    // The keyword converter over the catalogue as it is now.
    std::function<KeywordConverter()> keywordConverter;
    // Compiles the open project (its rows in the output pane) and waits for
    // the result; false when it fails or cannot run. Unset: no project
    // compiles.
    std::function<bool()> compileProject;
    // The open project's source folder; empty without a project.
    std::function<std::u16string()> projectSourceFolder;
};

void SetScriptAssistServices(ScriptAssistServices services);
// Empty services (no tables) before the feature registered.
const ScriptAssistServices& ScriptAssist();
