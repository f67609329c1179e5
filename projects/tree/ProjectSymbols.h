#pragma once

// What the project tree needs of code assistance: it feeds the symbol
// tables and the module description store with the outlines it reads, and
// reads back the symbols it shows. The program hands in an adapter over
// the editors' tables; tests pass their own.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct TreeSymbol {
    std::u16string text; // a function's prototype or a global's name
    int line = -1;       // -1 for a module export
};

struct TreeFileSymbols {
    std::vector<TreeSymbol> exports;
    std::vector<TreeSymbol> globals;
    std::vector<TreeSymbol> functions;
};

class IProjectSymbols {
public:
    virtual ~IProjectSymbols() = default;
    virtual void ParseFileSymbols(std::u16string_view path, std::u16string_view outline) = 0;
    virtual void ParseTllExports(std::u16string_view path, std::u16string_view exportList) = 0;
    virtual void ParseTllDescription(std::u16string_view path, std::u16string_view description) = 0;
    virtual TreeFileSymbols GetFileSymbols(std::u16string_view path) const = 0;
    virtual void ClearFileSymbols(std::u16string_view path) = 0;
    // Every exported function of the source files (not the modules), in
    // table order: the module description editor lists them.
    virtual std::vector<TreeSymbol> AllSourceExports() const = 0;
    virtual std::u16string GetTllFunctionDescription(std::u16string_view modulePath, std::u16string_view name) const = 0;
    virtual std::u16string GetTllFileDescription(std::u16string_view modulePath) const = 0;
    // The catalogue's description text of a function ("" when unknown).
    virtual std::u16string FindFunctionText(std::u16string_view name) const = 0;
    virtual std::vector<std::u16string> DefaultInterfaces() const = 0;
};

// What the IDE's editors offer the project tree and the properties pane
// (the program wires them from the script editor).
struct EditorLinks {
    // The functions (exports included) of the active script editor's file;
    // empty when another kind of view is active.
    std::function<std::vector<TreeSymbol>()> activeScriptFunctions;
    // Goes to the line in the active script editor and selects the word.
    std::function<void(int line, std::u16string_view word)> goToLineInActive;
};
