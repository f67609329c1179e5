#pragma once

// The local names one script view offers in completion (the parameters and
// local variables of the function around the caret), with the caret
// position they were last collected for. Each view owns one list, so
// moving the caret in one view never keeps another view from rescanning.
//
// The view collects the names; this list keeps them in the order added,
// without duplicates or empty names, each with its pinyin forms.

#include "editors/pinyin/PinyinTable.h"

#include <string>
#include <string_view>
#include <vector>

class LocalNameList {
public:
    // The pinyin table must outlive the list.
    explicit LocalNameList(const PinyinTable& pinyin);

    // Starts a collection for the caret position: false, names kept, when
    // they were last collected at that very position; otherwise the
    // position is remembered, the names are emptied and the result is true.
    bool BeginScan(int caretPosition);
    // Forgets the last position, so that the next BeginScan collects anew.
    void Invalidate();

    // Appends the name unless it is empty or already listed.
    void Add(std::u16string_view name);

    // Appends each name that starts with the prefix (letter case counts)
    // or, with pinyin matching on, one of whose initial-letter or else
    // full-pinyin forms does, as "name?5", separated by one blank from
    // what the list held.
    void CollectCompletions(std::u16string& list, std::u16string_view prefix, bool pinyinMatching) const;

    const std::vector<std::u16string>& names() const { return m_names; }
    int lastScannedPosition() const { return m_lastScannedPosition; }

private:
    static constexpr int kNotScanned = -1;

    const PinyinTable& m_pinyin;
    int m_lastScannedPosition = kNotScanned;
    std::vector<std::u16string> m_names;
    std::vector<PinyinForms> m_forms; // one per name
};
