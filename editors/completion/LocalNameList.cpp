/*
 * Holds the names added during a scan tied to a caret position, each with its pinyin forms, and
 * filters them for completion. BeginScan clears the list only when the caret has moved since the
 * last scan; Add then appends names, and Invalidate makes the next BeginScan clear.
 */
#include "editors/completion/LocalNameList.h"

#include <algorithm>

LocalNameList::LocalNameList(const PinyinTable& pinyin) : m_pinyin(pinyin) {}

bool LocalNameList::BeginScan(int caretPosition)
{
    if (caretPosition == m_lastScannedPosition)
        return false;
    m_lastScannedPosition = caretPosition;
    m_names.clear();
    m_forms.clear();
    return true;
}

void LocalNameList::Invalidate()
{
    m_lastScannedPosition = kNotScanned;
}

void LocalNameList::Add(std::u16string_view name)
{
    // Empty and repeated names are skipped, so m_names and m_forms stay index for index.
    if (name.empty() || std::find(m_names.begin(), m_names.end(), name) != m_names.end())
        return;
    m_names.emplace_back(name);
    m_forms.push_back(m_pinyin.FormsOf(name));
}

void LocalNameList::CollectCompletions(std::u16string& list, std::u16string_view prefix, bool pinyinMatching) const
{
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        if (!m_names[i].starts_with(prefix) && !(pinyinMatching && FormsStartWith(m_forms[i], prefix)))
            continue;
        if (!list.empty())
            list += u' ';
        list += m_names[i];
        list += u"?5";
    }
}
