#pragma once

// The recent-project lists. RecentFileList is the list the File menu shows
// (four entries, newest first), loaded from the "Recent File List" key at
// start and written back over it at exit. AddRecentProject puts a path
// first in the stored key itself while the IDE runs; it only reorders a
// list that already holds entries and never creates the key.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kRecentFileCount = 4;
inline constexpr std::u16string_view kProjectFileExtension = u".lmvproj";

class RecentFileList {
public:
    // Reads "File1".."File4"; empty values are skipped.
    void Load();
    // Writes the list over the key: its old values go first.
    bool Save() const;

    // Puts the path first (an equal entry moves), keeping four entries.
    void Add(std::u16string_view path);
    // Removes every entry equal to the path (letter case counts).
    void Remove(std::u16string_view path);

    // The entry at the index; empty when there is none.
    std::u16string At(std::size_t index) const;
    const std::vector<std::u16string>& Entries() const { return m_entries; }

private:
    std::vector<std::u16string> m_entries;
};

// Only project files enter the list: the path's last 8 characters must be
// ".lmvproj" (letter case counts).
bool IsRecentListPath(std::u16string_view path);

// Puts the path first in the stored "Recent File List" key (see above).
void AddRecentProject(std::u16string_view path);
