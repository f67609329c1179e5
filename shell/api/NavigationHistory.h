#pragma once

// The navigation history of the script views: a back stack and a forward
// stack of caret places. The editors record and walk it; the shell removes
// the entries of a closed file and clears it when a project is opened.
// UI thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct NavigationEntry {
    // The line the entry was recorded on (as the editor counts lines).
    int32_t line = 0;
    // The length of that line and the caret's column when recorded; the
    // caret returns to the same distance from the line's end.
    int32_t lineLength = 0;
    int32_t column = 0;
    std::u16string path;
};

class NavigationHistory {
public:
    std::vector<NavigationEntry>& Back() { return m_back; }
    std::vector<NavigationEntry>& Forward() { return m_forward; }
    const std::vector<NavigationEntry>& Back() const { return m_back; }
    const std::vector<NavigationEntry>& Forward() const { return m_forward; }

    // Removes from both stacks every entry of exactly this path (letter
    // case counts, nothing trimmed).
    void RemoveEntries(std::u16string_view path);
    void Clear();

private:
    std::vector<NavigationEntry> m_back;
    std::vector<NavigationEntry> m_forward;
};
