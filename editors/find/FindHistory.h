#pragma once

// The find dialog's remembered texts: the search texts and the replacement
// texts, most recent first, kept in the [Found/Replace] section of the
// settings file as FoundNum with Found[0] ... and ReplaceNum with
// Replace[0] .... The last five of each are written; the lists in memory
// are not cut. A count that is not a number reads as none, and at most
// kMaxFindHistoryRead entries are read, so a damaged file cannot make the
// dialog read without end.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kFindHistoryWritten = 5;
inline constexpr std::size_t kMaxFindHistoryRead = 64;

// How the history reaches the settings file: a read (empty when the key is
// missing) and a write of one key of the section.
struct FindSettingsAccess {
    std::function<std::u16string(std::u16string_view key)> read;
    std::function<bool(std::u16string_view key, std::u16string_view value)> write;
};

inline constexpr std::u16string_view kFindSettingsSection = u"Found/Replace";

class FindHistory {
public:
    // Replaces both lists with what the settings hold (empty texts
    // included).
    void Load(const FindSettingsAccess& settings);
    // Puts the search text (when not empty) and the replacement text (also
    // when empty) in front of their lists: a text already first stays, one
    // further down swaps places with the first, a new one is inserted
    // first. Then writes the first five of each list.
    void Save(std::u16string_view findText, std::u16string_view replaceText, const FindSettingsAccess& settings);

    const std::vector<std::u16string>& Found() const { return m_found; }
    const std::vector<std::u16string>& Replaced() const { return m_replaced; }

private:
    std::vector<std::u16string> m_found;
    std::vector<std::u16string> m_replaced;
};
