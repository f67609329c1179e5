/*
 * Keeps the recent-project list in memory and in the config store's "Recent File List" key, whose
 * values fileValueName names File1 to File4. RecentFileList works on its own copy between Load and
 * Save. AddRecentProject reads, reorders and rewrites the stored values directly, without touching
 * any RecentFileList.
 */
#include "shell/core/RecentProjects.h"

#include "shell/core/SavedAccount.h"

#include "platform/config/ConfigStore.h"

#include <algorithm>

using platform::ConfigStore;

namespace {

std::u16string fileValueName(std::size_t number)
{
    // Only one digit is appended, which covers the numbers 1 to kRecentFileCount used here.
    return u"File" + std::u16string(1, static_cast<char16_t>(u'0' + number));
}

} // namespace

void RecentFileList::Load()
{
    m_entries.clear();
    for (std::size_t number = 1; number <= kRecentFileCount; ++number) {
        const auto path = ConfigStore::ReadValue(RegistryKey::kRecentFileList, fileValueName(number));
        // Missing or empty values are skipped, so later entries move up: an empty File1 with File2
        // set gives a one-entry list.
        if (path && !path->empty())
            m_entries.push_back(*path);
    }
}

// One rewrite of the store: a kill while the list is saved leaves the old
// list or the new one.
bool RecentFileList::Save() const
{
    std::vector<std::pair<std::u16string, std::u16string>> values;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        values.emplace_back(fileValueName(i + 1), m_entries[i]);
    return ConfigStore::ReplaceValues(RegistryKey::kRecentFileList, values);
}

void RecentFileList::Add(std::u16string_view path)
{
    if (path.empty())
        return;
    // Removing first keeps each path once; the insert puts it at the front, and the resize drops
    // whatever is pushed past four.
    Remove(path);
    m_entries.insert(m_entries.begin(), std::u16string(path));
    if (m_entries.size() > kRecentFileCount)
        m_entries.resize(kRecentFileCount);
}

void RecentFileList::Remove(std::u16string_view path)
{
    std::erase_if(m_entries, [&](const std::u16string& entry) { return entry == path; });
}

std::u16string RecentFileList::At(std::size_t index) const
{
    return index < m_entries.size() ? m_entries[index] : std::u16string();
}

bool IsRecentListPath(std::u16string_view path)
{
    return path.ends_with(kProjectFileExtension);
}

void AddRecentProject(std::u16string_view path)
{
    if (!ConfigStore::KeyExists(RegistryKey::kRecentFileList))
        return;
    std::vector<std::u16string> entries;
    for (std::size_t number = 1; number <= kRecentFileCount; ++number) {
        if (auto value = ConfigStore::ReadValue(RegistryKey::kRecentFileList, fileValueName(number)))
            entries.push_back(value->substr(0, value->find(u'\0')));
    }
    if (entries.empty())
        return;
    std::vector<std::u16string> reordered{std::u16string(path)};
    for (const std::u16string& entry : entries) {
        if (entry != path)
            reordered.push_back(entry);
    }
    std::vector<std::pair<std::u16string, std::u16string>> values;
    for (std::size_t i = 0; i < reordered.size() && i < kRecentFileCount; ++i)
        values.emplace_back(fileValueName(i + 1), reordered[i]);
    ConfigStore::WriteValues(RegistryKey::kRecentFileList, values);
}
