#pragma once

// The project's symbol tables: for each parsed ".t" source file the global
// variables, functions and exported functions it declares, and for each
// ".tll" module the functions it exports. Code assistance reads them for
// completion, call tips, go to definition and the member lists.
//
// Records are filled from two texts of the script engine:
// - the outline of a source file (TGetFunAndGlobalvarInfo::getBuff): a
//   global part "|name:line|...", the separator "####", and a function part
//   "|name(parameters):line|..." with "#" before an exported function;
//   parameter lists may hold quoted default values with backslash escapes
//   in which "|" and ":" are plain characters;
// - the export list of a module (TGetTllInfo::getBuff): "|name(parameters)|...".
//
// A malformed text is reported through the message sink with one of
// "出现异常数据:\n" and the text, "全局变量数据出现异常", "自定义函数的数据出现异常"
// or "TLL导出函数的数据出现异常"; the file then has no record at all (its old
// record is removed before parsing starts). Names longer than kMaxSymbolName
// and line texts longer than kMaxSymbolLineText cannot come from the engine
// and count as malformed. Look-ups never fail: an unknown path gives an
// empty record, an unknown name false, -1 or no completion.
//
// Paths are compared exactly (the file system is case-sensitive).
// Every symbol carries the pinyin forms of its name, computed once from the
// pinyin table when it is stored. One table belongs to the UI thread; it
// takes no lock.

#include "editors/pinyin/PinyinTable.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kMaxSymbolName = 63;
inline constexpr std::size_t kMaxSymbolLineText = 11;

struct GlobalSymbol {
    std::u16string name;
    std::u16string line; // decimal text as the outline gives it
    PinyinForms forms;
};

struct FunctionSymbol {
    std::u16string line;      // decimal text; empty for a module export
    std::u16string name;      // the prototype up to its first "("
    std::u16string prototype; // name and parenthesised parameter list as given
    PinyinForms forms;
};

struct FileSymbolInfo {
    std::u16string path; // exactly as the caller gave it
    std::vector<GlobalSymbol> globals;
    std::vector<FunctionSymbol> functions; // ordinary functions of a source file
    std::vector<FunctionSymbol> exports;   // "tllexport" functions, or a module's exports
};

class TllDescriptionStore;

class FileSymbolTable {
public:
    using MessageSink = std::function<void(std::u16string_view text)>;
    using ChangeListener = std::function<void(std::u16string_view path)>;

    enum class ParseOutcome {
        Stored,    // the file's record was replaced by the new one
        Ignored,   // an empty text: nothing changed
        Malformed, // reported; the file has no record now
    };

    // The table computes the symbols' pinyin forms from the pinyin table,
    // which must outlive it.
    explicit FileSymbolTable(const PinyinTable& pinyin);

    // Parse errors are shown through the sink (a message box in the IDE).
    void SetMessageSink(MessageSink sink) { m_messageSink = std::move(sink); }
    // Told the path of each file whose record a parse (a malformed text
    // too, which removes it) or ClearFileSymbols replaced, once the table
    // holds the new record: the script view of that file lists its members
    // again.
    void SetChangeListener(ChangeListener listener) { m_changeListener = std::move(listener); }

    // Replaces the file's record with the symbols of its outline text.
    ParseOutcome ParseFileSymbols(std::u16string_view path, std::u16string_view outline);
    // Replaces the module's record with the functions of its export list.
    ParseOutcome ParseTllExports(std::u16string_view path, std::u16string_view exportList);

    // A copy of the file's record; an empty record (empty path) when there
    // is none.
    FileSymbolInfo GetFileSymbols(std::u16string_view path) const;

    // Appends every symbol whose name starts with the prefix (letter case
    // counts) or, with pinyin matching on, one of whose initial-letter or
    // else full-pinyin forms does: "name?4" for a global, "name?3" for a
    // function, "name?6" for an export, separated by one blank from what
    // the list held. Files in table order, then globals, functions, exports.
    void CollectSymbolCompletions(std::u16string& list, std::u16string_view prefix, bool pinyinMatching) const;

    // The prototype of the first function or export of that name (leading
    // white space of the name dropped); false, prototype unchanged, when
    // none has it. Globals are not searched.
    bool FindSymbolPrototype(std::u16string& prototype, std::u16string_view name) const;

    // True when some file declares a function or export of that name.
    bool IsKnownSymbol(std::u16string_view name) const;

    // The line of the first global or function of that name (trimmed), its
    // file's path in path; -1 when none declares it or when the file of the
    // first declaration no longer exists (path then still names it).
    int FindDefinition(std::u16string_view name, std::u16string& path) const;

    // Empties every record of that path; the records stay in the table.
    void ClearFileSymbols(std::u16string_view path);

    // A copy of every record, in table order.
    std::vector<FileSymbolInfo> CopyAllFileSymbols() const { return m_records; }

    // Empties the table.
    // Empties the table and releases what it held.
    void Clear() { std::vector<FileSymbolInfo>().swap(m_records); }

    // What the last failed parse reported; empty after a successful one.
    const std::u16string& lastError() const { return m_lastError; }

private:
    ParseOutcome Fail(std::u16string message);
    ParseOutcome ParseOutline(std::u16string_view path, std::u16string_view outline);
    ParseOutcome ParseExportList(std::u16string_view path, std::u16string_view exportList);
    ParseOutcome Changed(std::u16string_view path, ParseOutcome outcome) const;
    void RemoveRecord(std::u16string_view path);
    bool ParseGlobals(std::u16string_view part, FileSymbolInfo& record) const;
    bool ParseFunctions(std::u16string_view part, FileSymbolInfo& record) const;
    bool MakeFunction(std::u16string prototype, std::u16string line, FunctionSymbol& symbol) const;

    const PinyinTable& m_pinyin;
    std::vector<FileSymbolInfo> m_records;
    std::u16string m_lastError;
    MessageSink m_messageSink;
    ChangeListener m_changeListener;
};

// Empties the symbol tables and the module description store (once at
// start-up).
void ClearSymbolTables(FileSymbolTable& symbols, TllDescriptionStore& descriptions);
