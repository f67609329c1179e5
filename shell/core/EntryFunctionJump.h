#pragma once

// Going to a function of the open project's entry file by name, for the
// library view and the project tree: the entry file's function whose name
// (its prototype up to the first "(") equals the name, ignoring letter
// case, is shown with its name selected; without such a function the
// catalogue's default interface of the name, in the project's keyword
// language, is inserted at the caret of the entry file's view.

#include "shell/api/IScriptViews.h"

#include <functional>
#include <string_view>

struct EntryFunctionContext {
    std::u16string entryFilePath;
    bool englishKeywords = false;
    // Activates or opens the entry file's script view; false when none
    // comes up.
    std::function<bool(std::u16string_view path)> activateScriptView;
};

bool GoToEntryFileFunction(const EntryFunctionContext& context, IScriptViews& views, std::u16string_view name);

// The prototype's name: the text before its first "(", the whole text
// without one.
std::u16string_view FunctionNameOf(std::u16string_view prototype);
// Equal ignoring the letter case of ASCII letters.
bool EqualsIgnoringCase(std::u16string_view first, std::u16string_view second);
