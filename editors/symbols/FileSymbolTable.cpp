/*
 * Parses the script engine's outline and export-list texts into per-file symbol records, and
 * answers completion, prototype and definition look-ups from them. Both parsers first drop the
 * file's old record, build a new one, and append it only when every entry is well-formed. A
 * failure goes through Fail, which stores and reports the message. ParseFileSymbols and
 * ParseTllExports wrap the parsers in Changed, which tells the change listener about each outcome
 * except Ignored. Function entries pass through scanEntries and MakeFunction, while globals use a
 * simpler bar-and-colon reader; both store each name's pinyin forms.
 */
#include "editors/symbols/FileSymbolTable.h"

#include "editors/symbols/TllDescriptionStore.h"
#include "support/text/PathHelpers.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace {

// Only its first occurrence splits an outline, so a later "####" belongs to the function part.
constexpr std::u16string_view kPartSeparator = u"####";
constexpr std::u16string_view kNoSeparatorMessage = u"出现异常数据:\n";
constexpr std::u16string_view kBadGlobalMessage = u"全局变量数据出现异常";
constexpr std::u16string_view kBadFunctionMessage = u"自定义函数的数据出现异常";
constexpr std::u16string_view kBadExportMessage = u"TLL导出函数的数据出现异常";

bool isWhiteSpace(char16_t c)
{
    // Only these six ASCII blanks are trimmed; other Unicode spaces stay.
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

std::u16string_view trimFront(std::u16string_view text)
{
    while (!text.empty() && isWhiteSpace(text.front()))
        text.remove_prefix(1);
    return text;
}

std::u16string_view trim(std::u16string_view text)
{
    text = trimFront(text);
    while (!text.empty() && isWhiteSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// The number the line text starts with (leading blanks and a sign
// allowed), clamped to 32 bits; 0 when it starts with none.
int leadingDecimal(std::u16string_view text)
{
    text = trimFront(text);
    bool negative = false;
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    int64_t value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            break;
        // The running value is capped at INT32_MAX + 1, so a long digit run cannot overflow
        // int64_t, and the extra one lets a negative reach INT32_MIN. For example, "  -12abc"
        // gives -12, "99999999999" gives INT32_MAX, and "-99999999999" gives INT32_MIN.
        value = std::min<int64_t>(value * 10 + (c - u'0'), int64_t{INT32_MAX} + 1);
    }
    if (negative)
        return static_cast<int>(-value);
    return static_cast<int>(std::min<int64_t>(value, INT32_MAX));
}

bool fileExists(std::u16string_view path)
{
    std::error_code error;
    // The kind of the entry itself: a link or a pipe is no definition to go to.
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(ToFileSystemPath(path), error));
}

// One entry of a function part or export list, as the scanner hands it on.
struct Entry {
    std::u16string text;
    std::size_t lastColon = std::u16string::npos; // last ":" outside quotes
    bool exported = false;                          // a leading "#"
};

// Splits a function part or an export list into its entries: a "|"
// outside double quotes ends an entry, a backslash takes the next
// character literally and, when export marks are read, a "#" opening an
// entry marks it exported and is dropped. Empty entries are skipped; what
// follows the last "|" is ignored. The handler returns false to stop the
// scan; scanEntries then returns false too.
template <typename Handler>
bool scanEntries(std::u16string_view part, bool readExportMarks, Handler&& handle)
{
    Entry entry;
    bool inString = false;
    for (std::size_t i = 0; i < part.size(); ++i) {
        const char16_t c = part[i];
        // A backslash and the character after it are copied together and escape every test below.
        // An escaped bar neither ends the entry nor toggles quoting, and an escaped quote does not
        // toggle quoting either. A trailing backslash is kept alone.
        if (c == u'\\') {
            entry.text += c;
            if (i + 1 < part.size())
                entry.text += part[++i];
        } else if (c == u'"') {
            inString = !inString;
            entry.text += c;
        } else if (readExportMarks && c == u'#' && entry.text.empty() && !entry.exported) {
            entry.exported = true;
        } else if (c == u'|' && !inString) {
            if (!entry.text.empty() && !handle(entry))
                return false;
            // The entry is reset after each bar, so the export mark and the colon position never
            // carry over to the next entry.
            entry = Entry{};
        } else {
            // Only the last unquoted colon is kept. In f(a=":"):12 the quoted colon is passed
            // over, and lastColon points just before 12.
            if (c == u':' && !inString)
                entry.lastColon = entry.text.size();
            entry.text += c;
        }
    }
    return true;
}

} // namespace

FileSymbolTable::FileSymbolTable(const PinyinTable& pinyin) : m_pinyin(pinyin) {}

FileSymbolTable::ParseOutcome FileSymbolTable::Fail(std::u16string message)
{
    // The message is kept for lastError before the sink sees it. The returned Malformed is what
    // both parsers hand back to their callers.
    m_lastError = std::move(message);
    if (m_messageSink)
        m_messageSink(m_lastError);
    return ParseOutcome::Malformed;
}

void FileSymbolTable::RemoveRecord(std::u16string_view path)
{
    // Only the first record of the path is removed. Parsing keeps at most one per path because it
    // always removes before it appends.
    const auto found = std::find_if(m_records.begin(), m_records.end(),
                                    [&](const FileSymbolInfo& record) { return record.path == path; });
    if (found != m_records.end())
        m_records.erase(found);
}

FileSymbolTable::ParseOutcome FileSymbolTable::Changed(std::u16string_view path, ParseOutcome outcome) const
{
    // Malformed counts as a change because the parser has already removed the old record; only
    // Ignored stays silent.
    if (outcome != ParseOutcome::Ignored && m_changeListener)
        m_changeListener(path);
    return outcome;
}

FileSymbolTable::ParseOutcome FileSymbolTable::ParseFileSymbols(std::u16string_view path,
                                                                std::u16string_view outline)
{
    return Changed(path, ParseOutline(path, outline));
}

FileSymbolTable::ParseOutcome FileSymbolTable::ParseTllExports(std::u16string_view path,
                                                               std::u16string_view exportList)
{
    return Changed(path, ParseExportList(path, exportList));
}

FileSymbolTable::ParseOutcome FileSymbolTable::ParseOutline(std::u16string_view path, std::u16string_view outline)
{
    // An empty outline leaves the old record in place and tells no one.
    if (outline.empty())
        return ParseOutcome::Ignored;
    // The old record goes before any check, so every failure below leaves the file with no record.
    RemoveRecord(path);
    const std::size_t separator = outline.find(kPartSeparator);
    if (separator == std::u16string_view::npos)
        return Fail(std::u16string(kNoSeparatorMessage) + std::u16string(outline));
    FileSymbolInfo record;
    record.path = path;
    // For example, "|g:3|####|f(x):7|" gives the global part "|g:3|" and the function part
    // "|f(x):7|".
    if (!ParseGlobals(outline.substr(0, separator), record))
        return Fail(std::u16string(kBadGlobalMessage));
    if (!ParseFunctions(outline.substr(separator + kPartSeparator.size()), record))
        return Fail(std::u16string(kBadFunctionMessage));
    m_records.push_back(std::move(record));
    // Only a complete record is appended, and lastError is cleared so it describes this parse.
    m_lastError.clear();
    return ParseOutcome::Stored;
}

// Entries "name:line" between bars, read with no quoting: the last ":"
// separates the name (which may itself hold colons) from the line.
bool FileSymbolTable::ParseGlobals(std::u16string_view part, FileSymbolInfo& record) const
{
    while (!part.empty()) {
        const std::size_t bar = part.find(u'|');
        if (bar == std::u16string_view::npos)
            break; // text after the last bar is ignored
        const std::u16string_view entry = part.substr(0, bar);
        part.remove_prefix(bar + 1);
        // Adjacent bars give an empty entry, which is skipped, not treated as an error.
        if (entry.empty())
            continue;
        // rfind keeps colons in the name: "b:c:2" is named "b:c" with line "2". An entry with no
        // colon fails the whole part.
        const std::size_t colon = entry.rfind(u':');
        if (colon == std::u16string_view::npos)
            return false;
        GlobalSymbol symbol{std::u16string(entry.substr(0, colon)), std::u16string(entry.substr(colon + 1)), {}};
        // The line text is not checked for digits here; FindDefinition reads its leading number
        // later.
        if (symbol.name.size() > kMaxSymbolName || symbol.line.size() > kMaxSymbolLineText)
            return false;
        symbol.forms = m_pinyin.FormsOf(symbol.name);
        record.globals.push_back(std::move(symbol));
    }
    return true;
}

bool FileSymbolTable::ParseFunctions(std::u16string_view part, FileSymbolInfo& record) const
{
    return scanEntries(part, true, [&](Entry& entry) {
        // An entry with no unquoted colon has no line and fails the whole function part.
        if (entry.lastColon == std::u16string::npos)
            return false;
        FunctionSymbol symbol;
        // For example, "#f(x):7" arrives with exported set, text "f(x):7" and lastColon 4, which
        // gives prototype "f(x)" and line "7".
        if (!MakeFunction(entry.text.substr(0, entry.lastColon), entry.text.substr(entry.lastColon + 1), symbol))
            return false;
        (entry.exported ? record.exports : record.functions).push_back(std::move(symbol));
        return true;
    });
}

// A function symbol from its prototype "name(parameters)"; false when the
// prototype has no "(" or the name or line is longer than the engine
// makes them.
bool FileSymbolTable::MakeFunction(std::u16string prototype, std::u16string line, FunctionSymbol& symbol) const
{
    // Checking the parenthesis position limits the name's length; the prototype as a whole has no
    // limit.
    const std::size_t paren = prototype.find(u'(');
    if (paren == std::u16string::npos || paren > kMaxSymbolName || line.size() > kMaxSymbolLineText)
        return false;
    // The name ends at the first parenthesis, so "g(a)(b)" is named "g".
    symbol.name = prototype.substr(0, paren);
    symbol.prototype = std::move(prototype);
    symbol.line = std::move(line);
    symbol.forms = m_pinyin.FormsOf(symbol.name);
    return true;
}

FileSymbolTable::ParseOutcome FileSymbolTable::ParseExportList(std::u16string_view path,
                                                               std::u16string_view exportList)
{
    // An empty list keeps the old record and tells no one.
    if (exportList.empty())
        return ParseOutcome::Ignored;
    RemoveRecord(path);
    FileSymbolInfo record;
    record.path = path;
    // "#" and ":" have no meaning in an export list.
    const bool complete = scanEntries(trim(exportList), false, [&](Entry& entry) {
        FunctionSymbol symbol;
        // The whole entry text, colons included, becomes the prototype, and the line stays empty.
        if (!MakeFunction(std::move(entry.text), std::u16string(), symbol))
            return false;
        record.exports.push_back(std::move(symbol));
        return true;
    });
    if (!complete)
        return Fail(std::u16string(kBadExportMessage));
    m_records.push_back(std::move(record));
    m_lastError.clear();
    return ParseOutcome::Stored;
}

FileSymbolInfo FileSymbolTable::GetFileSymbols(std::u16string_view path) const
{
    for (const FileSymbolInfo& record : m_records) {
        // The first record with this exact path is copied; the copy does not follow later parses.
        if (record.path == path)
            return record;
    }
    return {};
}

void FileSymbolTable::CollectSymbolCompletions(std::u16string& list, std::u16string_view prefix,
                                               bool pinyinMatching) const
{
    auto offer = [&](const std::u16string& name, const PinyinForms& forms, std::u16string_view image) {
        // An empty prefix matches every symbol. Names are not deduplicated, so one declared in two
        // files is offered twice.
        if (!name.starts_with(prefix) && !(pinyinMatching && FormsStartWith(forms, prefix)))
            return;
        if (!list.empty())
            list += u' ';
        list += name;
        list += image;
    };
    for (const FileSymbolInfo& record : m_records) {
        for (const GlobalSymbol& symbol : record.globals)
            offer(symbol.name, symbol.forms, u"?4");
        for (const FunctionSymbol& symbol : record.functions)
            offer(symbol.name, symbol.forms, u"?3");
        for (const FunctionSymbol& symbol : record.exports)
            offer(symbol.name, symbol.forms, u"?6");
    }
}

bool FileSymbolTable::FindSymbolPrototype(std::u16string& prototype, std::u16string_view name) const
{
    // Only leading white space is dropped, so a name with trailing blanks finds nothing.
    name = trimFront(name);
    if (name.empty())
        return false;
    for (const FileSymbolInfo& record : m_records) {
        // Within each file, functions are searched before exports, files in table order, and the
        // first match wins.
        for (const auto* functions : {&record.functions, &record.exports}) {
            for (const FunctionSymbol& symbol : *functions) {
                if (symbol.name == name) {
                    prototype = symbol.prototype;
                    return true;
                }
            }
        }
    }
    return false;
}

bool FileSymbolTable::IsKnownSymbol(std::u16string_view name) const
{
    std::u16string prototype;
    return FindSymbolPrototype(prototype, name);
}

int FileSymbolTable::FindDefinition(std::u16string_view name, std::u16string& path) const
{
    name = trim(name);
    if (name.empty())
        return -1;
    // The path is set to the declaring file even when that file no longer exists and -1 comes
    // back. A line text with no leading digits gives 0.
    auto definedAt = [&](const FileSymbolInfo& record, const std::u16string& line) {
        path = record.path;
        return fileExists(record.path) ? leadingDecimal(line) : -1;
    };
    // Exports are not searched. Within each file, globals come before functions, and the path is
    // left unchanged when nothing matches.
    for (const FileSymbolInfo& record : m_records) {
        for (const GlobalSymbol& symbol : record.globals) {
            if (symbol.name == name)
                return definedAt(record, symbol.line);
        }
        for (const FunctionSymbol& symbol : record.functions) {
            if (symbol.name == name)
                return definedAt(record, symbol.line);
        }
    }
    return -1;
}

void FileSymbolTable::ClearFileSymbols(std::u16string_view path)
{
    for (FileSymbolInfo& record : m_records) {
        if (record.path == path)
            record = FileSymbolInfo{};
    }
    // The listener is told as for a stored parse, even when no record had this path.
    Changed(path, ParseOutcome::Stored);
}

void ClearSymbolTables(FileSymbolTable& symbols, TllDescriptionStore& descriptions)
{
    symbols.Clear();
    descriptions.Clear();
}
