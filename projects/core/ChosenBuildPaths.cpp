/*
 * Keeps one chosen build folder per project file as numbered "Project<n>" and "BuildPath<n>"
 * values under a single config store key. storedPairs reads the pairs from 1 upward,
 * IsChosenBuildPath checks a folder against them, and RememberChosenBuildPath rewrites the whole
 * numbered list with the project's pair last.
 */
#include "projects/core/ChosenBuildPaths.h"

#include "platform/config/ConfigStore.h"

#include <utility>
#include <vector>

using platform::ConfigStore;

namespace {

constexpr std::u16string_view kKey = u"Build Paths";

// The decimal digits are ASCII, so each widens to char16_t unchanged: ("Project", 12) gives
// "Project12".
std::u16string numbered(std::u16string_view name, std::size_t number)
{
    std::u16string text(name);
    for (char16_t digit : std::to_string(number))
        text.push_back(digit);
    return text;
}

// (project file, folder) pairs in their stored order.
std::vector<std::pair<std::u16string, std::u16string>> storedPairs()
{
    std::vector<std::pair<std::u16string, std::u16string>> pairs;
    for (std::size_t number = 1;; ++number) {
        const auto project = ConfigStore::ReadValue(kKey, numbered(u"Project", number));
        const auto folder = ConfigStore::ReadValue(kKey, numbered(u"BuildPath", number));
        // The list ends at the first number that lacks either value, so pairs stored after a gap
        // are never read.
        if (!project || !folder)
            break;
        pairs.emplace_back(*project, *folder);
    }
    return pairs;
}

} // namespace

bool IsChosenBuildPath(std::u16string_view projectFile, std::u16string_view folder)
{
    if (projectFile.empty() || folder.empty())
        return false;
    for (const auto& [project, chosen] : storedPairs()) {
        // The first pair for the project decides; a different folder there gives false.
        if (project == projectFile)
            return chosen == folder;
    }
    return false;
}

bool RememberChosenBuildPath(std::u16string_view projectFile, std::u16string_view folder)
{
    if (projectFile.empty())
        return false;
    auto pairs = storedPairs();
    // Any earlier pair for this project is dropped, so the project appears once, now last. An
    // empty folder is still stored.
    std::erase_if(pairs, [projectFile](const auto& pair) { return pair.first == projectFile; });
    pairs.emplace_back(std::u16string(projectFile), std::u16string(folder));
    std::vector<std::pair<std::u16string, std::u16string>> values;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        values.emplace_back(numbered(u"Project", i + 1), pairs[i].first);
        values.emplace_back(numbered(u"BuildPath", i + 1), pairs[i].second);
    }
    // Renumbered from 1, so the dropped pair leaves no gap that would end storedPairs early.
    return ConfigStore::ReplaceValues(kKey, values);
}
