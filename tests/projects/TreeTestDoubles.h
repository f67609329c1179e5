/*
 * Test doubles for the project tree. TableSymbols forwards parsing and lookups to a real
 * FileSymbolTable and TllDescriptionStore, records which paths were parsed or cleared, and can be
 * set to throw std::bad_alloc for one path on parsing or on reading back. RecordingTreeHost turns
 * each request from the tree into a tagged string in calls, keeps refused and left-out files in
 * lists of their own, and answers its queries from fields a test sets beforehand. Tests act on the
 * tree and then inspect these public fields.
 */
#pragma once

// The project tree's partners in the tests: the real symbol tables of code
// assistance behind the tree's interface (counting the parses), and a host
// that records what the tree asked of the IDE.

#include "../editors/PinyinFixture.h"
#include "projects/tree/ProjectSymbols.h"
#include "projects/tree/ProjectTreeHost.h"

#include "editors/symbols/FileSymbolTable.h"
#include "editors/symbols/TllDescriptionStore.h"

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace projectstest {

class TableSymbols final : public IProjectSymbols {
public:
    void ParseFileSymbols(std::u16string_view path, std::u16string_view outline) override
    {
        // Thrown before the path is recorded, so a failed outline never appears in parsedPaths.
        if (outOfMemoryFor == path)
            throw std::bad_alloc();
        parsedPaths.emplace_back(path);
        table.ParseFileSymbols(path, outline);
    }
    void ParseTllExports(std::u16string_view path, std::u16string_view list) override
    {
        // Export lists go into the same list as outlines, so parsedPaths counts both kinds of
        // parse; description text is not recorded.
        parsedPaths.emplace_back(path);
        table.ParseTllExports(path, list);
    }
    void ParseTllDescription(std::u16string_view path, std::u16string_view text) override
    {
        descriptions.ParseTllDescription(path, text);
    }
    TreeFileSymbols GetFileSymbols(std::u16string_view path) const override
    {
        // Thrown when the tree reads symbols back, after parsing has already succeeded.
        if (outOfMemoryReadingFor == path)
            throw std::bad_alloc();
        TreeFileSymbols out;
        const FileSymbolInfo info = table.GetFileSymbols(path);
        // Line numbers are kept as text and turned into ints with atoi; an export with no line
        // gets -1, while a global or function with an empty line gets 0, atoi's result for an
        // empty string.
        for (const auto& s : info.exports)
            out.exports.push_back({s.prototype, s.line.empty() ? -1 : std::atoi(Narrow(s.line).c_str())});
        for (const auto& s : info.globals)
            out.globals.push_back({s.name, std::atoi(Narrow(s.line).c_str())});
        for (const auto& s : info.functions)
            out.functions.push_back({s.prototype, std::atoi(Narrow(s.line).c_str())});
        return out;
    }
    void ClearFileSymbols(std::u16string_view path) override
    {
        cleared.emplace_back(path);
        table.ClearFileSymbols(path);
    }
    // No exports from source files are ever offered.
    std::vector<TreeSymbol> AllSourceExports() const override { return {}; }
    std::u16string GetTllFunctionDescription(std::u16string_view module, std::u16string_view name) const override
    {
        return descriptions.GetTllFunctionDescription(module, name);
    }
    std::u16string GetTllFileDescription(std::u16string_view module) const override
    {
        return descriptions.GetTllFileDescription(module);
    }
    std::u16string FindFunctionText(std::u16string_view name) const override
    {
        // Only one name has text, with spaces around its description and a line break inside it;
        // every other name finds an empty string.
        return name == u"取时间" ? u"函数原型:|取时间()函数说明:| 取当前时间 \n 第二行 调用例子:|x = 取时间()" : u"";
    }
    std::vector<std::u16string> DefaultInterfaces() const override { return interfaces; }

    // Each UTF-16 unit is cut to one byte, which keeps ASCII digits intact for the line numbers
    // above.
    static std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

    PinyinTable pinyin = editorstest::FixtureTable();
    // Declared after pinyin because it is built from it, and members are initialised in
    // declaration order.
    FileSymbolTable table{pinyin};
    TllDescriptionStore descriptions;
    // Paths in the order their outlines or export lists were parsed.
    std::vector<std::u16string> parsedPaths;
    std::vector<std::u16string> cleared;
    // The file whose outline finds no memory (std::bad_alloc).
    std::u16string outOfMemoryFor;
    // The file whose symbols find no memory when the tree reads them back
    // for its nodes.
    std::u16string outOfMemoryReadingFor;
    std::vector<std::u16string> interfaces{u"取时间", u"取用户"};
};

class RecordingTreeHost final : public IProjectTreeHost {
public:
    void ShowProjectProperties(std::u16string_view name, std::u16string_view file) override
    {
        calls.push_back(u"project:" + std::u16string(name) + u"|" + std::u16string(file));
    }
    void ShowFileProperties(std::u16string_view name, std::u16string_view path) override
    {
        calls.push_back(u"file:" + std::u16string(name) + u"|" + std::u16string(path));
    }
    void ShowFunctionDescription(std::u16string_view owner, std::u16string_view name, const FunctionDescriptionParts& parts) override
    {
        calls.push_back(u"describe:" + std::u16string(owner) + u"|" + std::u16string(name) + u"|" + parts.prototype + u"|" +
                        parts.description + u"|" + parts.example);
    }
    void OpenScriptFile(std::u16string_view path) override { calls.push_back(u"open:" + std::u16string(path)); }
    bool GoToLineAndSelect(std::u16string_view path, int line, std::u16string_view word) override
    {
        // Records the line as decimal text and always reports success.
        const std::string number = std::to_string(line);
        calls.push_back(u"goto:" + std::u16string(path) + u"|" + std::u16string(number.begin(), number.end()) + u"|" +
                        std::u16string(word));
        return true;
    }
    void OpenWithDesktop(std::u16string_view path) override { calls.push_back(u"desktop:" + std::u16string(path)); }
    void OpenFileByType(std::u16string_view path) override { calls.push_back(u"bytype:" + std::u16string(path)); }
    void GoToEntryFileFunction(std::u16string_view name) override { calls.push_back(u"entry:" + std::u16string(name)); }
    void RenameOpenDocument(std::u16string_view from, std::u16string_view to) override
    {
        calls.push_back(u"rename-doc:" + std::u16string(from) + u"|" + std::u16string(to));
    }
    void CloseDocumentsOfFile(std::u16string_view path) override { calls.push_back(u"close:" + std::u16string(path)); }
    void SaveAllDocuments() override { calls.push_back(u"save-all"); }
    std::u16string NewSourceFileIn(std::u16string_view folder) override
    {
        calls.push_back(u"new-file:" + std::u16string(folder));
        // Returns whatever name the test put in newFileName, empty unless set.
        return newFileName;
    }
    // Only the last decimal digit of the id is recorded: id 12 is recorded as "command:2".
    void RunCommand(int id) override { calls.push_back(u"command:" + std::u16string(1, static_cast<char16_t>(u'0' + id % 10))); }
    void ShowPropertiesPane() override { calls.push_back(u"properties-pane"); }
    // Returns the name the test put in cloudApp, empty unless set.
    std::u16string CloudAppName() const override { return cloudApp; }
    void ReportRefusedFile(std::u16string_view path, std::u16string_view reason) override
    {
        refused.push_back(std::u16string(path) + u"|" + std::u16string(reason));
    }

    void ReportOutlineLeftOut(std::u16string_view path) override { leftOut.emplace_back(path); }

    // One entry per request, as kind, colon and arguments joined by |, in the order the tree made
    // them.
    std::vector<std::u16string> calls;
    std::vector<std::u16string> refused; // "path|reason" of each file the tree did not read
    std::vector<std::u16string> leftOut; // each file listed without its outline
    std::u16string newFileName;
    std::u16string cloudApp;
};

} // namespace projectstest
