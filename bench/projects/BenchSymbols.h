/*
 * Lets a project-tree benchmark parse real per-file symbols by passing the tree's symbol calls to
 * the editors' FileSymbolTable. Outlines and export lists go straight into the table, and
 * GetFileSymbols reads them back. ParseTllDescription discards its input, and every other query
 * returns an empty result. The tree therefore pays the real cost of parsing and lookup but nothing
 * more.
 */
#pragma once

// The symbols a benchmark of the project tree hands it: the editors'
// per-file table, filled as the tree reads each file.

#include "projects/tree/ProjectSymbols.h"

#include "editors/symbols/FileSymbolTable.h"

#include <string>
#include <string_view>
#include <vector>

class BenchSymbols final : public IProjectSymbols {
public:
    void ParseFileSymbols(std::u16string_view path, std::u16string_view outline) override { table.ParseFileSymbols(path, outline); }
    void ParseTllExports(std::u16string_view path, std::u16string_view list) override { table.ParseTllExports(path, list); }
    void ParseTllDescription(std::u16string_view, std::u16string_view) override {}
    // Globals are copied by name and functions by prototype, with 1 as the second field of each
    // one, so only the table's symbol text reaches the tree.
    TreeFileSymbols GetFileSymbols(std::u16string_view path) const override
    {
        TreeFileSymbols out;
        const FileSymbolInfo info = table.GetFileSymbols(path);
        for (const auto& s : info.globals)
            out.globals.push_back({s.name, 1});
        for (const auto& s : info.functions)
            out.functions.push_back({s.prototype, 1});
        return out;
    }
    void ClearFileSymbols(std::u16string_view path) override { table.ClearFileSymbols(path); }
    std::vector<TreeSymbol> AllSourceExports() const override { return {}; }
    std::u16string GetTllFunctionDescription(std::u16string_view, std::u16string_view) const override { return {}; }
    std::u16string GetTllFileDescription(std::u16string_view) const override { return {}; }
    std::u16string FindFunctionText(std::u16string_view) const override { return {}; }
    std::vector<std::u16string> DefaultInterfaces() const override { return {}; }

    // pinyin must stay declared above table: members are built in declaration order, and table is
    // given pinyin when it is constructed.
    PinyinTable pinyin;
    FileSymbolTable table{pinyin};
};
