#pragma once

// The completion list of the script editor: the names offered for the
// prefix typed before the caret, as the editing component takes them:
// entries separated by one blank, each a name followed by "?" and the
// number of its image: "?1" keywords and snippets, "?2" catalogue
// functions, "?3" functions, "?4" global variables, "?5" local names,
// "?6" exported functions. Names match by their first letters (letter case
// counts) or, with pinyin matching on, by the initials or full pinyin of
// their Chinese characters. The component sorts the entries itself.
//
// Also the resource-name list of a "rc:" text in a string: the file names
// of the project's resource folder, separated by ":", each with "?4".
//
// Every source is read on the UI thread, where the catalogue is replaced
// too, so a list is always built from one catalogue.

#include <limits>
#include <string>
#include <string_view>
#include <vector>

class ApiCatalog;
class CompletionKeywordList;
class FileSymbolTable;
class LocalNameList;

struct CompletionSources {
    const ApiCatalog* catalog = nullptr;
    const CompletionKeywordList* keywords = nullptr;
    const FileSymbolTable* symbols = nullptr;
    const LocalNameList* locals = nullptr;
    bool pinyinMatching = true;
};

// The entries for the prefix: for a ".t" file the catalogue's functions,
// the keywords and snippets and the project's symbols, in that order; the
// local names in any file. Empty when nothing matches.
std::u16string BuildCompletionList(std::u16string_view prefix, bool scriptFile, const CompletionSources& sources);

// Whether to show a list (UTF-8) for what was typed (`typedBytes`): not
// when it is empty, nor when it is a single entry exactly as long as what
// was typed (nothing left to complete).
bool ShouldShowCompletionList(std::string_view list, std::size_t typedBytes);

// The list (UTF-8) with its entries in the order in which the editing
// component shows them when it sorts them itself: by their names (what
// comes before the type separator), ASCII letters compared without regard
// to case and other bytes as the component's signed characters, so that a
// byte of a multi-byte character comes before any ASCII one; a name that
// begins another comes first; entries whose names differ in letter case
// only in the order the component's sort leaves them. Handed over in that order, the list need not
// be sorted by the component, whose sort costs time that grows with the
// square of the list's length. Empty entries are dropped, and so is an
// entry whose name an earlier entry of the built list has (a global of the
// open file is also one of its local names): choosing either writes the
// same text, and the first source's image says more.
//
// With more than `mostEntries` names, only that many are kept: the best
// matches of what was typed (`typed`), those that start with it (letter
// case aside, as the component matches) before those found by pinyin, the
// first ones in the component's order within each.
std::string CompletionListInEditorOrder(std::string_view list, char separator, char typeSeparator,
                                        std::string_view typed = {},
                                        std::size_t mostEntries = std::numeric_limits<std::size_t>::max());

// How many entries a list shows at most. The editing component fills its
// list's window one entry at a time, at a cost of microseconds each: a list
// of every name of a file of 100,000 declarations would hold up the key
// that opened it for a second. Nobody scrolls through more than this
// many; a name further down is reached by typing more of it, which builds
// the list anew for the longer prefix.
inline constexpr std::size_t kMostCompletionEntries = 1000;

// The entries of the built list (in the order built) that the shown list
// (`CompletionListInEditorOrder`'s) kept, an entry given twice counted twice.
std::vector<std::string> ShownEntriesInBuiltOrder(std::string_view built, std::string_view shown, char separator);

// The resource-name list of a word in a string.
struct ResourceCompletion {
    bool applies = false;     // the word is a "rc:" resource reference
    std::u16string prefix;    // what the names must start with
    std::size_t typedBytes = 0; // how much of the word the list replaces
};
// `line` is the line's UTF-8 text and `wordColumn` where `word` starts in it.
ResourceCompletion ResourceReference(std::string_view line, std::size_t wordColumn, std::string_view word);
// "name?4" for each file name that starts with the prefix, letters
// compared without regard to case; joined by ":".
std::u16string ResourceCompletionList(const std::vector<std::u16string>& fileNames, std::u16string_view prefix);
