#include "editors/assist/CompletionList.h"

#include "editors/assist/TypingText.h"
#include "editors/catalog/ApiCatalog.h"
#include "editors/completion/CompletionKeywordList.h"
#include "editors/completion/LocalNameList.h"
#include "editors/symbols/FileSymbolTable.h"

#include "support/text/Utf8Codec.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace {

std::u16string lowered(std::u16string_view text)
{
    std::u16string result(text);
    for (char16_t& c : result) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return result;
}

// One entry of a list and its name's sort key.
struct ListEntry {
    std::string_view text; // the whole entry, type suffix included
    std::string key;       // the name, each byte as the editor compares it
    bool startsWithTyped;  // found by what was typed rather than its pinyin
};

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// As the editor matches a list's names with what was typed: ASCII letters
// without regard to case, other bytes as they are.
bool startsWithLetterCaseAside(std::string_view name, std::string_view typed)
{
    return name.size() >= typed.size() &&
           std::equal(typed.begin(), typed.end(), name.begin(),
                      [](char a, char b) { return asciiLower(a) == asciiLower(b); });
}

// The editor compares names byte by byte as signed characters with ASCII
// lower-case letters taken as upper-case: flipping the top bit makes that
// the order of unsigned bytes, so a key compares as a plain string.
std::string sortKey(std::string_view name)
{
    std::string key(name);
    for (char& c : key) {
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        c = static_cast<char>(static_cast<unsigned char>(upper) ^ 0x80u);
    }
    return key;
}

std::vector<std::string_view> splitEntries(std::string_view list, char separator)
{
    std::vector<std::string_view> entries;
    std::size_t start = 0;
    while (start < list.size()) {
        const std::size_t end = std::min(list.find(separator, start), list.size());
        if (end > start)
            entries.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

} // namespace

std::u16string BuildCompletionList(std::u16string_view prefix, bool scriptFile, const CompletionSources& sources)
{
    std::u16string list;
    if (prefix.empty())
        return list;
    if (scriptFile) {
        if (sources.catalog)
            sources.catalog->CollectCompletions(list, prefix, sources.pinyinMatching);
        if (sources.keywords)
            sources.keywords->FilterCompletionKeywords(list, prefix, sources.pinyinMatching);
        if (sources.symbols)
            sources.symbols->CollectSymbolCompletions(list, prefix, sources.pinyinMatching);
    }
    if (sources.locals)
        sources.locals->CollectCompletions(list, prefix, sources.pinyinMatching);
    return list;
}

bool ShouldShowCompletionList(std::string_view list, std::size_t typedBytes)
{
    return !list.empty() && list.size() != typedBytes + 2;
}

ResourceCompletion ResourceReference(std::string_view line, std::size_t wordColumn, std::string_view word)
{
    ResourceCompletion reference;
    const std::string_view before = line.substr(0, std::min(wordColumn, line.size()));
    if (word.starts_with("rc:")) {
        reference.applies = true;
    } else if (word.starts_with(":") && before.ends_with("rc")) {
        reference.applies = true;
        reference.prefix = support::FromUtf8(word.substr(1));
        reference.typedBytes = word.size() - 1;
    } else if (before.ends_with("rc:")) {
        reference.applies = true;
        reference.prefix = support::FromUtf8(word);
        reference.typedBytes = word.size();
    }
    return reference;
}

std::u16string ResourceCompletionList(const std::vector<std::u16string>& fileNames, std::u16string_view prefix)
{
    const std::u16string wanted = lowered(TrimBlanks(prefix));
    std::u16string list;
    for (const std::u16string& name : fileNames) {
        if (!wanted.empty() && !lowered(name).starts_with(wanted))
            continue;
        if (!list.empty())
            list += u':';
        list += name;
        list += u"?4";
    }
    return list;
}

std::string CompletionListInEditorOrder(std::string_view list, char separator, char typeSeparator,
                                        std::string_view typed, std::size_t mostEntries)
{
    std::vector<ListEntry> entries;
    std::unordered_set<std::string_view> names;
    for (const std::string_view text : splitEntries(list, separator)) {
        const std::string_view name = text.substr(0, std::min(text.find(typeSeparator), text.size()));
        if (names.insert(name).second)
            entries.push_back({text, sortKey(name), startsWithLetterCaseAside(name, typed)});
    }
    // The editor sorts the entries' indices with std::sort: the same sort
    // with the same comparison leaves entries of equal names as it does.
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    const auto comesFirst = [&entries](std::size_t a, std::size_t b) { return entries[a].key < entries[b].key; };
    if (order.size() > mostEntries) {
        // The best matches found in time proportional to the list, then
        // only they are sorted.
        const auto matchesBetter = [&entries](std::size_t a, std::size_t b) {
            if (entries[a].startsWithTyped != entries[b].startsWithTyped)
                return entries[a].startsWithTyped;
            return entries[a].key < entries[b].key;
        };
        std::nth_element(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(mostEntries), order.end(),
                         matchesBetter);
        order.resize(mostEntries);
    }
    std::sort(order.begin(), order.end(), comesFirst);
    std::string sorted;
    sorted.reserve(list.size());
    for (const std::size_t index : order) {
        if (!sorted.empty())
            sorted += separator;
        sorted += entries[index].text;
    }
    return sorted;
}

std::vector<std::string> ShownEntriesInBuiltOrder(std::string_view built, std::string_view shown, char separator)
{
    const std::vector<std::string_view> builtEntries = splitEntries(built, separator);
    const std::vector<std::string_view> shownEntries = splitEntries(shown, separator);
    std::vector<std::string> kept;
    kept.reserve(shownEntries.size());
    if (shownEntries.size() == builtEntries.size()) {
        kept.assign(builtEntries.begin(), builtEntries.end());
        return kept;
    }
    std::unordered_map<std::string_view, std::size_t> unclaimed;
    for (const std::string_view entry : shownEntries)
        ++unclaimed[entry];
    for (const std::string_view entry : builtEntries) {
        const auto found = unclaimed.find(entry);
        if (found != unclaimed.end() && found->second > 0) {
            --found->second;
            kept.emplace_back(entry);
        }
    }
    return kept;
}
