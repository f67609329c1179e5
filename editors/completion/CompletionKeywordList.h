#pragma once

// The language's keywords and block snippets that completion offers in
// both keyword languages, and the prefix filter over them. Entries holding
// "(" are snippet labels (ExpandSnippet turns them into their block text);
// the others are plain keywords inserted as they stand. A module project's
// list also holds the two export snippets.
//
// Each entry carries the pinyin forms of its text, computed when the list
// is built: build it after the pinyin table is loaded. The list belongs to
// the UI thread.

#include "editors/pinyin/PinyinTable.h"

#include <string>
#include <string_view>
#include <vector>

struct CompletionKeyword {
    std::u16string text;
    PinyinForms forms;
};

class CompletionKeywordList {
public:
    // The pinyin table must outlive the list.
    explicit CompletionKeywordList(const PinyinTable& pinyin);

    // Appends the keywords and snippets, with the export snippets when the
    // open project is a module project.
    void BuildCompletionKeywords(bool moduleProject);
    void ClearCompletionKeywords() { m_entries.clear(); }

    // Appends each entry that starts with the prefix (letter case counts)
    // or, with pinyin matching on, one of whose initial-letter or else
    // full-pinyin forms does, as "entry?1", separated by one blank from
    // what the list held.
    void FilterCompletionKeywords(std::u16string& list, std::u16string_view prefix, bool pinyinMatching) const;

    const std::vector<CompletionKeyword>& entries() const { return m_entries; }

private:
    const PinyinTable& m_pinyin;
    std::vector<CompletionKeyword> m_entries;
};
