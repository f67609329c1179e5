/*
 * Keeps the dialog's two remembered-text lists in the settings, each stored as a count key plus
 * indexed item keys read and written through FindSettingsAccess. Load reads the count leniently
 * and then reads that many items. Save moves the given texts to the front of the lists held in
 * memory and then writes out at most kFindHistoryWritten of each.
 */
#include "editors/find/FindHistory.h"

#include <algorithm>
#include <charconv>

namespace {

// Builds an indexed key such as "Found[3]" for name "Found" and index 3; the ASCII digits from
// to_string are widened unit by unit into the UTF-16 key.
std::u16string keyOf(std::u16string_view name, std::size_t index)
{
    const std::string number = std::to_string(index);
    return std::u16string(name) + u"[" + std::u16string(number.begin(), number.end()) + u"]";
}

// The count as the settings hold it: leading decimal digits after blanks
// and an optional sign; anything else (or a negative count) is none.
std::size_t countOf(std::u16string_view text)
{
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t'))
        text.remove_prefix(1);
    if (!text.empty() && text.front() == u'+')
        text.remove_prefix(1);
    std::size_t count = 0;
    for (const char16_t unit : text) {
        if (unit < u'0' || unit > u'9')
            break;
        // Clamping at every digit keeps the count from overflowing: for "  +999" the running value
        // goes 9, then 99 clamped to 64, then 649 clamped to 64, so at most 64 items are read.
        count = std::min<std::size_t>(count * 10 + static_cast<std::size_t>(unit - u'0'), kMaxFindHistoryRead);
    }
    return count;
}

std::vector<std::u16string> loadList(const FindSettingsAccess& settings, std::u16string_view countKey,
                                     std::u16string_view itemName)
{
    std::vector<std::u16string> list;
    const std::size_t count = countOf(settings.read(countKey));
    for (std::size_t i = 0; i < count; ++i)
        list.push_back(settings.read(keyOf(itemName, i)));
    return list;
}

void putFirst(std::vector<std::u16string>& list, std::u16string_view text)
{
    // A swap, not a rotate: with the list {a, b, c} and the text c the result is {c, b, a}, so the
    // old first entry takes the found one's place.
    const auto found = std::find(list.begin(), list.end(), text);
    if (found == list.end())
        list.insert(list.begin(), std::u16string(text));
    else if (found != list.begin())
        std::iter_swap(list.begin(), found);
}

void saveList(const std::vector<std::u16string>& list, const FindSettingsAccess& settings,
              std::u16string_view countKey, std::u16string_view itemName)
{
    // Only the written count is stored, so entries past five stay in memory until the next Load,
    // which reads no more than that count.
    const std::size_t count = std::min(list.size(), kFindHistoryWritten);
    const std::string number = std::to_string(count);
    settings.write(countKey, std::u16string(number.begin(), number.end()));
    for (std::size_t i = 0; i < count; ++i)
        settings.write(keyOf(itemName, i), list[i]);
}

} // namespace

void FindHistory::Load(const FindSettingsAccess& settings)
{
    m_found = loadList(settings, u"FoundNum", u"Found");
    m_replaced = loadList(settings, u"ReplaceNum", u"Replace");
}

void FindHistory::Save(std::u16string_view findText, std::u16string_view replaceText,
                       const FindSettingsAccess& settings)
{
    // An empty search text is never recorded, while the replacement text is moved to the front
    // even when it is empty.
    if (!findText.empty())
        putFirst(m_found, findText);
    putFirst(m_replaced, replaceText);
    saveList(m_found, settings, u"FoundNum", u"Found");
    saveList(m_replaced, settings, u"ReplaceNum", u"Replace");
}
